// A network description that holds its names itself, for a network that is
// not one of the designs': one read from a netlist, or a design's with the
// builder's changes.
#pragma once

#include <list>
#include <string>

#include "types/network.h"

namespace tarrowby {

class OwnedNetwork {
public:
    OwnedNetwork() = default;
    // A copy of the description with every name its own.
    explicit OwnedNetwork(const NetworkDescription& from);
    OwnedNetwork(const OwnedNetwork& other) : OwnedNetwork(other.description) {}
    OwnedNetwork& operator=(const OwnedNetwork& other);
    OwnedNetwork(OwnedNetwork&&) = default;  // the list's nodes, and so the names, stay where they are
    OwnedNetwork& operator=(OwnedNetwork&&) = default;

    // The name as one the description may point to for as long as it lives.
    const char* keep(const std::string& name);

    NetworkDescription description;

private:
    std::list<std::string> names_;
};

}  // namespace tarrowby
