// The colours of the menu, the entry screens and the exit notice, by what they show.
#pragma once

#include "console/pc_colours.h"

namespace tarrowby {

namespace shell_colour {
inline constexpr int background = pc::black;
inline constexpr int title = pc::yellow;       // the menu's two title rows
inline constexpr int menu_text = pc::magenta;  // the menu's question and design names
inline constexpr int key_label = pc::white;    // "(1)" ... "(ESC)"
inline constexpr int question = pc::white;     // questions, and what is typed after the marker
inline constexpr int marker = pc::dark_grey;   // the "--=> " that opens an answer row
inline constexpr int field_text = pc::yellow;  // an entry field being typed into
inline constexpr int field_background = pc::blue;
inline constexpr int spinner = pc::light_green;
inline constexpr int notice_text = pc::yellow;
inline constexpr int notice_background = pc::blue;
}

}  // namespace tarrowby
