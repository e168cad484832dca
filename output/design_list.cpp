/*
 * Formats the table that designs() returns as two plain texts: one line per design with its key
 * and entry lengths, and one line per distinct entry name. Both follow the table's own order, with
 * no sorting. The design list goes through the table twice before writing, because its column
 * depends on the widest entry list.
 */
#include "output/design_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace tarrowby {

namespace {
// "f_c:6 Z_h:3 Z_l:3": each entry's name and field length.
std::string entry_list(const Design& design)
{
    std::string list;
    for (const Entry& entry : design.entries)
        list.append(list.empty() ? "" : " ").append(entry.name).append(":").append(std::to_string(entry.field_length));
    return list;
}
}

// The cast to unsigned char matters: toupper has undefined behaviour for a negative char. Digits
// come back unchanged.
char shown_key(const Design& design) { return static_cast<char>(std::toupper(static_cast<unsigned char>(design.key))); }

std::string design_list()
{
    // The names line up where the longest list of values still fits 80
    // columns; a longer name is followed by its values after two blanks.
    std::size_t values_width = 0;
    for (const Design& design : designs())
        values_width = std::max(values_width, entry_list(design).size());
    std::size_t name_width = 0;
    // With entry lists up to 30 wide, names up to 45 characters set the column, since 3 + 45 + 2 +
    // 30 = 80.
    for (const Design& design : designs())
        if (3 + std::strlen(design.name) + 2 + values_width <= 80)
            name_width = std::max(name_width, std::strlen(design.name));
    std::string text;
    for (const Design& design : designs()) {
        std::string line = std::string(1, shown_key(design)) + "  " + design.name;
        // The max keeps resize from cutting a name longer than the column.
        line.resize(std::max(line.size(), 3 + name_width), ' ');
        text += line + "  " + entry_list(design) + "\n";
    }
    return text;
}

std::string entry_glossary()
{
    std::vector<std::string> seen;
    std::string text;
    for (const Design& design : designs())
        for (const Entry& entry : design.entries) {
            // The first design to use a name supplies the description and unit printed.
            if (std::find(seen.begin(), seen.end(), entry.name) != seen.end())
                continue;
            seen.emplace_back(entry.name);
            std::string line = "  " + std::string(entry.name);
            // A name of up to eight characters leaves at least one blank before its description;
            // resize would cut one longer than nine.
            line.resize(11, ' ');
            line += entry.description;
            if (*entry.unit)
                line += std::string(" (") + entry.unit + ")";
            text += line + "\n";
        }
    return text;
}

}  // namespace tarrowby
