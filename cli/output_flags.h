// The flags of what is printed and how: --color, --response, --parts, the
// format flags of the writers' table, --list, and --list-flags, the listing
// of the flags that the web page's option table is made from.
#pragma once

#include <optional>
#include <vector>

#include "cli/flags.h"
#include "cli/request.h"

namespace tarrowby {

std::vector<Flag> output_flags();

// "--svg takes no value or =screen, got ...": what --svg= or --svg=WORD is told.
std::string svg_style_error(const std::string& style);

// Sets what the request prints and how from the flags given; a usage error
// where two flags ask for different things.
std::optional<UsageError> choose_output(Request& request, const GivenFlags& given);

}  // namespace tarrowby
