// The values of parts as builders write them, L-pads and delays: every
// spelling a part's value may take, and every one refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "changes/kinds.h"
#include "types/part_values.h"

namespace tarrowby {

namespace {
struct Spelling {
    const char* text;
    PartKind kind;
    double stored;  // uF, mH or ohms
};

TEST(PartValues, EverySpellingOfAValueOnTheCommandLine)
{
    // The micro sign and the Greek mu are different characters in UTF-8, and both are accepted.
    // Their literals break off before the F because a hex escape takes in every hex digit that
    // follows, and F is one.
    const Spelling spellings[] = {
        {"6.8", PartKind::capacitor, 6.8},
        {"6.8u", PartKind::capacitor, 6.8},
        {"6.8uF", PartKind::capacitor, 6.8},
        {"6.8\xc2\xb5"
         "F",
         PartKind::capacitor, 6.8},
        {"6.8\xce\xbc"
         "F",
         PartKind::capacitor, 6.8},
        {"6800n", PartKind::capacitor, 6.8},
        {"6.8 uF", PartKind::capacitor, 6.8},
        {"0.0000068F", PartKind::capacitor, 6.8},
        {"4u7", PartKind::capacitor, 4.7},
        {"1.8", PartKind::coil, 1.8},
        {"1.8m", PartKind::coil, 1.8},
        {"1.8mH", PartKind::coil, 1.8},
        {"1800u", PartKind::coil, 1.8},
        {"1800uH", PartKind::coil, 1.8},
        {"0.0018H", PartKind::coil, 1.8},
        {"2.2", PartKind::resistor, 2.2},
        {"2R2", PartKind::resistor, 2.2},
        {"4k7", PartKind::resistor, 4700},
        {"4.7k", PartKind::resistor, 4700},
        {"2.2ohm", PartKind::resistor, 2.2},
        {"2.2 ohms", PartKind::resistor, 2.2},
        {"2.2\xce\xa9", PartKind::resistor, 2.2},
        {"1.5e1", PartKind::resistor, 15},
    };
    for (const Spelling& spelling : spellings) {
        auto value = typed_value(spelling.text, spelling.kind);
        // Index 0 holds the number and index 1 the reason for refusal. The assertion must come
        // before std::get<0>, which throws on a refused value; the reason is fetched only when the
        // assertion fails.
        ASSERT_EQ(value.index(), 0u) << spelling.text << ": " << std::get<1>(value);
        EXPECT_NEAR(std::get<0>(value), spelling.stored, spelling.stored * 1e-12) << spelling.text;
    }
}

TEST(PartValues, EveryRefusalOfAValueOnTheCommandLine)
{
    struct Refused {
        const char* text;
        PartKind kind;
        const char* why;
    };
    // The wording depends on how far the text can be read: 1e999 is a number too large for a
    // double, so "not finite", while inf and nan are not taken as numbers at all. R stands for the
    // decimal point for resistors, not for capacitors.
    const Refused refused[] = {
        {"1.8mH", PartKind::capacitor, "is a capacitor, in F, not mH"},
        {"6.8uF", PartKind::coil, "is a coil, in H, not uF"},
        {"2.2mH", PartKind::resistor, "is a resistor, in ohms, not mH"},
        {"0", PartKind::capacitor, "is not above 0"},
        {"0u", PartKind::capacitor, "is not above 0"},
        {"-2.2", PartKind::resistor, "is not above 0"},
        {"1e999", PartKind::coil, "is not a finite number"},
        {"inf", PartKind::coil, "is not a number"},
        {"nan", PartKind::coil, "is not a number"},
        {"abc", PartKind::resistor, "is not a number"},
        {"", PartKind::resistor, "has no value"},
        {"2R2", PartKind::capacitor, "is not a number with a unit"},
        {"6.8x", PartKind::capacitor, "is not a number with a unit"},
        {"1.8M", PartKind::coil, "is not a number with a unit"},
        {"4k7k", PartKind::resistor, "is not a number with a unit"},
    };
    for (const Refused& case_ : refused) {
        auto value = typed_value(case_.text, case_.kind);
        ASSERT_EQ(value.index(), 1u) << case_.text;
        EXPECT_EQ(std::get<1>(value), case_.why) << case_.text;
    }
}

TEST(PartValues, SpiceNumbersWithScaleFactorsAndUnits)
{
    // Bare numbers here are in farads, henries and ohms, so 4.7e-6 is stored as 4.7 uF and 1H as
    // 1000 mH. Case does not count: M is milli and only Meg is mega. 10F is 10e-15 F, which is
    // 1e-8 uF.
    const Spelling spellings[] = {
        {"4.7u", PartKind::capacitor, 4.7},   {"4.7uF", PartKind::capacitor, 4.7},
        {"4.7U", PartKind::capacitor, 4.7},   {"4.7\xc2\xb5", PartKind::capacitor, 4.7},
        {"4700n", PartKind::capacitor, 4.7},  {"4700000p", PartKind::capacitor, 4.7},
        {"4.7e-6", PartKind::capacitor, 4.7}, {"10F", PartKind::capacitor, 1e-8},  // femto, as SPICE reads it
        {"2.2m", PartKind::coil, 2.2},        {"2.2MH", PartKind::coil, 2.2},
        {"2.2mh", PartKind::coil, 2.2},       {"1H", PartKind::coil, 1000},
        {"8", PartKind::resistor, 8},         {"1k", PartKind::resistor, 1000},
        {"1Meg", PartKind::resistor, 1e6},    {"1MEGohm", PartKind::resistor, 1e6},
        {"0.1ohms", PartKind::resistor, 0.1}, {"+3.3", PartKind::resistor, 3.3},
        {".5", PartKind::resistor, 0.5},
    };
    for (const Spelling& spelling : spellings) {
        std::optional<double> value = spice_value(spelling.text, spelling.kind);
        ASSERT_TRUE(value) << spelling.text;
        EXPECT_NEAR(*value, spelling.stored, spelling.stored * 1e-12) << spelling.text;
    }
    // The first and the sixth of these show forms typed_value allows, a letter as decimal point
    // and a space before the unit, which are refused here.
    for (const char* text : {"4k7", "abc", "", "u", "4.7uH", "4.7 u", "1e", "--1"})
        EXPECT_FALSE(spice_value(text, PartKind::capacitor)) << text;
}

TEST(PartValues, AValueOfNineDigitsReadsBackAsTheFloatItWasPrintedFrom)
{
    // Nine significant digits are enough to tell any float from its neighbours; 1.99999988 is the
    // last float below 2.
    for (float value : {5.30516481f, 0.763943672f, 43.4000015f, 1.99999988f})
        for (const char* suffix : {"u", "m", ""}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.9g%s", static_cast<double>(value), suffix);
            // Each suffix goes with the kind whose stored unit it names, so the number read back
            // is the one printed, with no change of scale.
            PartKind kind = *suffix == 'u' ? PartKind::capacitor : *suffix == 'm' ? PartKind::coil : PartKind::resistor;
            EXPECT_EQ(static_cast<float>(*spice_value(text, kind)), value) << text;
        }
}

TEST(LPad, ResistorsTakeTheirDecibelsOffAtTheDriversImpedance)
{
    struct Case {
        float ohms, db;
        double series, shunt;  // worked out apart
    };
    // With k = 10^(-db/20), the series resistor is ohms (1 - k) and the shunt ohms k / (1 - k).
    // For 40 dB into 8 ohms k is 0.01, giving 7.92 and 0.08 / 0.99 = 0.0808.
    for (Case c : {Case{8, 6, 3.990502131, 8.038081900}, Case{6, 4, 2.214255933, 10.25828318},
                   Case{8, 40, 7.92, 0.0808080808}}) {
        Pad pad = Pad::l_pad("tweeter", c.ohms, c.db);
        EXPECT_NEAR(pad.series_ohms, c.series, c.series * 1e-6);
        EXPECT_NEAR(pad.shunt_ohms, c.shunt, c.shunt * 1e-6);
        // The divider of the pad loaded by the driver, by the voltages themselves.
        double across = 1 / (1 / static_cast<double>(pad.shunt_ohms) + 1 / static_cast<double>(c.ohms));
        // For 8 ohms and 6 dB the shunt beside the driver makes 4.0095 ohms; over 4.0095 + 3.9905
        // = 8 that is 0.5012, or -6 dB.
        EXPECT_NEAR(20 * std::log10(across / (across + pad.series_ohms)), -c.db, 1e-5);
    }
}

TEST(BuilderChanges, APadSitsBetweenTheNetworkAndItsDriverAndAnInvertedDriverIsTurnedRound)
{
    NetworkDescription network{{{"C1", "in", "t1"}}, {tweeter_at("t1", "0"), woofer_at("in", "0")}};
    DesignValues values;
    values.inputs = {{"Z_h", 8, "ohms"}, {"Z_l", 8, "ohms"}};
    values.part("C1", 5.3f, "uF");
    BuilderChanges changes;
    changes.add(std::make_shared<const Pad>(Pad::l_pad("tweeter", 8, 6)));
    changes.add(std::make_shared<const Inversion>("woofer"));
    // Rs_tweeter is not in the network described above; the pad brings it in, and this value
    // replaces the 3.99 ohms worked out for it.
    changes.add(std::make_shared<const SetValue>("Rs_tweeter", 3.9f));
    changes.add(std::make_shared<const SetValue>("C1", 4.7f));
    ChangedNetwork changed = changed_network(network, values, changes);
    const NetworkDescription& out = changed.network.description;
    // C1 and the pad's two resistors; the indexing below relies on this count.
    ASSERT_EQ(out.parts.size(), 3u);
    EXPECT_STREQ(out.parts[1].name, "Rs_tweeter");
    EXPECT_STREQ(out.parts[1].a, "t1");
    EXPECT_STREQ(out.parts[1].b, "tweeter_pad");
    EXPECT_STREQ(out.parts[2].name, "Rp_tweeter");
    EXPECT_STREQ(out.parts[2].a, "tweeter_pad");
    EXPECT_STREQ(out.parts[2].b, "0");
    EXPECT_STREQ(out.drivers[0].plus, "tweeter_pad");
    // Turning the woofer round swaps its two nodes, so its plus terminal goes to ground.
    EXPECT_STREQ(out.drivers[1].plus, "0");
    EXPECT_STREQ(out.drivers[1].minus, "in");
    EXPECT_EQ(changed.values["Rs_tweeter"], 3.9f);
    // Setting the series resistor by hand leaves the shunt at its calculated value.
    EXPECT_NEAR(changed.values["Rp_tweeter"], 8.0380819, 1e-5);
    EXPECT_EQ(changed.values["C1"], 4.7f);
    BuilderChanges unknown;
    unknown.add(std::make_shared<const SetValue>("C9", 1.0f));
    // A value for a part that does not exist is refused with an exception, not passed over.
    EXPECT_THROW(changed_network(network, values, unknown), std::invalid_argument);
}
}

}  // namespace tarrowby
