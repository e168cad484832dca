// The worked example of every design: the entries typed, and the fixtures of
// its entry screen and of its schematic asking for another design.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarrowby {

struct WorkedExample {
    const char* name;  // a test name: "SecondOrderTwoWay"
    char menu_key;
    std::vector<std::string> entries;  // as typed into the fields
    const char* entry_fixture;
    const char* schematic_fixture;
};

// In menu order.
const std::vector<WorkedExample>& worked_examples();
const WorkedExample& worked_example(char menu_key);
// The entries as keys, each closed by Enter.
std::string entry_keys(const WorkedExample& example);

inline void PrintTo(const WorkedExample& example, std::ostream* os) { *os << example.name; }

}  // namespace tarrowby
