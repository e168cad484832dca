// The tweeter and woofer sections that the two-way and three-way crossovers of
// one order share. Their values are named as in the two-way design; a
// three-way design renames the woofer's parts.
#pragma once

#include <string_view>

namespace tarrowby {

namespace section {
extern const std::string_view first_order_tweeter;
extern const std::string_view first_order_woofer;
extern const std::string_view second_order_woofer;
extern const std::string_view third_order_tweeter;
extern const std::string_view third_order_woofer;
extern const std::string_view fourth_order_tweeter;
extern const std::string_view fourth_order_woofer;
}

}  // namespace tarrowby
