/*
 * Holds the fixed top and bottom of a schematic as raw strings; each begins with a line break, so
 * its first line is empty.
 */
#include "compensation/screen_parts.h"

namespace tarrowby {

const std::string_view network_top = R"(
|+
:W
|          ┌───────────┐
:          DDDDDDDDDDDDD
|──────────┤           ├──────────┬─────────────────┐
:DDDDDDDDDDD           DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
)";

const std::string_view network_bottom = R"(
|──────────┤           ├──────────┴─────────────────┘
:DDDDDDDDDDD           DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|          └───────────┘
:          DDDDDDDDDDDDD
|-
:W
)";

}  // namespace tarrowby
