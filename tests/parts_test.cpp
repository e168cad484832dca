// Preferred values: nearest on a logarithmic scale, in any decade, a tie to
// the larger.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/parts.h"
#include "design/designs.h"
#include "tests/screen_fixture.h"

namespace tarrowby {

namespace {
// Checks the rounding of values to the E6, E12 and E24 series, from the single number up to whole
// designs. A table of roundings drives one parameterised test. The later tests compute a design,
// replace its parts by preferred ones, and check the deviations and the printed list. Last comes
// the number itself, held as two digits and a power of ten, so that its text and its value are
// exact in any decade.
struct Rounding {
    double value;
    Series series;
    double preferred;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// Rounding. Without it a failing case would be shown as raw bytes.
void PrintTo(const Rounding& c, std::ostream* os)
{
    *os << c.value << " in " << series_name(c.series) << " is " << c.preferred;
}

class PreferredValueTest : public ::testing::TestWithParam<Rounding> {};

// The table sits close to the boundaries. 1.23 in E6 lies above 1.2247 and goes to 1.5, though
// halfway on a linear scale is 1.25 and would send it to 1.0. 9.6 in E24 goes up into the next
// decade.
TEST_P(PreferredValueTest, NearestOnALogScale)
{
    const Rounding& c = GetParam();
    // The margin is relative because the preferred values run from 0.00015 to 120000.
    EXPECT_NEAR(preferred_value(c.value, c.series), c.preferred, 1e-9 * c.preferred) << c.value;
}

// Geometric means of neighbours: sqrt(1.0 x 1.5) = 1.2247, sqrt(4.7 x 5.6) =
// 5.1303, sqrt(8.2 x 10) = 9.0554, sqrt(9.1 x 10) = 9.5394, sqrt(1500 x 1800)
// = 1643.2, sqrt(0.68 x 1.0) = 0.8246, sqrt(7.5 x 8.2) = 7.8422.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Series, PreferredValueTest,
                         ::testing::Values(Rounding{1.0, Series::e6, 1.0}, Rounding{1.22, Series::e6, 1.0},
                                           Rounding{1.23, Series::e6, 1.5}, Rounding{std::sqrt(1.5), Series::e6, 1.5},
                                           Rounding{std::sqrt(1.5) * (1 - 1e-5), Series::e6, 1.0},
                                           Rounding{std::sqrt(82.0), Series::e12, 10}, Rounding{5.31, Series::e12, 5.6},
                                           Rounding{5.12, Series::e12, 4.7}, Rounding{1604.43, Series::e12, 1500},
                                           Rounding{1650, Series::e12, 1800}, Rounding{0.96, Series::e6, 1.0},
                                           Rounding{0.82, Series::e6, 0.68}, Rounding{0.0475, Series::e24, 0.047},
                                           Rounding{9.5, Series::e24, 9.1}, Rounding{9.6, Series::e24, 10},
                                           Rounding{7.875, Series::e24, 8.2}, Rounding{7.8, Series::e24, 7.5},
                                           Rounding{120e3, Series::e24, 120e3},
                                           Rounding{0.000151, Series::e12, 0.00015}),
                         [](const auto& info) {
                             // The name joins the value, the series and the result, since neither
                             // the series nor the result alone tells the cases apart.
                             return number_name(info.param.value) + "_" + series_name(info.param.series) + "_" +
                                    number_name(info.param.preferred);
                         });
// clang-format on

TEST(PreferredValue, RefusesWhatHasNoPreferredValue)
{
    // Zero and negative values have no logarithm, and infinity has no nearest neighbour.
    EXPECT_THROW(preferred_value(0, Series::e12), std::domain_error);
    EXPECT_THROW(preferred_value(-4.7, Series::e12), std::domain_error);
    EXPECT_THROW(preferred_value(INFINITY, Series::e12), std::domain_error);
}

TEST(SeriesNames, ReadAndWritten)
{
    EXPECT_EQ(series_named("E6"), Series::e6);
    EXPECT_EQ(series_named("E12"), Series::e12);
    EXPECT_EQ(series_named("E24"), Series::e24);
    // An unknown name gives an empty optional, and so does a known one in lower case.
    EXPECT_FALSE(series_named("E48"));
    EXPECT_FALSE(series_named("e12"));
    EXPECT_STREQ(series_name(Series::e24), "E24");
}

// First-order two-way at 2500 Hz, 6 and 8 ohms: C1 = 0.159 / (6 x 2500) =
// 10.60 uF, L1 = 8 / (2500 x 6.28) = 0.5096 mH.
TEST(PreferredParts, EachComponentWithItsDeviation)
{
    DesignValues values = compute_design(*find_design('1'), std::vector<float>{2500, 6, 8});
    std::vector<PreferredPart> parts = preferred_parts(values, Series::e12);
    // Only the components are listed, and the indexing below relies on there being two.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "C1");
    EXPECT_FLOAT_EQ(parts[0].preferred.value(), 10);
    // The deviation is counted from the computed value and is negative when the preferred part is
    // smaller: 10 for 10.6 is about -5.7 %.
    EXPECT_NEAR(parts[0].deviation_percent, (10 / 10.6 - 1) * 100, 0.01);
    EXPECT_EQ(parts[1].name, "L1");
    // 0.5096 lies just below sqrt(0.47 x 0.56) = 0.5130, so it goes down.
    EXPECT_FLOAT_EQ(parts[1].preferred.value(), 0.47f);
    EXPECT_NEAR(parts[1].deviation_percent, (0.47 / 0.509554 - 1) * 100, 0.01);

    // Gives a new set of values in which only the parts are rounded. The frequency f_c is an
    // entry, not a part, and stays at 2500.
    DesignValues preferred = with_preferred_parts(values, Series::e12);
    EXPECT_FLOAT_EQ(preferred["C1"], 10);
    EXPECT_FLOAT_EQ(preferred["L1"], 0.47f);
    EXPECT_FLOAT_EQ(preferred["f_c"], 2500);
}

TEST(PreferredParts, ListedAsABuilderReadsThem)
{
    DesignValues values = compute_design(*find_design('i'), std::vector<float>{0.7f, 6.3f});
    // In E6 the boundary above 10 is 12.25 and the one above 6.8 is 8.25, so both parts go down.
    // Spaces count here, as the whole text is compared.
    EXPECT_EQ(preferred_parts_text(preferred_parts(values, Series::e6), Series::e6),
              " Preferred values (E6):\n"
              "   C1        11.29 uF   ->  10     uF    -11.4 %\n"
              "   R1         7.88 ohms ->  6.8    ohms  -13.7 %\n");
}

TEST(PreferredText, TwoSignificantDigitsWithoutExponent)
{
    // The pair is the two digits and a power of ten: {56, -1} is 56 x 0.1.
    EXPECT_EQ(preferred_text({56, -1}), "5.6");
    EXPECT_EQ(preferred_text({47, -2}), "0.47");
    EXPECT_EQ(preferred_text({47, -3}), "0.047");
    EXPECT_EQ(preferred_text({15, 2}), "1500");
    // The zero stays after the point, to show two significant digits, but {10, 0} is a whole
    // number and gets no point.
    EXPECT_EQ(preferred_text({10, -1}), "1.0");
    EXPECT_EQ(preferred_text({10, 0}), "10");
}

// The table's decimal number, not a float near it: 3.9 is not
// 3.9000000953674316, 6.8e16 not 68000000994443264.
TEST(PreferredText, TheSeriesNumberInAnyDecade)
{
    struct Case {
        double value;
        Series series;
        const char* text;
        double number;
    };
    // The third value starts as a float and so is not quite 9.3e-7. The result must not inherit
    // that error.
    for (Case c : {Case{3.85, Series::e12, "3.9", 3.9}, Case{6.9e16, Series::e12, "68000000000000000", 6.8e16},
                   Case{static_cast<double>(9.3e-7f), Series::e24, "0.00000091", 9.1e-7},
                   Case{1.05e30, Series::e6, "1000000000000000000000000000000", 1e30}}) {
        PreferredNumber preferred = nearest_preferred(c.value, c.series);
        EXPECT_EQ(preferred_text(preferred), c.text) << c.value;
        // Equality is exact on purpose: value() must give the same double as the decimal literal,
        // which a margin would not show.
        EXPECT_EQ(preferred.value(), c.number) << c.value;
    }
}
}

}  // namespace tarrowby
