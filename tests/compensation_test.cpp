// The impedance leveling circuit and the two resonance notches: their entry
// screens, the values they compute and the schematics that show them.
#include <gtest/gtest.h>

#include "console/console.h"
#include "shell/menu.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"
#include "tests/worked_examples.h"

namespace tarrowby {

namespace {

// Looks the design up by its menu key, runs it, then puts the closing question and returns that
// question's result. The lookup is dereferenced unchecked, so the key has to be one that
// find_design knows.
int run_from_key(Screen& screen, char key)
{
    run_design(screen, *find_design(key));
    return ask_design_another(screen);
}
// The three wrappers fix the key so that a run has the plain signature int (Screen&), which is
// what the function pointer in EdgeCase can hold.
int design_leveling_circuit(Screen& screen) { return run_from_key(screen, 'i'); }
int design_notch_with_q(Screen& screen) { return run_from_key(screen, 'r'); }
int design_notch_without_q(Screen& screen) { return run_from_key(screen, 'n'); }

ScreenFixture leveling_circuit() { return load_fixture("leveling_circuit.screen"); }
ScreenFixture notch_with_q() { return load_fixture("notch_with_q.screen"); }
// Differs from the notch using Q's in its three value rows only.
ScreenFixture notch_without_q() { return load_fixture("notch_without_q.screen"); }

// These keys fill in the values only. The menu letter before them and the answer after them are
// typed separately by the menu test.
const std::string leveling_keys = entry_keys(worked_example('i'));
const std::string notch_with_q_keys = entry_keys(worked_example('r'));
const std::string notch_without_q_keys = entry_keys(worked_example('n'));

class CompensationDesign : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(CompensationDesign, SpinsOnTheEntryScreenThenDrawsTheSchematicAndAsks)
{
    const WorkedExample& example = GetParam();
    ScriptedConsole console;
    console.type(entry_keys(example));
    // No answer to the closing question is typed, so the run stops there with the schematic still
    // on display, and the expected result is an empty optional.
    EXPECT_EQ(run_script([&] { run_from_key(console.screen(), example.menu_key); }), std::nullopt);
    // The entry screen is gone by the time the script ends, so it is checked from the copy taken
    // at the last pause, while the live screen is compared with the schematic.
    EXPECT_TRUE(screen_matches(console.screen_at_last_pause(), load_fixture(example.entry_fixture)));
    EXPECT_TRUE(screen_matches(console.screen(), load_fixture(example.schematic_fixture)));
    // The parentheses matter: this is 24 pauses of 50 each, whereas braces would make a list of
    // the two numbers 24 and 50.
    EXPECT_EQ(console.pauses(), std::vector<int>(24, 50));
    EXPECT_EQ(console.screen().bells(), 0);
    EXPECT_TRUE(console.screen().cursor_visible());
}

// The name field is used directly as the test name, so it has to be unique and made only of
// characters GoogleTest accepts. The edge cases below have free text and go through case_name
// instead.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, CompensationDesign,
                         ::testing::Values(worked_example('i'), worked_example('r'), worked_example('n')),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompensationMenu, KeysIRAndNInEitherCaseRunTheirDesignAndYesReturnsToTheMenu)
{
    struct MenuCase {
        const char* key;
        std::string values;
        const char* entry_screen;
    };
    // Both cases of a letter share one set of keys and one entry screen, so a menu that told them
    // apart would fail one row of the pair.
    const MenuCase cases[] = {
        {"i", leveling_keys, "leveling_entry.screen"},
        {"I", leveling_keys, "leveling_entry.screen"},
        {"r", notch_with_q_keys, "notch_with_q_entry.screen"},
        {"R", notch_with_q_keys, "notch_with_q_entry.screen"},
        {"n", notch_without_q_keys, "notch_without_q_entry.screen"},
        {"N", notch_without_q_keys, "notch_without_q_entry.screen"},
    };
    for (const MenuCase& c : cases) {
        ScriptedConsole console;
        // The order follows the dialogue: the menu letter, the values, then the yes that leads
        // back to the menu.
        console.type(c.key).type(c.values).type("y");
        EXPECT_EQ(run_script([&] { run_menu(console.screen()); }), std::nullopt) << c.key;
        EXPECT_TRUE(screen_matches(console.screen_at_last_pause(), load_fixture(c.entry_screen))) << c.key;
        // With nothing left over, the final y was consumed too, so the menu compared below is the
        // one shown after the design and not the one it started from.
        EXPECT_EQ(console.keys_left(), 0u) << c.key;
        EXPECT_TRUE(screen_matches(console.screen(), load_fixture("menu.screen"))) << c.key;
    }
}

struct EdgeCase {
    const char* what;
    // Has to be the design whose schematic worked_example loads, since the changed rows are laid
    // over that fixture.
    int (*design)(Screen& screen);
    // \r is Enter, and a full field closes without it. Thus 123456.3 is read as Le 12345 and Re
    // 6.3, 684.80.65 as 684.8 and 0.65, and 0.0018 as Fs 0.001 and impedance 8. Changing a field's
    // width would split these keys differently.
    const char* keys;
    // A function rather than a loaded fixture, so the file is read when the test runs and not
    // while the parameter list is being built.
    ScreenFixture (*worked_example)();
    // Each entry gives a row number, its text and a letter under each printed cell. When a value
    // gets wider, both strings have to shift together. A typed zero still yields finite numbers:
    // for Re 0 the expected C1 matches 0.0007 H / (1.25 × 0.000001)², as if Re were one millionth.
    std::vector<FixtureRow> changed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EdgeCase. Failures then show the description instead of raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

// Two instantiations with different prefixes feed this one suite, so both the layout cases and the
// precision cases run through the same test body.
class CompensationEdge : public ::testing::TestWithParam<EdgeCase> {};

// Only the value rows change: a long number pushes the rest of its own row to
// the right, and every other row stays as in the worked example.
TEST_P(CompensationEdge, ChangesOnlyTheRowsOfItsValues)
{
    const EdgeCase& c = GetParam();
    ScriptedConsole console;
    console.type(c.keys);
    // The design is run directly, without the menu, and again stops at the unanswered question
    // with the schematic drawn.
    EXPECT_EQ(run_script([&] { c.design(console.screen()); }), std::nullopt);
    EXPECT_EQ(console.keys_left(), 0u);
    // The expected screen is the worked example with the listed rows replaced, so a value that
    // reaches an unlisted row fails. With Fs 30 and impedance 8, C1 becomes 1001.00 uF and L1
    // 25.00 mH, while the R1 row must stay as it was.
    EXPECT_TRUE(screen_matches(console.screen(), with_rows(c.worked_example(), c.changed)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    OnTheSchematic, CompensationEdge,
    ::testing::Values(
        EdgeCase{"leveling Le typed as 0",
                 design_leveling_circuit, "0\r6.3\r", leveling_circuit,
                 {{24, "          │           │        ──┬──    0.00 uF    │",
                       "          D           D        GGGGG    WWWW YY    D"}}},
        EdgeCase{"leveling Re typed as 0",
                 design_leveling_circuit, "0.7\r0\r", leveling_circuit,
                 {{24, "          │           │        ──┬── 448000019136512.00 uF    │",
                       "          D           D        GGGGG WWWWWWWWWWWWWWWWWW YY    D"},
                  {29, "          │           │          ▓    0.0  ohms    │",
                       "          D           D          L    WWW  YYYY    D"}}},
        EdgeCase{"leveling Re 9999 fills its field",
                 design_leveling_circuit, "0.7\r9999", leveling_circuit,
                 {{24, "          │           │        ──┬──    0.00 uF    │",
                       "          D           D        GGGGG    WWWW YY    D"},
                  {29, "          │           │          ▓  12498.8  ohms    │",
                       "          D           D          L  WWWWWWW  YYYY    D"}}},
        EdgeCase{"leveling Le 12345 closes its field without Enter",
                 design_leveling_circuit, "123456.3\r", leveling_circuit,
                 {{24, "          │           │        ──┬── 199062.73 uF    │",
                       "          D           D        GGGGG WWWWWWWWW YY    D"}}},
        EdgeCase{"notch Qms typed as 0 ties to even",
                 design_notch_with_q, "6.3\r0.45\r0\r35\r", notch_with_q,
                 {{29, "          │           │          ▓  2835006.2  ohms    │",
                       "          D           D          L  WWWWWWWWW  YYYY    D"}}},
        EdgeCase{"notch Fs typed as 0",
                 design_notch_with_q, "6.3\r0.45\r3.1\r0\r", notch_with_q,
                 {{19, "          │           │        ──┬── 56155201536.00 uF     │",
                       "          D           D        GGGGG WWWWWWWWWWWWWW YY     D"},
                  {24, "          │           │          O   451332000.00 mH",
                       "          D           D          R   WWWWWWWWWWWW YY"}}},
        EdgeCase{"notch without Q Fs 30 moves the rail of C1",
                 design_notch_without_q, "30\r8\r", notch_without_q,
                 {{19, "          │           │        ──┬── 1001.00 uF     │",
                       "          D           D        GGGGG WWWWWWW YY     D"},
                  {24, "          │           │          O   25.00 mH",
                       "          D           D          R   WWWWW YY"}}},
        EdgeCase{"notch without Q Fs 5 widens L1",
                 design_notch_without_q, "5\r8\r", notch_without_q,
                 {{19, "          │           │        ──┬── 6006.00 uF     │",
                       "          D           D        GGGGG WWWWWWW YY     D"},
                  {24, "          │           │          O   149.98 mH",
                       "          D           D          R   WWWWWW YY"}}},
        EdgeCase{"notch without Q rated impedance 999 is R1 alone",
                 design_notch_without_q, "35\r999", notch_without_q,
                 {{29, "          │           │          ▓  999.0  ohms    │",
                       "          D           D          L  WWWWW  YYYY    D"}}}),
    [](const auto& info) { return case_name(info.param.what); });
// clang-format on

// Inputs whose printed digits change if a formula is evaluated in double, uses
// long-double constants or skips storing an intermediate value as a float.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    WhereThePrecisionShows, CompensationEdge,
    ::testing::Values(
        EdgeCase{"leveling evaluated in long double with double constants",
                 design_leveling_circuit, "4972\r6\r", leveling_circuit,
                 {{24, "          │           │        ──┬── 88391.12 uF    │",
                       "          D           D        GGGGG WWWWWWWW YY    D"},
                  {29, "          │           │          ▓    7.5  ohms    │",
                       "          D           D          L    WWW  YYYY    D"}}},
        EdgeCase{"leveling C1 from the stored Le in henries and R1",
                 design_leveling_circuit, "684.80.65", leveling_circuit,
                 {{24, "          │           │        ──┬── 1037330.12 uF    │",
                       "          D           D        GGGGG WWWWWWWWWW YY    D"},
                  {29, "          │           │          ▓    0.8  ohms    │",
                       "          D           D          L    WWW  YYYY    D"}}},
        EdgeCase{"notch L1 evaluated in long double with double constants",
                 design_notch_with_q, "6665695.5522666.5\r", notch_with_q,
                 {{19, "          │           │        ──┬──   0.01 uF     │",
                       "          D           D        GGGGG   WWWW YY     D"},
                  {24, "          │           │          O   113534280.00 mH",
                       "          D           D          R   WWWWWWWWWWWW YY"},
                  {29, "          │           │          ▓  6753.7  ohms    │",
                       "          D           D          L  WWWWWW  YYYY    D"}}},
        EdgeCase{"notch without Q L1 from the stored C1",
                 design_notch_without_q, "0.0018\r", notch_without_q,
                 {{19, "          │           │        ──┬── 30029998.00 uF     │",
                       "          D           D        GGGGG WWWWWWWWWWW YY     D"},
                  {24, "          │           │          O   749916.75 mH",
                       "          D           D          R   WWWWWWWWW YY"}}}),
    [](const auto& info) { return case_name(info.param.what); });
// clang-format on
}

}  // namespace tarrowby
