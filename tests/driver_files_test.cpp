// --zma and --frd through the real binary: what they print, and every usage
// error and refused file as one line on standard error with status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarrowby {

namespace {
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::filesystem::path folder()
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarrowby-driver-files-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
}

std::string read_all(FILE* file)
{
    std::string text;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, got);
    return text;
}

// Runs tarrowby in the test's folder, where the files below are.
Outcome run(const std::string& arguments)
{
    std::filesystem::path err = folder() / "stderr.txt";
    std::string command =
        "cd '" + folder().string() + "' && " + TARROWBY_BINARY + " " + arguments + " 2>'" + err.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome outcome{0, read_all(pipe), ""};
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    FILE* errors = std::fopen(err.string().c_str(), "r");
    outcome.err = read_all(errors);
    std::fclose(errors);
    return outcome;
}

class DriverFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An impedance of 4 ohms at 1 kHz and 16 ohms at 4 kHz is 8 ohms at 2 kHz on the log axis.
        std::ofstream(folder() / "tweeter.zma") << "Freq Ohms Phase\n1000 4 0\n4000 16 0\n";
        std::ofstream(folder() / "flat.frd") << "10 90\n1000 90\n40000 90\n";
        std::ofstream(folder() / "bad.frd") << "* level\n20 90\n1000 nan\n";
        std::ofstream(folder() / "low.frd") << "10 90\n30 90\n";
        std::ofstream(folder() / "eight.zma") << "10 8 0\n1000 8 0\n40000 8 0\n";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }
};

TEST_F(DriverFiles, ImpedanceFileNarrowsTheRangeAndSaysWhatItChanged)
{
    Outcome result = run("--response --zma tweeter=tweeter.zma 3 2000 6 8");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("\nrange: 1.00 kHz - 4.00 kHz, where every file has data\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\ntweeter: 6.0 ohms typed, 8.0 ohms measured at 2.00 kHz\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\namplifier load: lowest "), std::string::npos);

    nlohmann::json json = nlohmann::json::parse(run("--response --json --zma tweeter=tweeter.zma 3 2000 6 8").out);
    EXPECT_EQ(json["range_hz"], nlohmann::json::array({1000.0, 4000.0}));
    EXPECT_DOUBLE_EQ(json["frequencies"].front().get<double>(), 20 * std::exp2(136 / 24.0));  // 1.02 kHz, past 1 kHz
    EXPECT_EQ(json["summary"]["tweeter"]["typed_ohms"], 6.0);
    EXPECT_NEAR(json["summary"]["tweeter"]["measured_ohms"][0]["ohms"].get<double>(), 8, 1e-9);
}

TEST_F(DriverFiles, ResponseFilesGiveCurvesInDecibelsSpl)
{
    Outcome result = run("--response --frd tweeter=flat.frd --frd=woofer=flat.frd 3 2500 8 8");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("dB SPL  second order Linkwitz-Riley two-way\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\n  90 ┤"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n  tweeter 89."), std::string::npos) << result.out;
    nlohmann::json json =
        nlohmann::json::parse(run("--response --json --frd tweeter=flat.frd --frd woofer=flat.frd 3 2500 8 8").out);
    EXPECT_TRUE(json["curves"][0].contains("db_spl"));
    EXPECT_EQ(json["range_hz"], nlohmann::json::array({20.0, 20000.0}));

    std::string csv = run("--response --csv --frd tweeter=flat.frd 3 2500 8 8").out;
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "frequency_hz,tweeter_db_spl,tweeter_phase_deg,woofer_db_spl,"
                                             "woofer_phase_deg,sum_db_spl,sum_phase_deg");
    EXPECT_NE(run("--response --svg --frd tweeter=flat.frd 3 2500 8 8").out.find(">dB SPL</text>"), std::string::npos);
}

// A measured impedance of a flat 8 ohms is the woofer's nominal 8 ohms: its coil
// resistances and tolerance bands are those of the resistor.
TEST_F(DriverFiles, ImpedanceFileTakesCoilResistanceAndToleranceAsTheResistorDoes)
{
    const std::string real = "--response --json --dcr-per-mh=0.3 --tolerance=5 --trials=50 ";
    nlohmann::json nominal = nlohmann::json::parse(run(real + "3 2500 6 8").out);
    nlohmann::json measured = nlohmann::json::parse(run(real + "--zma woofer=eight.zma 3 2500 6 8").out);
    ASSERT_TRUE(measured.contains("tolerance")) << measured.dump().substr(0, 200);
    auto expect_same = [](const nlohmann::json& a, const nlohmann::json& b, const std::string& what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i].get<double>(), b[i].get<double>(), 1e-9) << what << " " << i;
    };
    for (std::size_t c = 0; c < nominal["curves"].size(); ++c)
        expect_same(measured["curves"][c]["db"], nominal["curves"][c]["db"], nominal["curves"][c]["name"]);
    for (std::size_t b = 0; b < nominal["tolerance"]["curves"].size(); ++b) {
        expect_same(measured["tolerance"]["curves"][b]["p5_db"], nominal["tolerance"]["curves"][b]["p5_db"], "p5");
        expect_same(measured["tolerance"]["curves"][b]["p95_db"], nominal["tolerance"]["curves"][b]["p95_db"], "p95");
    }
    EXPECT_NEAR(measured["summary"]["woofer"]["coil_resistance"]["loss_db"].get<double>(),
                nominal["summary"]["woofer"]["coil_resistance"]["loss_db"].get<double>(), 1e-9);
}

struct Refused {
    const char* arguments;
    const char* message;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.arguments; }

class RefusedArguments : public DriverFiles, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedArguments, PrintOneLineOnStandardErrorAndExitWithTwo)
{
    Outcome result = run(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("tarrowby: ") + GetParam().message + "\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandLine, RefusedArguments, ::testing::Values(
    Refused{"--zma tweeter=tweeter.zma 3 2500 6 8", "--zma goes with --response"},
    Refused{"--json --frd woofer=flat.frd 3 2500 6 8", "--frd goes with --response"},
    Refused{"--list --frd woofer=flat.frd", "--frd goes with --response"},
    Refused{"--spice --zma tweeter=tweeter.zma 3 2500 6 8",
            "a netlist holds resistive drivers only: --zma goes with --response"},
    Refused{"--response --zma tweeter.zma 3 2500 6 8", "--zma takes ROLE=FILE, got \"tweeter.zma\""},
    Refused{"--response --frd =flat.frd 3 2500 6 8", "--frd takes ROLE=FILE, got \"=flat.frd\""},
    Refused{"--response --frd woofer= 3 2500 6 8", "--frd takes ROLE=FILE, got \"woofer=\""},
    Refused{"--response --zma midrange=tweeter.zma 3 2500 6 8",
            "--zma ROLE for design 3 is tweeter or woofer, got \"midrange\""},
    Refused{"--response --frd tweeter=flat.frd i 0.7 6.3", "--frd ROLE for design I is driver, got \"tweeter\""},
    Refused{"--response --zma driver=tweeter.zma 8 350 6 8 4",
            "--zma ROLE for design 8 is tweeter, midrange or woofer, got \"driver\""},
    Refused{"--response --frd bass=flat.frd 8 350 6 8 4",
            "--frd ROLE for design 8 is tweeter, midrange or woofer, got \"bass\""},
    Refused{"--response --frd Woofer=flat.frd 3 2500 6 8", "--frd ROLE for design 3 is tweeter or woofer, got \"Woofer\""},
    Refused{"--response --frd woofer=flat.frd --frd woofer=flat.frd 3 2500 6 8", "--frd gives the woofer twice"},
    Refused{"--response --frd woofer=missing.frd 3 2500 6 8",
            "missing.frd: cannot be read: No such file or directory"},
    Refused{"--response --frd woofer=bad.frd 3 2500 6 8", "bad.frd: line 3: \"nan\" is not a finite number"},
    Refused{"--response --zma tweeter=tweeter.zma --frd woofer=low.frd 3 2500 6 8",
            "the files given have no range in common within 20 Hz to 20 kHz"}));
// clang-format on
}

}  // namespace tarrowby
