/*
 * Prints an aligned line for each component of a design: its name, its value or a note that it is
 * left out, and its place. Places come from reading the network as ladders, or from the parts'
 * nodes when that fails, and are matched to components by name.
 */
#include "output/parts_list.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "console/sgr.h"
#include "output/ladder.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// Where each part sits: "tweeter, series", "across the driver".
std::map<std::string, std::string> part_places(const NetworkDescription& network)
{
    std::map<std::string, std::string> places;
    std::vector<Ladder> found;
    try {
        // Throws before any place is stored, so ladder places and node pairs never mix in one
        // list.
        found = ladders(network);
    } catch (const std::invalid_argument&) {
        // A netlist of another shape: each part between its nodes.
        for (const NetworkPart& part : network.parts)
            places[part.name] = "between nodes " + shown(part.a) + " and " + shown(part.b);
        return places;
    }
    // Only a lone driver can have its network across it, so that place needs no role. A part in
    // two drivers' ladders keeps the later driver's place.
    for (const Ladder& ladder : found)
        for (const LadderStep& step : ladder.steps)
            for (const NetworkPart* part : parts_of(step.branch))
                places[part->name] = ladder.across_the_driver ? ladder_place(ladder, step)
                                                              : std::string(role_name(ladder.driver->role)) + ", " +
                                                                    ladder_place(ladder, step);
    return places;
}

// One decimal for ohms, two for other units: 8.06 ohms gives "8.1 ohms", 5.312 uF gives "5.31 uF".
std::string value_text(const Quantity& part)
{
    return printed(part.unit == "ohms" ? "%.1f" : "%.2f", static_cast<double>(part.value)) + " " + part.unit;
}
}

std::string parts_list_text(const Design& design, const DesignValues& values, bool colours,
                            const std::map<std::string, LeftOut>& left_out)
{
    std::map<std::string, std::string> places = part_places(*design.network);
    // A part left out has no value: its stand-in's in the analysis would mislead.
    auto value_shown = [&left_out](const Quantity& part) {
        auto out = left_out.find(part.name);
        if (out == left_out.end())
            return value_text(part);
        // Made a std::string so that both returns have the one type the lambda's deduction needs.
        return std::string(out->second == LeftOut::wire ? "left out: a wire" : "left out: an open");
    };
    // Measured over the texts as shown: beside "left out: a wire", 16 characters, "5.31 uF" gets 9
    // blanks in front.
    std::size_t name_width = 0, value_width = 0;
    for (const Quantity& part : values.components) {
        name_width = std::max(name_width, part.name.size());
        value_width = std::max(value_width, value_shown(part).size());
    }
    std::string text = " Parts:\n";
    for (const Quantity& part : values.components) {
        // Padded before the colour goes on, since escape sequences would count towards the size
        // and break the alignment.
        std::string name = part.name + std::string(name_width - part.name.size(), ' ');
        if (colours)
            name = sgr::sequence({sgr::foreground(pc::white)}) + name + sgr::sequence({sgr::reset});
        std::string value = value_shown(part);
        text += "   " + name + "  " + std::string(value_width - value.size(), ' ') + value + "  " + places[part.name] +
                "\n";
    }
    return text;
}

}  // namespace tarrowby
