/*
 * Keeps a table of sample designs for tests, built on first use and shared by reference. Looking
 * up a menu key scans that table from the top, and the entries of the row found can then be joined
 * into the keystrokes that fill its entry screen. The references handed out point into the static
 * table, so they stay valid as long as it lives.
 */
#include "tests/worked_examples.h"

#include <stdexcept>

namespace tarrowby {

const std::vector<WorkedExample>& worked_examples()
{
    static const std::vector<std::string> two_way = {"2500", "6", "8"};
    // Follows the field order f_lo, Z_h, Z_m, Z_l, so the drivers are 6, 8 and 4 ohms.
    static const std::vector<std::string> three_way = {"350", "6", "8", "4"};
    static const std::vector<WorkedExample> examples = {
        {"FirstOrderTwoWay", '1', two_way, "two_way_entry.screen", "first_order_two_way.screen"},
        {"FirstOrderThreeWay", '2', three_way, "three_way_entry.screen", "first_order_three_way.screen"},
        {"SecondOrderTwoWay", '3', two_way, "two_way_entry.screen", "second_order_two_way.screen"},
        {"SecondOrderThreeWay", '4', three_way, "three_way_entry.screen", "second_order_three_way.screen"},
        {"ThirdOrderTwoWay", '5', two_way, "two_way_entry.screen", "third_order_two_way.screen"},
        {"ThirdOrderThreeWay", '6', three_way, "three_way_entry.screen", "third_order_three_way.screen"},
        {"FourthOrderTwoWay", '7', two_way, "two_way_entry.screen", "fourth_order_two_way.screen"},
        {"FourthOrderThreeWay", '8', three_way, "three_way_entry.screen", "fourth_order_three_way.screen"},
        {"Leveling", 'i', {"0.7", "6.3"}, "leveling_entry.screen", "leveling_circuit.screen"},
        {"NotchWithQ", 'r', {"6.3", "0.45", "3.1", "35"}, "notch_with_q_entry.screen", "notch_with_q.screen"},
        {"NotchWithoutQ", 'n', {"35", "8"}, "notch_without_q_entry.screen", "notch_without_q.screen"},
    };
    return examples;
}

const WorkedExample& worked_example(char menu_key)
{
    // The loop variable must be a reference: a copy would end with the loop and leave the returned
    // reference dangling.
    for (const WorkedExample& example : worked_examples())
        if (example.menu_key == menu_key)
            return example;
    // The std::string comes first because adding a char to a bare literal would only move a
    // pointer.
    throw std::out_of_range(std::string("no worked example for menu key ") + menu_key);
}

// Entries "35" and "8" become "35\r8\r"; an empty list gives an empty string.
std::string entry_keys(const WorkedExample& example)
{
    std::string keys;
    for (const std::string& entry : example.entries)
        keys += entry + "\r";
    return keys;
}

}  // namespace tarrowby
