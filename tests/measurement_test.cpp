// Reading .frd and .zma files: every way measuring programs write them reads
// to the same points, and every fault is refused with the file, the line and
// what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "drivers/measured.h"
#include "drivers/measurement.h"

namespace tarrowby {

namespace {
// The points every variant below spells.
const std::vector<double> hz = {20, 1000, 20000};
const std::vector<double> level = {85.5, 90, 80.25};
const std::vector<double> phase = {10, -45.5, 170};

struct Variant {
    const char* name;
    const char* text;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class FormatVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(FormatVariant, ReadsToTheSamePoints)
{
    Measurement m = parse_measurement(GetParam().text, "driver.frd", Measure::sound_pressure);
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
    Variant{"SignsAndExponents", "2e1 +85.5 1E1\n1.0e3 9.0e+1 -4.55e1\n+20000 80.25 +170\n"}));
// clang-format on

TEST(Measurement, WithoutAPhaseColumnThePhaseIsEmpty)
{
    Measurement m = parse_measurement("f, ohms\n20 6.1\n1000 7.5\n", "w.zma", Measure::impedance);
    EXPECT_EQ(m.hz, (std::vector<double>{20, 1000}));
    EXPECT_EQ(m.magnitude, (std::vector<double>{6.1, 7.5}));
    EXPECT_TRUE(m.phase_deg.empty());
}

struct Refusal {
    const char* name;
    Measure kind;
    const char* text;
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedFile : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, NamesTheFileTheLineAndTheFault)
{
    const Refusal& r = GetParam();
    const char* file = r.kind == Measure::sound_pressure ? "t.frd" : "t.zma";
    try {
        parse_measurement(r.text, file, r.kind);
        ADD_FAILURE() << "read without a refusal";
    } catch (const MeasurementError& error) {
        EXPECT_EQ(std::string(error.what()), r.message);
    }
}

constexpr Measure frd = Measure::sound_pressure;
constexpr Measure zma = Measure::impedance;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Measurement, RefusedFile, ::testing::Values(
    Refusal{"WordAfterTheData", frd, "20 85 0\n1000 90 0\nend of data\n", "t.frd: line 3: \"end\" is not a number"},
    Refusal{"WordInALevel", frd, "20 85 0\n1000 loud 0\n", "t.frd: line 2: \"loud\" is not a number"},
    Refusal{"WordInAPhase", frd, "# x\n20 85 0\n1000 90 -\n", "t.frd: line 3: \"-\" is not a number"},
    Refusal{"NotANumber", frd, "20 85 0\n1000 nan 0\n", "t.frd: line 2: \"nan\" is not a finite number"},
    Refusal{"Infinity", zma, "20 8 0\n1000 inf 0\n", "t.zma: line 2: \"inf\" is not a finite number"},
    Refusal{"HugeNumber", frd, "20 85 0\n1e999 90 0\n", "t.frd: line 2: \"1e999\" is not a finite number"},
    Refusal{"HeaderAfterTheData", frd, "20 85\nFreq SPL\n", "t.frd: line 2: \"Freq\" is not a number"},
    Refusal{"ZeroFrequency", frd, "0 85\n20 85\n", "t.frd: line 1: the frequency must be above 0 Hz, got 0"},
    Refusal{"NegativeFrequency", frd, "-20 85\n20 85\n", "t.frd: line 1: the frequency must be above 0 Hz, got -20"},
    Refusal{"FallingFrequency", frd, "20 85\n1000 90\n500 90\n",
            "t.frd: line 3: the frequency 500 Hz is not above the previous one, 1000 Hz"},
    Refusal{"ZeroImpedance", zma, "20 6\n1000 0\n", "t.zma: line 2: the impedance must be above 0 ohms, got 0"},
    Refusal{"NegativeImpedance", zma, "20 -6 0\n1000 6 0\n",
            "t.zma: line 1: the impedance must be above 0 ohms, got -6"},
    Refusal{"OnlyAFrequency", zma, "20 6\n1000\n",
            "t.zma: line 2: a frequency and an impedance are needed, got only \"1000\""},
    Refusal{"PhaseMissingOnALine", frd, "20 85 0\n1000 90\n",
            "t.frd: line 2: no phase, where the first line of data has one"},
    Refusal{"PhaseOnlyOnALaterLine", frd, "20 85\n1000 90 0\n",
            "t.frd: line 2: a phase, where the first line of data has none"},
    Refusal{"Empty", frd, "", "t.frd: fewer than two points of data"},
    Refusal{"OnlyAHeader", zma, "Freq Ohms Phase\r\n", "t.zma: fewer than two points of data"},
    Refusal{"OnePoint", frd, "20 85\n20 86\n", "t.frd: fewer than two points of data"},
    Refusal{"NothingAudible", zma, "1 6\n19.9 7\n20001 8\n", "t.zma: no point between 20 Hz and 20 kHz"}));
// clang-format on

std::filesystem::path scratch(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarrowby-measurement-test";
    std::filesystem::create_directories(folder);
    return folder / name;
}

TEST(Measurement, AMissingFileOrAFolderCannotBeRead)
{
    std::string missing = scratch("missing.zma").string();
    std::filesystem::remove(missing);
    try {
        read_measurement(missing, zma);
        ADD_FAILURE();
    } catch (const MeasurementError& error) {
        EXPECT_EQ(std::string(error.what()), missing + ": cannot be read: No such file or directory");
    }
    std::string folder = scratch("").parent_path().string();
    EXPECT_THROW(read_measurement(folder, frd), MeasurementError);
}

// Four files of 2,000 lines, as a measuring program writes them: 10 Hz to 40 kHz.
TEST(Measurement, ReadsFourFilesOfTwoThousandLines)
{
    for (int file = 0; file < 4; ++file) {
        Measure kind = file % 2 ? zma : frd;
        std::filesystem::path path = scratch("large" + std::to_string(file) + (file % 2 ? ".zma" : ".frd"));
        {
            std::ofstream out(path, std::ios::binary);
            out << "Freq(Hz)\tMagnitude\tPhase(deg)\r\n";
            for (int i = 0; i < 1999; ++i) {
                double f = 10 * std::pow(4000.0, i / 1998.0);
                out << f << '\t' << (kind == zma ? 6 + file + i / 1000.0 : 80 + file) << '\t' << i % 360 - 180
                    << "\r\n";
            }
        }
        Measurement m = read_measurement(path.string(), kind);
        ASSERT_EQ(m.hz.size(), 1999u) << path;
        EXPECT_NEAR(m.hz.back(), 40000, 0.01);
        EXPECT_EQ(m.magnitude[0], kind == zma ? 6 + file : 80 + file);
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
    EXPECT_NEAR(std::abs(std::arg(at)), std::numbers::pi, 1e-9);
    EXPECT_NEAR(std::abs(z.at(100)), 4, 1e-12);
    EXPECT_NEAR(std::abs(z.at(50)), 4, 1e-12);  // outside, the nearer end
    MeasuredCurve r(parse_measurement("100 80 0\n1000 100 0\n", "r.frd", frd));
    EXPECT_NEAR(20 * std::log10(std::abs(r.at(std::sqrt(1e5)))), 90, 1e-9);
    EXPECT_TRUE(r.covers(100) && r.covers(1000) && !r.covers(99.9));
}
}

}  // namespace tarrowby
