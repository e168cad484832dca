/*
 * Gives a network description its own copy of each name it points to. The names live in a
 * std::list because its strings stay put as more are added, so pointers from keep remain valid.
 */
#include "types/owned_network.h"

namespace tarrowby {

OwnedNetwork::OwnedNetwork(const NetworkDescription& from) : description(from)
{
    for (NetworkPart& part : description.parts)
        part = {keep(part.name), keep(part.a), keep(part.b)};
    for (DriverPlace& driver : description.drivers) {
        driver.plus = keep(driver.plus);
        driver.minus = keep(driver.minus);
        if (driver.impedance)
            driver.impedance = keep(driver.impedance);
    }
    for (const char*& crossover : description.crossovers)
        crossover = keep(crossover);
    if (description.note)
        description.note = keep(description.note);
}

OwnedNetwork& OwnedNetwork::operator=(const OwnedNetwork& other)
{
    // Copying member by member would leave the description pointing at the other object's names,
    // so a fresh copy is built and moved in.
    if (this != &other)
        *this = OwnedNetwork(other.description);
    return *this;
}

const char* OwnedNetwork::keep(const std::string& name)
{
    names_.push_back(name);
    return names_.back().c_str();
}

}  // namespace tarrowby
