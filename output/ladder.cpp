#include "output/ladder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarrowby {

namespace {
using Parts = std::vector<const NetworkPart*>;

bool is_ground(std::string_view node) { return node == amplifier_minus; }
bool is_input(std::string_view node) { return node == amplifier_plus; }

std::string_view hot_node(const DriverPlace& driver) { return is_ground(driver.plus) ? driver.minus : driver.plus; }

bool touches(const NetworkPart* part, std::string_view node) { return part->a == node || part->b == node; }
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
        throw std::invalid_argument("a driver at the amplifier's terminals beside others is no ladder");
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

Parts touching(const Parts& parts, std::string_view node)
{
    Parts found;
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(found),
                 [&](const NetworkPart* part) { return touches(part, node); });
    return found;
}

void remove(Parts& parts, const NetworkPart* part) { parts.erase(std::find(parts.begin(), parts.end(), part)); }

// The parts in series from `node` through `first`, taken out of `remaining`:
// the chain goes on through every node that only it touches. Its far end is
// the node where it stops.
Parts chain_from(std::string_view node, const NetworkPart* first, Parts& remaining, std::string_view hot,
                 std::string_view& end)
{
    Parts chain{first};
    remove(remaining, first);
    end = other_end(first, node);
    while (!is_ground(end) && !is_input(end) && end != hot) {
        Parts next = touching(remaining, end);
        if (next.size() != 1)
            break;
        chain.push_back(next.front());
        remove(remaining, next.front());
        end = other_end(next.front(), end);
    }
    return chain;
}

// Every part onward from `node`, not to ground, where there are two or more
// and all of them end at one other node: a series step of parts in parallel.
Parts parallel_from(std::string_view node, const Parts& remaining)
{
    Parts onward;
    for (const NetworkPart* part : touching(remaining, node))
        if (!is_ground(other_end(part, node)))
            onward.push_back(part);
    bool parallel = onward.size() > 1 && std::all_of(onward.begin(), onward.end(), [&](const NetworkPart* part) {
                        return other_end(part, node) == other_end(onward.front(), node);
                    });
    return parallel ? onward : Parts{};
}

Ladder ladder_of(const NetworkDescription& network, const DriverPlace& driver)
{
    std::string_view hot = hot_node(driver);
    Ladder ladder{&driver, is_ground(driver.plus), is_input(hot), {}};
    Parts remaining = section_parts(network, hot);
    std::string_view node = amplifier_plus;
    for (;;) {
        if (Parts parallel = parallel_from(node, remaining); !parallel.empty()) {
            for (const NetworkPart* part : parallel)
                remove(remaining, part);
            ladder.steps.push_back({false, parallel});
            node = other_end(parallel.front(), node);
            continue;
        }
        std::vector<std::pair<Parts, std::string_view>> onward;
        for (const NetworkPart* part : touching(remaining, node)) {
            std::string_view end;
            Parts chain = chain_from(node, part, remaining, hot, end);
            if (is_ground(end))
                ladder.steps.push_back({true, chain});
            else
                onward.emplace_back(chain, end);
        }
        if (node == hot && onward.empty())
            break;
        if (onward.size() != 1)
            throw std::invalid_argument("the " + std::string(role_name(driver.role)) + "'s network at node " +
                                        std::string(node) + (onward.empty() ? " leads nowhere" : " branches") +
                                        ": no ladder the drawing knows");
        for (const NetworkPart* part : onward.front().first)
            ladder.steps.push_back({false, {part}});
        node = onward.front().second;
    }
    if (!remaining.empty())
        throw std::invalid_argument(std::string("part ") + remaining.front()->name +
                                    " is in no ladder the drawing knows");
    return ladder;
}
}

std::vector<Ladder> ladders(const NetworkDescription& network)
{
    std::vector<Ladder> found;
    for (const DriverPlace& driver : network.drivers)
        found.push_back(ladder_of(network, driver));
    return found;
}

const char* ladder_place(const Ladder& ladder, const LadderStep& step)
{
    if (!step.to_ground)
        return step.parts.size() > 1 ? "series, in parallel" : "series";
    return ladder.across_the_driver ? "across the driver" : "to ground";
}

}  // namespace tarrowby
