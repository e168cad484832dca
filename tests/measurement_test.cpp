// Reading .frd and .zma files: every way measuring programs write them reads
// to the same points, and every fault is refused with the file, the line and
// what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>

#include "drivers/measured.h"
#include "drivers/measurement.h"
#include "drivers/number.h"

namespace tarrowby {

namespace {
// The points every variant below spells.
const std::vector<double> hz = {20, 1000, 20000};
// Each value is a whole number or ends in .5 or .25, which a double holds exactly, so the tests
// can compare with EXPECT_EQ and need no tolerance.
const std::vector<double> level = {85.5, 90, 80.25};
// The negative entry in the middle makes every variant spell a sign, and 170 stays below a half
// turn, so no wrapping can change what is compared.
const std::vector<double> phase = {10, -45.5, 170};

// One spelling of the points. The name becomes the end of the test's name, so it must be unique in
// the table and hold letters, digits or underscores.
struct Variant {
    const char* name;
    // A C string ends at its first zero byte, so a spelling that needs one, such as UTF-16, cannot
    // be a row here and has a test of its own further down.
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Variant.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// Holds no state: it exists to tie the test body to the table that instantiates it, and to give
// the body GetParam().
class FormatVariant : public ::testing::TestWithParam<Variant> {};

using namespace std::string_view_literals;

// Runs once for each row of the table. A new way of writing the files needs just a new row, as
// long as it spells the same three points.
TEST_P(FormatVariant, ReadsToTheSamePoints)
{
    // The second argument is the name that messages carry, not a path that is opened: the text
    // itself is the first argument.
    Measurement m = parse_measurement(GetParam().text, "driver.frd", Measure::sound_pressure);
    // Order and count matter here: "FallingFrequencies" must come out rising, and
    // "RepeatedFrequency" must keep the first line of each frequency, so 20 Hz stays at 85.5 and
    // the later 70 is dropped.
    EXPECT_EQ(m.hz, hz);
    EXPECT_EQ(m.magnitude, level);
    EXPECT_EQ(m.phase_deg, phase);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Measurement, FormatVariant, ::testing::Values(
    Variant{"Spaces", "20 85.5 10\n1000 90 -45.5\n20000 80.25 170\n"},
    Variant{"Tabs", "20\t85.5\t10\n1000\t90\t-45.5\n20000\t80.25\t170\n"},
    Variant{"Commas", "20,85.5,10\n1000,90,-45.5\n20000,80.25,170\n"},
    Variant{"Semicolons", "20;85.5;10\n1000;90;-45.5\n20000;80.25;170\n"},
    Variant{"MixedSeparatorsAndIndent", "  20 ,\t85.5 ;  10\n\t1000  90\t\t-45.5\n20000, 80.25, 170"},
    Variant{"CommentLines", "* a\n20 85.5 10\n# b\n1000 90 -45.5\n; c\n' d\n\" e\n! f\n| g\n  * h\n20000 80.25 170\n"},
    Variant{"Header", "Freq(Hz) SPL(dB) Phase(deg)\n20 85.5 10\n1000 90 -45.5\n20000 80.25 170\n"},
    Variant{"HeaderOfSeveralLines", "Measured with a microphone\nFreq Hz, dB, deg\n\n20 85.5 10\n1000 90 -45.5\n"
                                    "20000 80.25 170\n"},
    Variant{"BlankLines", "\n\n20 85.5 10\n   \n\t\n1000 90 -45.5\n\n20000 80.25 170\n\n"},
    Variant{"CrLf", "Freq SPL Phase\r\n20 85.5 10\r\n1000 90 -45.5\r\n20000 80.25 170\r\n"},
    Variant{"ByteOrderMark", "\xEF\xBB\xBF" "Freq SPL Phase\n20 85.5 10\n1000 90 -45.5\n20000 80.25 170\n"},
    Variant{"ColumnsPastTheThird", "20 85.5 10 1 2\n1000 90 -45.5 coherence\n20000 80.25 170 0.9 x\n"},
    Variant{"RepeatedFrequency", "20 85.5 10\n20 70 0\n1000 90 -45.5\n20000 80.25 170\n20000 1 1\n"},
    Variant{"SignsAndExponents", "2e1 +85.5 1E1\n1.0e3 9.0e+1 -4.55e1\n+20000 80.25 +170\n"},
    Variant{"DecimalCommasBetweenSemicolons", "Frequenz;Pegel;Phase\n20;85,5;10\n1000;90;-45,5\n20000;80,25;170\n"},
    Variant{"DecimalCommasBetweenTabs", "20\t85,5\t10\n1000\t90\t-45,5\n20000\t80,25\t170\n"},
    Variant{"CrAlone", "Freq SPL Phase\r20 85.5 10\r1000 90 -45.5\r\r20000 80.25 170\r"},
    Variant{"CtrlZAtTheEnd", "20 85.5 10\r\n1000 90 -45.5\r\n20000 80.25 170\r\n\x1a"},
    Variant{"CtrlZPaddedOut", "20 85.5 10\n1000 90 -45.5\n20000 80.25 170\n\x1a\x1a\x1a\x1a"},
    Variant{"FallingFrequencies", "20000 80.25 170\n1000 90 -45.5\n20 85.5 10\n"},
    Variant{"Latin1Header", "Freq SPL Phase(\xb0)\n20 85.5 10\n1000 90 -45.5\n20000 80.25 170\n"},
    Variant{"LTspicePolar", "Freq.\tV(out)\n2.00000000000000e+001\t(8.55000000000000e+001dB,1.00000000000000e+001\xc2\xb0)\n"
                            "1000\t(90dB,-45.5\xc2\xb0)\n20000\t(80.25dB,170\xc2\xb0)\n"},
    Variant{"LTspicePolarLatin1", "Freq.\tV(out)\r\n20\t(85.5dB,10\xb0)\r\n1000\t(90dB,-45.5\xb0)\r\n20000\t(80.25dB,170\xb0)\r\n"}));
// clang-format on

// LTspice's export in either form, as a response and as an impedance: the
// level 20 log10 |v|, the impedance |v| or 10^(dB / 20), the phase arg v.
TEST(Measurement, LTspicesExportOfAnACAnalysisInEitherForm)
{
    // Real and imaginary parts, one pair a line: 0,0.5 lies on the positive imaginary axis, -1,0
    // on the negative real axis and 3,-4 in the fourth quadrant, so a swapped pair or a lost sign
    // changes a phase.
    Measurement cartesian =
        parse_measurement("Freq.\tV(out)\n100\t0,0.5\n1000\t-1,0\n10000\t3,-4\n", "t.txt", Measure::sound_pressure);
    // An ASSERT, because the loop below indexes three entries and would run past the end of a
    // shorter result.
    ASSERT_EQ(cartesian.hz, (std::vector<double>{100, 1000, 10000}));
    // The magnitudes of the pairs are 0.5, 1 and 5, which give about -6.02, 0 and 13.98 dB.
    const double expected_db[] = {20 * std::log10(0.5), 0, 20 * std::log10(5.0)};
    // The last angle is about -53.13 degrees. The half turn of -1,0 is expected as +180 and not as
    // -180.
    const double expected_deg[] = {90, 180, -std::atan2(4.0, 3.0) * 180 / std::numbers::pi};
    for (std::size_t i = 0; i < 3; ++i) {
        // The expected values pass through log10 and atan2, whose last digit may differ between
        // ways of computing the same level, hence a tolerance instead of equality.
        EXPECT_NEAR(cartesian.magnitude[i], expected_db[i], 1e-12) << i;
        EXPECT_NEAR(cartesian.phase_deg[i], expected_deg[i], 1e-12) << i;
    }
    // One text mixes both forms, so the form has to be told line by line. The polar value gives
    // 10^(20 / 20) = 10 ohms, and 3,4 gives sqrt(9 + 16) = 5 ohms. The degree sign is the single
    // Latin-1 byte here.
    Measurement impedance =
        parse_measurement("Freq.\tV(n001)/I(V1)\n100\t(20dB,10\xb0)\n1000\t3,4\n", "z.txt", Measure::impedance);
    EXPECT_NEAR(impedance.magnitude[0], 10, 1e-12);
    EXPECT_NEAR(impedance.magnitude[1], 5, 1e-12);
    EXPECT_NEAR(impedance.phase_deg[1], std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 1e-12);

    // Gives the texts of the notices in their order. Comparing the whole list also catches a
    // notice too many, which looking for one text would miss.
    auto notices = [](const std::string& text) {
        std::vector<std::string> told;
        // The temporary measurement lives until the loop ends because the loop binds directly to
        // its data member. Were notices to become a function returning a reference, that would no
        // longer hold before C++23.
        for (const MeasurementNotice& notice : parse_measurement(text, "t.txt", Measure::sound_pressure).notices)
            told.push_back(notice.text);
        return told;
    };
    // The notice gives the number of value columns and the name of the first as the header spells
    // it, so the header has to be read and not merely skipped.
    EXPECT_EQ(notices("Freq.\tV(a)\tV(b)\n20\t(80dB,0\xb0)\t(70dB,0\xb0)\n1000\t(80dB,5\xb0)\t(1dB,0\xb0)\n"),
              std::vector<std::string>{"t.txt: of its 2 traces, the first (V(a)) is read"});
    // The second step starts again at 20 Hz. Read as one run of lines, that would be a frequency
    // falling after rising, which is refused elsewhere in these tests.
    std::string stepped = "Freq.\tV(out)\nStep Information: R1=1 (Run: 1/2)\n20\t(80dB,1\xb0)\n1000\t(81dB,2\xb0)\n"
                          "Step Information: R1=2 (Run: 2/2)\n20\t(10dB,1\xb0)\n1000\t(11dB,2\xb0)\n";
    EXPECT_EQ(notices(stepped), std::vector<std::string>{"t.txt: of its stepped analysis, the first step is read"});
    // Levels of 80 and 81 show that reading stopped at the second step line: the 10 and 11 of the
    // other run are not appended.
    EXPECT_EQ(parse_measurement(stepped, "t.txt", Measure::sound_pressure).magnitude, (std::vector<double>{80, 81}));
}

// An empty phase says that none was measured. A vector of zeros would instead claim a phase of 0
// at every point.
TEST(Measurement, WithoutAPhaseColumnThePhaseIsEmpty)
{
    // The header has a comma and the data has spaces, so the separators of the header must not
    // decide how the lines of data are split.
    Measurement m = parse_measurement("f, ohms\n20 6.1\n1000 7.5\n", "w.zma", Measure::impedance);
    EXPECT_EQ(m.hz, (std::vector<double>{20, 1000}));
    EXPECT_EQ(m.magnitude, (std::vector<double>{6.1, 7.5}));
    EXPECT_TRUE(m.phase_deg.empty());
}

// A text that must be refused, with the complete message. A change to the wording, the line number
// or the quoted field has to be made here too.
struct Refusal {
    const char* name;
    // Chooses the limits that apply and the wording: a level may be negative, while an impedance
    // of 0 or below is refused.
    Measure kind;
    // A view with a length, because some rows hold zero bytes. Those rows need the sv suffix:
    // without it the text would end at the first zero byte and the fault would not reach the
    // reader.
    std::string_view text;
    const char* message;
};

// Prints the row's name in place of its bytes, as for Variant above.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// A fixture of its own, since a parameterized fixture takes one parameter type and these rows
// carry a kind and a message.
class RefusedFile : public ::testing::TestWithParam<Refusal> {};

// Each row is read alone, so a row must hold the fault it is named for and no earlier one: the
// message that comes out is that of the fault met first.
TEST_P(RefusedFile, NamesTheFileTheLineAndTheFault)
{
    const Refusal& r = GetParam();
    // The name differs by kind so that each message's prefix also shows which kind the row was
    // read as.
    const char* file = r.kind == Measure::sound_pressure ? "t.frd" : "t.zma";
    try {
        parse_measurement(r.text, file, r.kind);
        // Reached when nothing was thrown. An exception of another type is not caught below, and
        // GoogleTest reports it as a failure of this row.
        ADD_FAILURE() << "read without a refusal";
    } catch (const MeasurementError& error) {
        // Compares the whole message, so the file, the line and the quoted field are checked at
        // once. Long fields are quoted cut: "LongField" keeps 39 characters and ends in an
        // ellipsis.
        EXPECT_EQ(std::string(error.what()), r.message);
    }
}

// Short names that keep the rows of the tables below readable. The later tests of this file use
// them as well.
constexpr Measure frd = Measure::sound_pressure;
constexpr Measure zma = Measure::impedance;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Measurement, RefusedFile, ::testing::Values(
    Refusal{"WordAfterTheData", frd, "20 85 0\n1000 90 0\nend of data\n", "t.frd: line 3: \"end\" is not a number"},
    Refusal{"WordInALevel", frd, "20 85 0\n1000 loud 0\n", "t.frd: line 2: \"loud\" is not a number"},
    Refusal{"WordInAPhase", frd, "# x\n20 85 0\n1000 90 -\n", "t.frd: line 3: \"-\" is not a number"},
    Refusal{"NotANumber", frd, "20 85 0\n1000 nan 0\n", "t.frd: line 2: \"nan\" is not a finite number"},
    Refusal{"LTspiceValueOfOneNumber", frd, "Freq.\tV(out)\n20\t(80dB,1\xb0)\n1000\t85\n",
            "t.frd: line 3: \"85\" is not (xdB,y\u00b0) or re,im"},
    Refusal{"LTspiceLevelOfAWord", frd, "Freq.\tV(out)\n20\t(loud,1\xb0)\n",
            "t.frd: line 2: \"loud\" is not a number"},
    Refusal{"LTspiceZero", frd, "Freq.\tV(out)\n20\t0,0\n", "t.frd: line 2: \"0,0\" is 0, which no level is"},
    Refusal{"LTspiceNoValue", zma, "Freq.\tV(out)\n20\n", "t.zma: line 2: a frequency and the trace's value, "
            "(xdB,y\u00b0) or re,im, are needed, got only \"20\""},
    Refusal{"Infinity", zma, "20 8 0\n1000 inf 0\n", "t.zma: line 2: \"inf\" is not a finite number"},
    Refusal{"PhaseOfTurnsNoMeasurementHas", zma, "20 8 0\n1000 8 1.8e93\n",
            "t.zma: line 2: the phase must be within \u00b11e6\u00b0, got 1.8e+93"},
    Refusal{"PhaseJustPastTheBound", frd, "20 85 -1000000.5\n1000 90 0\n",
            "t.frd: line 1: the phase must be within \u00b11e6\u00b0, got -1000000.5"},
    Refusal{"HugeNumber", frd, "20 85 0\n1e999 90 0\n",
            "t.frd: line 2: \"1e999\" is too large a number for any measurement"},
    Refusal{"TinyNumber", frd, "20 85 0\n1e-400 90 0\n",
            "t.frd: line 2: \"1e-400\" is too small a number, nearer 0 than any measurement"},
    Refusal{"SubnormalImpedance", zma, "20 8 0\n20000 4.9e-324 0\n",
            "t.zma: line 2: \"4.9e-324\" is too small a number, nearer 0 than any measurement"},
    Refusal{"HexNumber", frd, "20 85\n0x3e8 90\n", "t.frd: line 2: \"0x3e8\" is not a number"},
    Refusal{"NumbersWithUnits", zma, "20Hz 8ohm 0\n1000Hz 9ohm 0\n",
            "t.zma: line 1: \"20Hz\" is a number with a unit; give numbers alone"},
    Refusal{"UnitAfterTheData", frd, "20 85\n1000 90dB\n",
            "t.frd: line 2: \"90dB\" is a number with a unit; give numbers alone"},
    Refusal{"DegreeSign", frd, "20 85 10\xc2\xb0\n", "t.frd: line 1: \"10\xc2\xb0\" is a number with a unit; give numbers alone"},
    Refusal{"DecimalCommasBetweenSpaces", frd, "20,0 85,3 -10,2\n1000,0 90,0 0,0\n",
            "t.frd: line 1: \"20,0\" has a comma within a column of spaces: for decimal commas, separate the columns "
            "by semicolons or tabs"},
    Refusal{"DecimalPointAfterDecimalCommas", frd, "20;85,5\n1000;90.5\n",
            "t.frd: line 2: a decimal point, where line 1 has a decimal comma"},
    Refusal{"DecimalCommaAfterDecimalPoints", zma, "20\t8.5\n1000\t9,5\n",
            "t.zma: line 2: a decimal comma, where line 1 has a decimal point"},
    Refusal{"CommasAsColumnsAfterDecimalCommas", frd, "20;85,5\n1000,90\n",
            "t.frd: line 2: commas between columns, where line 1 has decimal commas"},
    Refusal{"DecimalCommaAndPointOnALine", frd, "20;85,5;1.5\n", "t.frd: line 1: decimal commas and decimal points on one line"},
    Refusal{"LevelAboveAnyMeasurement", frd, "20 80\n20000 6500\n", "t.frd: line 2: the level must be within \xc2\xb1" "300 dB, got 6500"},
    Refusal{"LevelBelowAnyMeasurement", frd, "20 -301\n20000 80\n", "t.frd: line 1: the level must be within \xc2\xb1" "300 dB, got -301"},
    Refusal{"ImpedanceBelowAMilliohm", zma, "20 8\n20000 0.0009\n",
            "t.zma: line 2: the impedance must be from 1 milliohm to 1 gigaohm, got 0.0009"},
    Refusal{"ImpedanceAboveAGigaohm", zma, "20 8\n20000 2e9\n",
            "t.zma: line 2: the impedance must be from 1 milliohm to 1 gigaohm, got 2e+09"},
    Refusal{"CtrlZBeforeMoreData", frd, "20 85\n1000 90\n\x1a\x01\x02garbage", "t.frd: line 3: binary data (a byte 0x1a before the end), not text"},
    Refusal{"NulByte", frd, "20 85\n1000\x00 90\n"sv, "t.frd: line 2: binary data (a byte 0x00), not text"},
    Refusal{"EscapeSequence", frd, "20 85\n\x1b[2J\x1b[H 90\n", "t.frd: line 2: binary data (a byte 0x1b), not text"},
    Refusal{"Utf16WithoutAMark", frd, "2" "\x00" "0" "\x00" " " "\x00" "8" "\x00" "\n" "\x00"sv, "t.frd: line 1: binary data (a byte 0x00), not text"},
    Refusal{"BytesThatAreNotUtf8", frd, "20 85\n1000 \xff\xfe\x80\n", "t.frd: line 2: \"\\xff\\xfe\\x80\" is not a number"},
    Refusal{"LongField", frd, "20 85\n1000 x123456789012345678901234567890123456789012345678901234567890\n",
            "t.frd: line 2: \"x12345678901234567890123456789012345678\u2026\" is not a number"},
    Refusal{"HeaderAfterTheData", frd, "20 85\nFreq SPL\n", "t.frd: line 2: \"Freq\" is not a number"},
    Refusal{"ZeroFrequency", frd, "0 85\n20 85\n", "t.frd: line 1: the frequency must be above 0 Hz, got 0"},
    Refusal{"NegativeFrequency", frd, "-20 85\n20 85\n", "t.frd: line 1: the frequency must be above 0 Hz, got -20"},
    Refusal{"FrequencyFallingAfterRising", frd, "20 85\n1000 90\n500 90\n",
            "t.frd: line 3: the frequency 500 Hz follows 1000 Hz, where the frequencies rise from line to line: sort "
            "the lines by frequency"},
    Refusal{"FrequencyRisingAfterFalling", frd, "1000 85\n500 90\n700 90\n",
            "t.frd: line 3: the frequency 700 Hz follows 500 Hz, where the frequencies fall from line to line: sort "
            "the lines by frequency"},
    Refusal{"ZeroImpedance", zma, "20 6\n1000 0\n", "t.zma: line 2: the impedance must be from 1 milliohm to 1 gigaohm, got 0"},
    Refusal{"NegativeImpedance", zma, "20 -6 0\n1000 6 0\n",
            "t.zma: line 1: the impedance must be from 1 milliohm to 1 gigaohm, got -6"},
    Refusal{"OnlyAFrequency", zma, "20 6\n1000\n",
            "t.zma: line 2: a frequency and an impedance are needed, got only \"1000\""},
    Refusal{"PhaseMissingOnALine", frd, "20 85 0\n1000 90\n",
            "t.frd: line 2: no phase, where the first line of data has one"},
    Refusal{"PhaseOnlyOnALaterLine", frd, "20 85\n1000 90 0\n",
            "t.frd: line 2: a phase, where the first line of data has none"},
    Refusal{"Empty", frd, "", "t.frd: fewer than two points of data, lines of frequency_hz level_db [phase_deg]"},
    Refusal{"OnlyAHeader", zma, "Freq Ohms Phase\r\n", "t.zma: fewer than two points of data, lines of frequency_hz ohms [phase_deg]"},
    Refusal{"OnePoint", frd, "20 85\n20 86\n", "t.frd: fewer than two points of data, lines of frequency_hz level_db [phase_deg]"},
    Refusal{"NothingAudible", zma, "1 6\n19.9 7\n20001 8\n", "t.zma: no point between 20 Hz and 20 kHz"}));
// clang-format on

// The text of the "Spaces" variant in UTF-16 with its byte-order mark, in either byte order.
std::string utf16(bool little_endian)
{
    // The byte-order mark is U+FEFF, stored as ff fe with the low byte first and as fe ff with the
    // high byte first.
    std::string text = little_endian ? "\xff\xfe" : "\xfe\xff";
    // Works byte by byte, which is right for ASCII alone. The degree sign is c2 b0 in UTF-8: its
    // first byte is skipped and its second, b0, happens to be the low byte of U+00B0.
    for (char c : std::string("Freq SPL Phase(\xc2\xb0)\r\n20 85.5 10\r\n1000 90 -45.5\r\n20000 80.25 170\r\n")) {
        if (static_cast<unsigned char>(c) == 0xc2)
            continue;  // the degree sign, U+00B0, is one code unit
        // The braces build a string of two characters, so the zero byte is kept. For example 'F'
        // becomes 46 00, or 00 46 in the other order.
        std::string unit = {static_cast<char>(c), '\0'};
        text += little_endian ? unit : std::string{'\0', c};
    }
    return text;
}

TEST(Measurement, ReadsUtf16WithAByteOrderMarkInEitherOrder)
{
    // Both orders must give the same points, and the flag printed with the first check tells which
    // one failed.
    for (bool little_endian : {true, false}) {
        // The header's degree sign must survive the conversion as well, since it is the one
        // character here outside ASCII.
        Measurement m = parse_measurement(utf16(little_endian), "u.frd", frd);
        EXPECT_EQ(m.hz, hz) << little_endian;
        EXPECT_EQ(m.magnitude, level);
        EXPECT_EQ(m.phase_deg, phase);
    }
}

TEST(Measurement, RefusesALineOfMoreThan64KibAndAFileOfMoreThanAMillionPoints)
{
    // 70,000 digits pass the limit of 65,536 bytes. The run of digits would also be too large a
    // number, so the message shows that the length is checked before the field is read.
    std::string long_line = "20 85\n" + std::string(70000, '1') + " 90\n";
    try {
        parse_measurement(long_line, "long.frd", frd);
        ADD_FAILURE();
    } catch (const MeasurementError& error) {
        EXPECT_STREQ(error.what(), "long.frd: line 2: longer than 64 KiB, which no line of a measurement is");
    }
    std::string many;
    // Frequencies of 1, 2, 3 Hz and so on rise with each line, so no line is dropped as a repeat
    // and the line number equals the count of points.
    for (int i = 1; i <= 1'000'001; ++i)
        many += std::to_string(i) + " 8\n";
    try {
        parse_measurement(many, "many.zma", zma);
        ADD_FAILURE();
    } catch (const MeasurementError& error) {
        // The refusal names the first line past the limit, which is here the last line of the
        // text.
        EXPECT_STREQ(error.what(), "many.zma: line 1000001: more than 1000000 points, which no measurement has");
    }
    // Cuts the last line off and leaves exactly 1,000,000 points. Building the text once and
    // shortening it tests both sides of the limit.
    many.resize(many.rfind("1000001 8\n"));
    // The limit itself is allowed. Points beyond 20 kHz are kept too, as long as some point lies
    // within the audible range.
    EXPECT_EQ(parse_measurement(many, "many.zma", zma).hz.size(), 1'000'000u);
}

// A name can hold bytes that a terminal would obey, such as an escape sequence that sets the
// window title, so a message must show them as text.
TEST(Measurement, AFileNameIsShownWithItsControlBytesEscapedAndCut)
{
    try {
        // The empty text is refused under whatever name it is given, which puts the name into a
        // message with the least effort.
        parse_measurement("", "\x1b]0;owned\a\r" + std::string(100, 'n') + ".frd", frd);
        ADD_FAILURE();
    } catch (const MeasurementError& error) {
        // The cut counts the characters of the name and not those of its escapes: the 11 up to the
        // carriage return and 48 of the letters make 59, and the ellipsis is the 60th.
        EXPECT_EQ(std::string(error.what()),
                  "\\x1b]0;owned\\x07\\x0d" + std::string(48, 'n') +
                      "\u2026: fewer than two points of data, lines of frequency_hz level_db [phase_deg]");
    }
}

// A file that is accepted, with what must be said about it. The notices are listed completely and
// in order, so an empty list demands that nothing is said.
struct Told {
    const char* name;
    Measure kind;
    const char* text;
    std::vector<std::string> notices;
    std::optional<Measure> looks_like;  // of the last notice
    // False in two cases: the file has no phase column, or its phase is 0 at every point and is
    // dropped with a notice.
    bool phase_kept;
};

// Prints the row's name, as for the other two tables.
void PrintTo(const Told& t, std::ostream* os) { *os << t.name; }

// Separate from the refusals because these texts must be read without an exception, which would
// fail the row.
class ToldFile : public ::testing::TestWithParam<Told> {};

// What the reader tells of a file it takes, beside its points.
TEST_P(ToldFile, SaysWhatItTookAndWhatTheValuesLookLike)
{
    // The rows come in contrasting pairs. The same levels around 85 draw no notice as a response
    // but do as an impedance, and there the wording depends on whether the phase is wide, near 0
    // or absent.
    const Told& t = GetParam();
    Measurement m = parse_measurement(t.text, "t", t.kind);
    std::vector<std::string> texts;
    for (const MeasurementNotice& notice : m.notices)
        texts.push_back(notice.text);
    // The notices quote computed numbers. In "ImpedanceAsAResponse" the values 30, 6 and 12 sort
    // to 6, 12, 30, so the median told is 12.0, where their mean would be 16.
    EXPECT_EQ(texts, t.notices);
    // Calling back() on an empty vector is undefined, so rows without notices skip this check and
    // their looks_like goes unused.
    if (!m.notices.empty()) {
        EXPECT_EQ(m.notices.back().looks_like, t.looks_like);
    }
    // A phase that is merely implausible is still kept: -120 degrees in an impedance draws a
    // notice and stays in the data.
    EXPECT_EQ(!m.phase_deg.empty(), t.phase_kept);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Measurement, ToldFile, ::testing::Values(
    Told{"AResponse", frd, "20 80 -10\n1000 90 5\n20000 85 40\n", {}, std::nullopt, true},
    Told{"ALevelRelativeTo0dB", frd, "20 -20\n1000 0\n20000 -3\n", {}, std::nullopt, false},
    Told{"AnImpedance", zma, "20 30 40\n1000 6 -10\n20000 40 60\n", {}, std::nullopt, true},
    Told{"FallingFrequencies", zma, "20000 40 60\n1000 6 -10\n20 30 40\n",
         {"t: its frequencies fall from line to line; read from the last line up"}, std::nullopt, true},
    Told{"PhaseOfZeros", frd, "20 80 0\n1000 90 0\n20000 85 0\n",
         {"t: its phase is 0 at every point, so it is taken as none: the minimum phase of its level is used"},
         std::nullopt, false},
    Told{"ImpedanceAsAResponse", frd, "20 30 40\n1000 6 -10\n20000 12 60\n",
         {"t: read as a response, but its median of 12.0 dB looks like an impedance in ohms"},
         Measure::impedance, true},
    Told{"ResponseAsAnImpedanceWithAWrappingPhase", zma, "20 80 170\n1000 90 -170\n20000 85 100\n",
         {"t: read as an impedance, but its median of 85.0 ohms with a phase past \xc2\xb1" "90\xc2\xb0 looks like a "
          "response in dB"}, Measure::sound_pressure, true},
    Told{"ResponseAsAnImpedanceWithAPhaseNear0", zma, "20 80 1\n1000 90 -2\n20000 85 3\n",
         {"t: read as an impedance, but its median of 85.0 ohms with a phase near 0 looks like a response in dB"},
         Measure::sound_pressure, true},
    Told{"ResponseAsAnImpedanceWithoutPhase", zma, "20 80\n1000 90\n20000 85\n",
         {"t: read as an impedance, but its median of 85.0 ohms looks like a response in dB"},
         Measure::sound_pressure, false},
    Told{"ImpedancePhasePast90Degrees", zma, "20 8 10\n1000 6 -120\n20000 12 60\n",
         {"t: line 2: a phase of -120\xc2\xb0, past the \xc2\xb1" "90\xc2\xb0 of any driver's impedance; read as it stands"}, std::nullopt,
         true}));
// clang-format on

struct Spelled {
    const char* field;
    // The same field can be a number under one mark and none under the other: "1.5" is refused
    // where the mark is a comma, and "1,5" where it is a point.
    char mark;
    NumberReading::What what;
    // Rows that expect another outcome carry 0 here, which is not compared.
    double value;  // where what is number
};

// Every spelling on both ways of converting: std::from_chars where the library
// has it, and strtod in the C locale where it does not (the web build's
// library): the same values, whatever locale setlocale chose.
TEST(Number, ReadsTheSameSpellingsByEitherConverterInAnyLocale)
{
    using N = NumberReading;
    // The range ends are tested from both sides. 2.2250738585072014e-308 is the smallest normal
    // double and is read, while 4.9e-324 and 0.0001e-305, which is 1e-309, are subnormal and count
    // as too small. 1.8e308 is just past the largest double.
    const Spelled cases[] = {
        {"1.5", '.', N::number, 1.5},
        {"-2e3", '.', N::number, -2000},
        {"+20", '.', N::number, 20},
        {".5", '.', N::number, 0.5},
        {"5.", '.', N::number, 5},
        {"1E-3", '.', N::number, 0.001},
        {"0.000", '.', N::number, 0},
        {"7,592", ',', N::number, 7.592},
        {"-45,5", ',', N::number, -45.5},
        {"2.2250738585072014e-308", '.', N::number, 2.2250738585072014e-308},
        {"1.7976931348623157e308", '.', N::number, 1.7976931348623157e308},
        {"1.8e308", '.', N::too_large, 0},
        {"1e999", '.', N::too_large, 0},
        {"1e-400", '.', N::too_small, 0},
        {"4.9e-324", '.', N::too_small, 0},
        {"0.0001e-305", '.', N::too_small, 0},
        {"inf", '.', N::not_finite, 0},
        {"-Infinity", '.', N::not_finite, 0},
        {"NaN", '.', N::not_finite, 0},
        {"20Hz", '.', N::with_unit, 0},
        {"8ohm", '.', N::with_unit, 0},
        {"10\xc2\xb0", '.', N::with_unit, 0},
        {"0x10", '.', N::not_a_number, 0},
        {" 1", '.', N::not_a_number, 0},
        {"1 ", '.', N::not_a_number, 0},
        {"1.5", ',', N::not_a_number, 0},
        {"1,5", '.', N::not_a_number, 0},
        {"+-1", '.', N::not_a_number, 0},
        {"-", '.', N::not_a_number, 0},
        {"1.2.3", '.', N::not_a_number, 0},
        {"e5", '.', N::not_a_number, 0},
    };
    // With a German locale strtod expects a comma and would stop at the point of "1.5". Where the
    // system lacks that locale, setlocale returns null and changes nothing, and the cases then run
    // in the locale already set.
    const char* comma_locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const Spelled& c : cases) {
        NumberReading read = read_number(c.field, c.mark);
        EXPECT_EQ(read.what, c.what) << c.field;
        // A wrong outcome has been reported just above, and the value then means nothing, so it is
        // not compared.
        if (c.what != N::number || read.what != N::number)
            continue;
        EXPECT_EQ(read.value, c.value) << c.field;
        // Brings the field into the plain form given to the other converter, without a leading
        // plus and with a point as the mark: "+20" becomes "20" and "7,592" becomes "7.592".
        std::string point = c.field[0] == '+' ? c.field + 1 : c.field;
        std::replace(point.begin(), point.end(), ',', '.');
        // Called directly, so this path is tested even on a library whose std::from_chars converts
        // doubles and which would not need it.
        EXPECT_EQ(decimal_in_c_locale(point), c.value) << c.field << " by strtod";
    }
    // Overflow must come out as NaN. Plain strtod returns infinity for it.
    EXPECT_TRUE(std::isnan(decimal_in_c_locale("1e999")));
    // The locale belongs to the whole process, so leaving the German one set would reach the tests
    // that run afterwards.
    if (comma_locale != nullptr)
        std::setlocale(LC_ALL, "C");
}

// Numbers are read by one multiplication or division where that rounds
// correctly and by the library's converter elsewhere: on either side of each
// bound (2^53 digits, 10^22 either way, trailing zeros that make the digits
// too many), and over a sweep of spellings of every length and place of the
// mark, every value is the one the library's std::from_chars rounds to.
TEST(Number, ReadsEachSpellingToTheNearestDouble)
{
    // 9007199254740992 is 2^53. The next integer has no double of its own and lies halfway between
    // two, so it rounds to the even one, 2^53 again. 10^22 is the largest power of ten that a
    // double holds exactly, hence the pairs with exponents 22 and 23.
    std::vector<std::string> spellings = {"9007199254740992",
                                          "9007199254740993",
                                          "9007199254740993e-5",
                                          "900719925474099.3",
                                          "1e22",
                                          "1e23",
                                          "1e-22",
                                          "1e-23",
                                          "3.3e-22",
                                          "123456789e22",
                                          "0.1",
                                          "0.3",
                                          "20.000",
                                          "1.00000000000000000000000",
                                          "4.35",
                                          "-80.123456789012345",
                                          "0.000000000000000000000000123",
                                          "1e-300",
                                          "17976931348623157e292",
                                          "2.5e-308",
                                          "12345678901234567890",
                                          "1234567890.1234567"};
    std::uint64_t state = 88172645463325252u;  // xorshift: the same spellings on every run
    // The commas run the three steps in order and the last gives the result. The state is captured
    // by reference, so each call moves it on. The seed must not be 0, from which xorshift yields 0
    // forever.
    auto next = [&] { return state ^= state << 13, state ^= state >> 7, state ^= state << 17; };
    for (int i = 0; i < 20000; ++i) {
        // The modulus is 10^19, which still fits in 64 bits, so a spelling starts with at most 19
        // digits, on either side of 2^53.
        std::string digits = std::to_string(next() % 10'000'000'000'000'000'000u);
        // Keeps from one digit up to all of them, so the string is not empty and short numbers
        // turn up as often as long ones.
        digits.resize(1 + next() % digits.size());
        // Runs from 0 to the number of digits inclusive, so spellings such as ".123" and "123."
        // occur, which both converters must take.
        std::size_t mark = next() % (digits.size() + 1);
        std::string spelled = digits.substr(0, mark) + "." + digits.substr(mark);
        // About half the spellings get an exponent from -30 to 30. The cast comes before the
        // subtraction because an unsigned 10 - 30 would wrap to a huge number. With at most 19
        // digits no value leaves the range of a double.
        if (next() % 2)
            spelled += "e" + std::to_string(static_cast<int>(next() % 61) - 30);
        spellings.push_back((next() % 2 ? "-" : "") + spelled);
    }
    for (const std::string& spelled : spellings) {
        double expected = 0;
        // Checks the yardstick itself: a spelling that std::from_chars cannot convert would leave
        // nothing valid to compare with.
        ASSERT_EQ(std::from_chars(spelled.data(), spelled.data() + spelled.size(), expected).ec, std::errc())
            << spelled;
        NumberReading read = read_number(spelled);
        ASSERT_EQ(read.what, NumberReading::number) << spelled;
        // Exact equality, since an error of one unit in the last place is precisely what this test
        // looks for.
        EXPECT_EQ(read.value, expected) << spelled;
        // Stops at the first wrong value, because one fault in the conversion could otherwise
        // print thousands of failures.
        if (read.value != expected)
            break;
    }
}

// Gives a path in a folder for this test program and creates the folder, but not the file. An
// existing folder is no error, and files of an earlier run may still lie there.
std::filesystem::path scratch(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarrowby-measurement-test";
    std::filesystem::create_directories(folder);
    return folder / name;
}

TEST(Measurement, AMissingFileOrAFolderCannotBeRead)
{
    std::string missing = scratch("missing.zma").string();
    // Makes sure that the file is absent. Removing a file that does not exist returns false and
    // does not throw.
    std::filesystem::remove(missing);
    try {
        read_measurement(missing, zma);
        ADD_FAILURE();
    } catch (const MeasurementError& error) {
        // The reason after the name is the system's own text for the error, in its POSIX wording.
        EXPECT_EQ(std::string(error.what()), missing + ": cannot be read: No such file or directory");
    }
    // Joining an empty name adds a trailing separator, and parent_path() takes it off again, which
    // leaves the folder itself.
    std::string folder = scratch("").parent_path().string();
    // Checks the type alone, because a folder can fail on opening or on reading, with a reason
    // that depends on the system.
    EXPECT_THROW(read_measurement(folder, frd), MeasurementError);
}

// Four files of 2,000 lines, as a measuring program writes them: 10 Hz to 40 kHz.
TEST(Measurement, ReadsFourFilesOfTwoThousandLines)
{
    for (int file = 0; file < 4; ++file) {
        // Even files are responses and odd ones impedances, so both kinds are read twice, with
        // different values.
        Measure kind = file % 2 ? zma : frd;
        std::filesystem::path path = scratch("large" + std::to_string(file) + (file % 2 ? ".zma" : ".frd"));
        {
            // Binary mode keeps each "\r\n" as written. The stream is local to the inner block,
            // whose end flushes and closes the file before it is read back.
            std::ofstream out(path, std::ios::binary);
            out << "Freq(Hz)\tMagnitude\tPhase(deg)\r\n";
            // 1,999 lines of data and the header make the 2,000 lines.
            for (int i = 0; i < 1999; ++i) {
                // Evenly spaced on a logarithmic scale, from 10 Hz at i = 0 to 10 * 4000 Hz at i =
                // 1998. Neighbours differ by about 0.4 percent, so the six digits that the stream
                // prints keep them distinct and no point is dropped as a repeat.
                double f = 10 * std::pow(4000.0, i / 1998.0);
                out << f << '\t' << (kind == zma ? 6 + file + i / 1000.0 : 80 + file) << '\t' << i % 360 - 180
                    << "\r\n";
            }
        }
        Measurement m = read_measurement(path.string(), kind);
        // Stops this test if points are missing, since the last phase is read by index below.
        ASSERT_EQ(m.hz.size(), 1999u) << path;
        EXPECT_NEAR(m.hz.back(), 40000, 0.01);
        // The first line has i = 0, so the magnitude is a whole number that survives printing
        // exactly: 7 or 9 ohms, 80 or 82 dB.
        EXPECT_EQ(m.magnitude[0], kind == zma ? 6 + file : 80 + file);
        // 1998 is five turns of 360 and 198 more, so the last phase is 18 degrees.
        EXPECT_EQ(m.phase_deg[1998], 1998 % 360 - 180);
    }
}

// Between points, log magnitude and unwrapped phase are linear in log
// frequency: halfway between 100 and 400 Hz (at 200 Hz) an impedance of 4 and
// 16 ohms is 8 ohms; phases of 170 and -170 degrees (a wrap) meet at 180.
TEST(MeasuredCurve, InterpolatesLogMagnitudeAndUnwrappedPhaseOnLogFrequency)
{
    MeasuredCurve z(parse_measurement("100 4 170\n400 16 -170\n", "z.zma", zma));
    std::complex<double> at = z.at(200);
    EXPECT_NEAR(std::abs(at), 8, 1e-12);
    // The absolute value, because a half turn may come out as +pi or -pi through rounding. Without
    // unwrapping, the mean of 170 and -170 would be 0.
    EXPECT_NEAR(std::abs(std::arg(at)), std::numbers::pi, 1e-9);
    EXPECT_NEAR(std::abs(z.at(100)), 4, 1e-12);
    EXPECT_NEAR(std::abs(z.at(50)), 4, 1e-12);  // outside, the nearer end
    MeasuredCurve r(parse_measurement("100 80 0\n1000 100 0\n", "r.frd", frd));
    // The square root of 100 * 1000 is about 316 Hz, half a decade up, where a line from 80 to 100
    // dB passes 90. The curve gives a response as a linear factor, so the test turns it back into
    // dB.
    EXPECT_NEAR(20 * std::log10(std::abs(r.at(std::sqrt(1e5)))), 90, 1e-9);
    // Both end frequencies count as covered. Outside them at() still answers with the nearer end,
    // so covers() is how a caller tells measured from extended values.
    EXPECT_TRUE(r.covers(100) && r.covers(1000) && !r.covers(99.9));
}
}

}  // namespace tarrowby
