// The response as JSON: the shape a script reads.
#include <gtest/gtest.h>

#include "design/designs.h"
#include "output/json.h"

namespace tarrowby {

namespace {
nlohmann::ordered_json json_of(char key, std::vector<float> entries, std::optional<Series> series = std::nullopt)
{
    // The pointer is followed unchecked, so the key must be that of an existing design. The
    // entries are in the order the design asks for them, and without a series only the exact parts
    // give curves.
    const Design& design = *find_design(key);
    return response_json(design_response(design, compute_design(design, entries), series));
}

std::vector<std::string> names(const nlohmann::ordered_json& json)
{
    std::vector<std::string> list;
    for (const auto& curve : json["curves"])
        list.push_back(curve["name"]);
    return list;
}

TEST(ResponseJson, CrossoverCurvesCarryDecibelsAndPhase)
{
    nlohmann::ordered_json json = json_of('7', {2500, 6, 8});
    ASSERT_EQ(json["frequencies"].size(), 241u);
    EXPECT_EQ(json["frequencies"].front(), 20.0);
    EXPECT_EQ(json["frequencies"].back(), 20000.0);
    // Comparing whole lists checks the order of the curves as well as their names.
    EXPECT_EQ(names(json), (std::vector<std::string>{"tweeter", "woofer", "sum"}));
    for (const auto& curve : json["curves"]) {
        EXPECT_EQ(curve["db"].size(), 241u);
        EXPECT_EQ(curve["phase_deg"].size(), 241u);
        EXPECT_FALSE(curve.contains("ohms"));
    }
    const auto& summary = json["summary"];
    EXPECT_EQ(summary["tweeter"]["pass"], "high-pass");
    // Design 7 is 6 dB down at its crossover frequency, so both sections should read 2500 Hz, here
    // to within 1 %.
    EXPECT_NEAR(summary["tweeter"]["minus_6db_hz"]["lower"].get<double>(), 2500, 25);
    // An edge that the kind of section does not have is left out altogether, unlike one beyond the
    // frequency range, which is there as null.
    EXPECT_FALSE(summary["tweeter"]["minus_6db_hz"].contains("upper"));
    EXPECT_NEAR(summary["woofer"]["minus_6db_hz"]["upper"].get<double>(), 2500, 25);
    EXPECT_LT(std::abs(summary["sum"]["max_deviation_db"].get<double>()), 0.3);
    EXPECT_TRUE(summary["sum"].contains("at_hz"));
}

TEST(ResponseJson, BandPassHasBothEdgesAndAnEdgeOutOfRangeIsNull)
{
    // A midrange from 2 kHz up: its -6 dB upper edge lies beyond 20 kHz.
    nlohmann::ordered_json summary = json_of('2', {2000, 8, 8, 8})["summary"];
    EXPECT_EQ(summary["midrange"]["pass"], "band-pass");
    EXPECT_TRUE(summary["midrange"]["minus_6db_hz"]["lower"].is_number());
    EXPECT_TRUE(summary["midrange"]["minus_6db_hz"]["upper"].is_null());
    EXPECT_EQ(summary["midrange"]["minus_6db_hz"]["reached"], true);
    // The tweeter's single capacitor is 3 dB down at f_hi = 20 kHz and further below it.
    EXPECT_TRUE(summary["tweeter"]["minus_3db_hz"]["lower"].is_null());
    // This flag tells two nulls apart: true when the section does rise to the level and an edge
    // lies out of range, false when it stays below the level throughout.
    EXPECT_EQ(summary["tweeter"]["minus_3db_hz"]["reached"], false);
}

TEST(ResponseJson, ImpedanceCurvesCarryOhms)
{
    nlohmann::ordered_json json = json_of('i', {0.7f, 6.3f}, Series::e12);
    EXPECT_EQ(names(json), (std::vector<std::string>{"driver", "with network", "with network (E12)"}));
    for (const auto& curve : json["curves"]) {
        EXPECT_EQ(curve["ohms"].size(), 241u);
        EXPECT_FALSE(curve.contains("db"));
    }
    // The coil's impedance grows with frequency, so its peak is at the last point: 0.7 mH at 20
    // kHz is 88 ohms, against 6.3 of resistance.
    EXPECT_EQ(json["summary"]["driver"]["at_hz"], 20000.0);
    EXPECT_TRUE(json["summary"]["with network (E12)"].contains("peak_ohms"));
}

TEST(ResponseJson, NotchAloneGivesItsTuningAndTheNote)
{
    nlohmann::ordered_json json = json_of('n', {35, 8});
    EXPECT_EQ(names(json), (std::vector<std::string>{"notch"}));
    // The tuning follows from the stored constants: 35 / (2 pi sqrt(0.02252)) = 37.12 Hz, a little
    // above the 35 entered. There the impedance falls to the resistor's 8 ohms.
    EXPECT_NEAR(json["summary"]["notch_tuning_hz"].get<double>(), 37.12, 0.01);
    EXPECT_NEAR(json["summary"]["notch"]["min_ohms"].get<double>(), 8, 1e-4);
    EXPECT_TRUE(json["summary"]["note"].is_string());
}

TEST(ResponseJson, PreferredPartsJoinTheirComponents)
{
    DesignValues values = compute_design(*find_design('1'), std::vector<float>{2500, 6, 8});
    nlohmann::ordered_json components = {{{"name", "C1"}, {"value", 10.6}}, {{"name", "L1"}, {"value", 0.5096}}};
    add_preferred_parts(components, preferred_parts(values, Series::e12));
    EXPECT_EQ(components[0]["preferred"], 10.0);
    // (10 - 10.6) / 10.6 = -5.66 %: negative when the preferred part is the smaller.
    EXPECT_NEAR(components[0]["deviation_percent"].get<double>(), -5.66, 0.01);
    // 0.47 has no exact binary form, so it is compared as a float, whereas 10 is exact in either
    // type.
    EXPECT_FLOAT_EQ(components[1]["preferred"].get<float>(), 0.47f);
    // The exact value must stay as it was beside the preferred one.
    EXPECT_EQ(components[1]["value"], 0.5096);
}
}

}  // namespace tarrowby
