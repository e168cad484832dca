// The driver files' numbers read without std::from_chars (as the web build
// must) end, refuse and overflow exactly where std::from_chars does.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

#include "drivers/decimal.h"

namespace tarrowby {

namespace {
// Every form a field can take: plain, signed, pointed, exponents whole and
// cut short, special words, hexadecimal, spaces, limits of the double.
constexpr std::string_view fields[] = {"0",
                                       "-0",
                                       "12",
                                       "00012",
                                       "1.",
                                       ".5",
                                       "-.5",
                                       "1.5E3",
                                       "1.e5",
                                       "2.5e-3",
                                       "7e+2",
                                       "1e",
                                       "1e+",
                                       "1e-5x",
                                       "1,5",
                                       "+1",
                                       "-",
                                       ".",
                                       "-.",
                                       "-.e1",
                                       "e5",
                                       "",
                                       " 1",
                                       "1 ",
                                       "0x10",
                                       "0x1p3",
                                       "1.2.3",
                                       "inf",
                                       "-Infinity",
                                       "INF",
                                       "infinit",
                                       "nan",
                                       "-NaN",
                                       "nan(abc_1)",
                                       "nan(",
                                       "nan(a b)",
                                       "1e400",
                                       "-1e400",
                                       "1e-400",
                                       "1e-310",
                                       "4.9e-324",
                                       "2.4e-324",
                                       "1.7976931348623157e308",
                                       "1.7976931348623159e308",
                                       "0e999999",
                                       "0.000000000000000000000000000001e-300",
                                       "123456789012345678901234567890",
                                       "86.5dB"};
}

// Reads each field with both functions, std::from_chars being the reference, and compares the
// error code, where the reading stopped and the value left behind. The end matters because a
// number may stop short of its field: in "1e+" the exponent is incomplete, so the number is 1 and
// the reading ends before the "e".
TEST(DecimalFields, ReadByStrtodEndsRefusesAndOverflowsAsFromChars)
{
    for (std::string_view field : fields) {
        // Names the field in every failure of this turn; the quotes make an empty field or one
        // with spaces visible.
        SCOPED_TRACE(testing::Message() << '"' << field << '"');
        // Both start at -7, which no field holds. std::from_chars leaves its result alone when it
        // refuses or overflows, so equal values afterwards show that the other reader leaves it
        // alone too.
        double expected = -7;
        double read = -7;
        auto want = std::from_chars(field.data(), field.data() + field.size(), expected);
        auto got = read_decimal_by_strtod(field.data(), field.data() + field.size(), read);
        EXPECT_EQ(got.ec, want.ec);
        // Compared as offsets, which a failure prints as plain numbers; GoogleTest would print
        // char pointers as strings.
        EXPECT_EQ(got.ptr - field.data(), want.ptr - field.data());
        // A NaN is unequal even to itself and its sign and payload may differ, so only being one
        // is asked for. Other values are compared bit by bit, which tells -0 from 0 where == would
        // not.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(read));
        else
            EXPECT_EQ(std::bit_cast<unsigned long long>(read), std::bit_cast<unsigned long long>(expected));
    }
}

}  // namespace tarrowby
