/*
 * Applies the builder's changes, in their order, to an owned copy of a network and its values, and
 * gathers the notes and JSON entries they give. ChangedDesign keeps that copy and a design whose
 * network pointer leads into it, so the design is good only while its ChangedDesign lives.
 */
#include "changes/changes.h"

#include <stdexcept>

namespace tarrowby {

DriverPlace& driver_of(NetworkDescription& network, const std::string& role)
{
    for (DriverPlace& driver : network.drivers)
        if (role == role_name(driver.role))
            return driver;
    throw std::invalid_argument("the network has no " + role);
}

std::string BuilderChanges::notes(const NetworkDescription& network, const DesignValues& values) const
{
    std::string text;
    for (const std::shared_ptr<const BuilderChange>& change : changes_)
        if (std::string note = change->note(network, values); !note.empty())
            text += note + "\n";
    return text;
}

nlohmann::ordered_json BuilderChanges::json() const
{
    // Changes of one kind share a list, made at the kind's first change, and ordered_json keeps
    // the lists in that order; a kind with no change leaves no key.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const std::shared_ptr<const BuilderChange>& change : changes_)
        if (const char* list = change->json_list()) {
            if (!json.contains(list))
                json[list] = nlohmann::ordered_json::array();
            json[list].push_back(change->json());
        }
    return json;
}

ChangedNetwork changed_network(const NetworkDescription& network, const DesignValues& values,
                               const BuilderChanges& changes)
{
    ChangedNetwork changed{OwnedNetwork(network), values};
    for (const std::shared_ptr<const BuilderChange>& change : changes.all())
        change->apply(changed);
    return changed;
}

namespace {
Design with_network(const Design& design, const NetworkDescription& network)
{
    Design changed = design;
    changed.network = &network;
    return changed;
}
}

// design_ takes the address of changed_'s description, so changed_ has to stay declared before it.
ChangedDesign::ChangedDesign(const Design& design, const DesignValues& values, const BuilderChanges& changes)
    : changed_(changed_network(*design.network, values, changes)),
      design_(with_network(design, changed_.network.description))
{}

}  // namespace tarrowby
