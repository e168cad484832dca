// What a builder changes in a network beyond the formulas, each change one
// type (kinds.h: a part set to the value on hand, an L-pad, a driver wired
// the other way round, a driver's sound delayed) that applies itself to the
// network or to one of its drivers and says what it did, in the note every
// output shows and in the JSON. The analysis and the writers take the
// changed network (ChangedDesign) and the notes; none of them knows the kinds.
//
// A new change is a type of its own beside those of kinds.h, a flag record
// that reads it (cli/builder_flags.cpp), and nothing else: a change to a
// driver's sound applies a SoundEffect (types/network.h) to the driver,
// which the evaluator plays as it plays a response file.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "types/design.h"
#include "types/owned_network.h"

namespace tarrowby {

// A network with the builder's changes and the values that go with it.
struct ChangedNetwork {
    OwnedNetwork network;
    DesignValues values;
};

// The driver of that role in the network; throws std::invalid_argument for a
// role the network does not have.
DriverPlace& driver_of(NetworkDescription& network, const std::string& role);

class BuilderChange {
public:
    virtual ~BuilderChange() = default;

    // Makes the change in the network and its values. Throws
    // std::invalid_argument for a role or a part the network does not have.
    virtual void apply(ChangedNetwork& changed) const = 0;
    // The parts the change adds to the network ("Rs_tweeter"), in the order it adds them.
    virtual std::vector<std::string> parts_added() const { return {}; }
    // The lines that say what it changed, under a schematic or a summary and
    // as comments of a netlist (" L-pad on the tweeter, ..."; a line that
    // continues the one before indented by two more), of the changed network
    // and its values; empty where the values show it (a part set).
    virtual std::string note(const NetworkDescription& network, const DesignValues& values) const = 0;
    // The JSON's list of its kind ("pads"), where it has one, and its entry there.
    virtual const char* json_list() const { return nullptr; }
    virtual nlohmann::ordered_json json() const { return nullptr; }
};

// The builder's changes in the order they are made, each kind after the
// kinds that come before it (the pads before the parts set, which may be a
// pad's resistors).
class BuilderChanges {
public:
    void add(std::shared_ptr<const BuilderChange> change) { changes_.push_back(std::move(change)); }
    // After the last change of the same kind, or before every other change.
    template <class Kind> void add_beside(std::shared_ptr<const Kind> change);

    bool none() const { return changes_.empty(); }
    const std::vector<std::shared_ptr<const BuilderChange>>& all() const { return changes_; }

    // The changes of one kind, in order.
    template <class Kind> std::vector<std::shared_ptr<const Kind>> of_kind() const;
    // These changes with those of one kind alone, or with each of that kind replaced.
    template <class Kind> BuilderChanges only() const;
    template <class Kind>
    BuilderChanges with_replaced(const std::vector<std::shared_ptr<const Kind>>& replacements) const;

    // Every note, a line each; the JSON's lists of the changes by kind.
    std::string notes(const NetworkDescription& network, const DesignValues& values) const;
    nlohmann::ordered_json json() const;

private:
    std::vector<std::shared_ptr<const BuilderChange>> changes_;
};

// The network with the changes made, in their order.
ChangedNetwork changed_network(const NetworkDescription& network, const DesignValues& values,
                               const BuilderChanges& changes);

// A design with the builder's changes in its network, as the analysis and the
// writers take a design: the design's own but for its network and values.
class ChangedDesign {
public:
    ChangedDesign(const Design& design, const DesignValues& values, const BuilderChanges& changes);
    // The design points into the network held here.
    ChangedDesign(const ChangedDesign&) = delete;
    ChangedDesign& operator=(const ChangedDesign&) = delete;

    const Design& design() const { return design_; }
    const DesignValues& values() const { return changed_.values; }
    const NetworkDescription& network() const { return changed_.network.description; }

private:
    ChangedNetwork changed_;
    Design design_;
};

template <class Kind> std::vector<std::shared_ptr<const Kind>> BuilderChanges::of_kind() const
{
    std::vector<std::shared_ptr<const Kind>> found;
    for (const std::shared_ptr<const BuilderChange>& change : changes_)
        if (auto kind = std::dynamic_pointer_cast<const Kind>(change))
            found.push_back(kind);
    return found;
}

template <class Kind> void BuilderChanges::add_beside(std::shared_ptr<const Kind> change)
{
    auto after = changes_.begin();
    for (auto at = changes_.begin(); at != changes_.end(); ++at)
        if (std::dynamic_pointer_cast<const Kind>(*at))
            after = at + 1;
    changes_.insert(after, std::move(change));
}

template <class Kind> BuilderChanges BuilderChanges::only() const
{
    BuilderChanges kept;
    for (const std::shared_ptr<const Kind>& change : of_kind<Kind>())
        kept.add(change);
    return kept;
}

template <class Kind>
BuilderChanges BuilderChanges::with_replaced(const std::vector<std::shared_ptr<const Kind>>& replacements) const
{
    BuilderChanges replaced;
    std::size_t next = 0;
    for (const std::shared_ptr<const BuilderChange>& change : changes_)
        replaced.add(std::dynamic_pointer_cast<const Kind>(change) && next < replacements.size() ? replacements[next++]
                                                                                                 : change);
    return replaced;
}

}  // namespace tarrowby
