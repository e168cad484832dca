#include "output/ladder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "types/printed.h"

namespace tarrowby {

namespace {
using Parts = std::vector<const NetworkPart*>;

bool is_ground(std::string_view node) { return node == amplifier_minus; }
bool is_input(std::string_view node) { return node == amplifier_plus; }

// A reversed driver has its plus on ground, so its minus is the node that the network feeds.
std::string_view hot_node(const DriverPlace& driver) { return is_ground(driver.plus) ? driver.minus : driver.plus; }

bool touches(const NetworkPart* part, std::string_view node) { return part->a == node || part->b == node; }
// Expects `node` to be one of the part's ends; for any other node it would return a.
std::string_view other_end(const NetworkPart* part, std::string_view node)
{
    return part->a == node ? part->b : part->a;
}

// The parts that reach the driver's hot node through nodes other than the
// amplifier's terminals; with one driver, every part.
Parts section_parts(const NetworkDescription& network, std::string_view hot)
{
    Parts all;
    for (const NetworkPart& part : network.parts)
        all.push_back(&part);
    if (network.drivers.size() == 1)
        return all;
    if (is_input(hot))
        throw std::invalid_argument("a driver sits at the amplifier's terminals beside others");
    Parts taken;
    std::vector<std::string_view> nodes{hot};
    for (std::size_t at = 0; at < nodes.size(); ++at)
        for (const NetworkPart* part : all) {
            if (!touches(part, nodes[at]) || std::find(taken.begin(), taken.end(), part) != taken.end())
                continue;
            taken.push_back(part);
            std::string_view next = other_end(part, nodes[at]);
            if (!is_ground(next) && !is_input(next) && std::find(nodes.begin(), nodes.end(), next) == nodes.end())
                nodes.push_back(next);
        }
    return taken;
}

// A branch between two nodes, from `a` to `b`.
struct Edge {
    std::string_view a, b;
    Branch branch;
};

Branch reversed(Branch branch)
{
    if (branch.kind == Branch::Kind::series)
        std::reverse(branch.branches.begin(), branch.branches.end());
    for (Branch& inner : branch.branches)
        inner = reversed(inner);
    return branch;
}

// The edge's branch from `from`, its one end, to the other.
Branch from_end(const Edge& edge, std::string_view from)
{
    return edge.a == from ? edge.branch : reversed(edge.branch);
}
std::string_view other_end(const Edge& edge, std::string_view node) { return edge.a == node ? edge.b : edge.a; }
bool touches(const Edge& edge, std::string_view node) { return edge.a == node || edge.b == node; }

// Two branches in series or in parallel, one level deep: a series of series is one series.
Branch combined(Branch::Kind kind, const Branch& first, const Branch& second)
{
    Branch joined{kind};
    for (const Branch* branch : {&first, &second})
        if (branch->kind == kind)
            joined.branches.insert(joined.branches.end(), branch->branches.begin(), branch->branches.end());
        else
            joined.branches.push_back(*branch);
    return joined;
}

// Joins two branches between the same nodes into one in parallel; false when none are.
bool join_parallel(std::vector<Edge>& edges)
{
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j)
            if (touches(edges[j], edges[i].a) && touches(edges[j], edges[i].b)) {
                edges[i].branch = combined(Branch::Kind::parallel, edges[i].branch, from_end(edges[j], edges[i].a));
                edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(j));
                return true;
            }
    return false;
}

// Joins the two branches at a node that only they touch (not the amplifier's
// terminals, nor the driver's) into one in series; false when no node is such.
bool join_series(std::vector<Edge>& edges, std::string_view hot)
{
    for (const Edge& edge : edges)
        for (std::string_view node : {edge.a, edge.b}) {
            if (is_ground(node) || is_input(node) || node == hot)
                continue;
            std::vector<std::size_t> at;
            for (std::size_t k = 0; k < edges.size(); ++k)
                if (touches(edges[k], node))
                    at.push_back(k);
            if (at.size() != 2)
                continue;
            std::string_view from = other_end(edges[at[0]], node), to = other_end(edges[at[1]], node);
            if (from == to)  // a loop that carries no current, which no ladder has
                continue;
            Branch branch = combined(Branch::Kind::series, from_end(edges[at[0]], from), from_end(edges[at[1]], node));
            edges[at[0]] = {from, to, branch};
            edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(at[1]));
            return true;
        }
    return false;
}

// The section's parts as branches between the nodes where more than two
// meet: parts in series and in parallel joined until none are.
std::vector<Edge> reduced(const Parts& parts, std::string_view hot)
{
    std::vector<Edge> edges;
    for (const NetworkPart* part : parts)
        edges.push_back({part->a, part->b, {Branch::Kind::part, part}});
    while (join_parallel(edges) || join_series(edges, hot)) {
    }
    return edges;
}

// The branch as steps: parts in series on the way, and branches in parallel
// to ground from one node, each a step of its own.
void add_steps(Ladder& ladder, const Branch& branch, bool to_ground)
{
    if (branch.kind != (to_ground ? Branch::Kind::parallel : Branch::Kind::series)) {
        ladder.steps.push_back({to_ground, branch});
        return;
    }
    for (const Branch& inner : branch.branches)
        add_steps(ladder, inner, to_ground);
}

Ladder ladder_of(const NetworkDescription& network, const DriverPlace& driver)
{
    std::string role = role_name(driver.role);
    if (!is_ground(driver.plus) && !is_ground(driver.minus))
        throw std::invalid_argument("the " + role + " has neither terminal on ground");
    std::string_view hot = hot_node(driver);
    Ladder ladder{&driver, is_ground(driver.plus), is_input(hot), {}};
    std::vector<Edge> edges = reduced(section_parts(network, hot), hot);
    std::string_view node = amplifier_plus;
    for (;;) {
        std::vector<Edge> onward;
        for (auto edge = edges.begin(); edge != edges.end();) {
            if (!touches(*edge, node)) {
                ++edge;
                continue;
            }
            std::string_view end = other_end(*edge, node);
            Branch branch = from_end(*edge, node);
            edge = edges.erase(edge);
            if (is_ground(end))
                add_steps(ladder, branch, true);
            else
                onward.push_back({node, end, branch});
        }
        if (node == hot && onward.empty())
            break;
        if (onward.size() != 1)
            throw std::invalid_argument("the " + role + "'s way " + (onward.empty() ? "ends" : "branches") +
                                        " at node " + shown(node));
        add_steps(ladder, onward.front().branch, false);
        node = onward.front().b;
    }
    if (!edges.empty())
        throw std::invalid_argument("part " + shown(parts_of(edges.front().branch).front()->name) +
                                    " is on no way to the " + role + " and on no branch to ground");
    return ladder;
}
}

std::vector<const NetworkPart*> parts_of(const Branch& branch)
{
    if (branch.kind == Branch::Kind::part)
        return {branch.part};
    std::vector<const NetworkPart*> parts;
    for (const Branch& inner : branch.branches)
        for (const NetworkPart* part : parts_of(inner))
            parts.push_back(part);
    return parts;
}

std::vector<Ladder> ladders(const NetworkDescription& network)
{
    std::vector<Ladder> found;
    std::vector<const NetworkPart*> drawn;
    for (const DriverPlace& driver : network.drivers) {
        found.push_back(ladder_of(network, driver));
        for (const LadderStep& step : found.back().steps)
            for (const NetworkPart* part : parts_of(step.branch))
                drawn.push_back(part);
    }
    for (const NetworkPart& part : network.parts)
        if (std::find(drawn.begin(), drawn.end(), &part) == drawn.end())
            throw std::invalid_argument("part " + shown(part.name) + " is in no driver's ladder");
    return found;
}

const char* ladder_place(const Ladder& ladder, const LadderStep& step)
{
    if (!step.to_ground)
        return "series";
    return ladder.across_the_driver ? "across the driver" : "to ground";
}

}  // namespace tarrowby
