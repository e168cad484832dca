// The schematic as the command line prints it: the interactive program's
// rows, as lines of text.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"
#include "design/designs.h"

namespace tarrowby {

// The schematic's rows as the interactive program draws them, without the
// question that follows: the rows scrolled off the top first, then the screen
// down to its last row that shows anything.
std::vector<Screen::Row> schematic_rows(const Design& design, const DesignValues& values);
// The rows as UTF-8 lines, trailing blanks trimmed; with colours as SGR
// sequences, reset at the end of each row.
std::string rows_as_text(const std::vector<Screen::Row>& rows, bool colours);
// Lines of ASCII text as screen rows in the console's start-up colours.
std::vector<Screen::Row> text_rows(const std::string& text);

}  // namespace tarrowby
