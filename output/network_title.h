// What a network the writers print is, as each of them names it: a design of
// the table at its entries (its key and name, its schematic's heading) or a
// network of the builder's own read from a netlist (its file and title). The
// request makes one of the two once; every writer names the network through
// it and none asks which it is.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "design/designs.h"

namespace tarrowby {

class NetworkTitle {
public:
    virtual ~NetworkTitle() = default;
    // What the text schematic prints above its parts list, each line ended:
    // the design's schematic as the interactive program draws it, or the
    // netlist's title on one line of at most 79 characters.
    virtual std::string text_heading(const DesignValues& values, bool colours) const = 0;
    // The rows --svg=screen pictures: the design's schematic as on the
    // console, or the netlist's title (the command line offers none: a netlist
    // has no screen of its own).
    virtual std::vector<Screen::Row> screen_rows(const DesignValues& values) const = 0;
    // Whether the heading and the screen's rows draw the network's parts: a
    // design's schematic does, each part where the design has it, a netlist's
    // title does not.
    virtual bool rows_draw_the_parts() const = 0;
    // The drawn schematic's title: "CROSSOVER at 2500 Hz", or the netlist's title.
    virtual std::string drawing_title(const DesignValues& values) const = 0;
    // The SPICE netlist's title line, without its end: "Tarrowby 3 2500 6 8:
    // second order ...", or the netlist's title.
    virtual std::string spice_title(const DesignValues& values) const = 0;
    // The JSON's first member: "design" with its key and name, or "netlist" with its file and title.
    virtual std::pair<std::string, nlohmann::ordered_json> json() const = 0;
    // How a message names the network: "design 3", "the netlist".
    virtual std::string called() const = 0;
};

std::shared_ptr<const NetworkTitle> design_title(const Design& design);
// `file` as given ("-" for standard input), `title` the netlist's first line as read.
std::shared_ptr<const NetworkTitle> netlist_title(std::string file, std::string title);

}  // namespace tarrowby
