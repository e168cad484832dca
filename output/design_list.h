// The designs as the command line lists them, for --list and its help.
#pragma once

#include <string>

#include "design/designs.h"

namespace tarrowby {

// One line per design: key, name and its entries as NAME:LENGTH.
std::string design_list();
// The entries of every design, each once: name, description and unit.
std::string entry_glossary();

// The menu key as the menu shows it: '1' to '8', 'I', 'R', 'N'.
char shown_key(const Design& design);

}  // namespace tarrowby
