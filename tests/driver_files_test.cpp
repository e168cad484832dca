// --zma and --frd through the real binary: what they print, and every usage
// error and refused file as one line on standard error with status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace tarrowby {

namespace {
// Runs the built tarrowby through a shell in a folder of the test's own and checks its exit
// status, standard output and standard error. The fixture writes small measurement files there,
// which the commands name by relative path, and removes the folder afterwards. run() collects what
// a run prints, while run_bounded() drops standard output and measures time and peak memory, for
// input that may not end. Two parameterized suites share the fixture, one for refused arguments
// and one for endless streams; the tests after them cover named pipes, stalled writers and files
// in unusual forms.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The process id keeps test processes that run side by side out of each other's folder. Each call
// makes the folder if it is not there, so no caller depends on another having run first.
std::filesystem::path folder()
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarrowby-driver-files-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
}

// Appends by count, so null bytes in the output are kept. The file stays open: closing it is the
// caller's part, with pclose or fclose as it was opened.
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
    // popen gives one pipe, which carries standard output, so standard error goes through a file.
    // Its name is the same for every run, so two calls must not overlap.
    std::filesystem::path err = folder() / "stderr.txt";
    std::string command =
        "cd '" + folder().string() + "' && " + TARROWBY_BINARY + " " + arguments + " 2>'" + err.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // The output is read to its end before pclose, which closes the pipe and would cut off
    // whatever was still to come. The 0 only holds the place of the status set below.
    Outcome outcome{0, read_all(pipe), ""};
    int status = pclose(pipe);
    // The exit code of the shell, which passes on that of its last command; -1 if a signal ended
    // the shell.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Opened only after pclose has waited for the shell, so that the messages are complete.
    FILE* errors = std::fopen(err.string().c_str(), "r");
    outcome.err = read_all(errors);
    std::fclose(errors);
    return outcome;
}

// GoogleTest runs the setup and teardown once for each suite, and the suites derived from this one
// inherit them, so each finds the folder freshly written.
class DriverFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An impedance of 4 ohms at 1 kHz and 16 ohms at 4 kHz is 8 ohms at 2 kHz on the log axis.
        std::ofstream(folder() / "tweeter.zma") << "Freq Ohms Phase\n1000 4 10\n4000 16 -10\n";
        // Wider than 20 Hz to 20 kHz on both sides, so this file does not narrow the range of a
        // response.
        std::ofstream(folder() / "flat.frd") << "10 90\n1000 90\n40000 90\n";
        std::ofstream(folder() / "bad.frd") << "* level\n20 90\n1000 nan\n";
        // Ends at 30 Hz, far below the 1 kHz where tweeter.zma begins, so the two have no
        // frequency in common.
        std::ofstream(folder() / "low.frd") << "10 90\n30 90\n";
        // The same 8 ohms at every frequency with no phase: what a resistor of 8 ohms would
        // measure.
        std::ofstream(folder() / "eight.zma") << "10 8 0\n1000 8 0\n40000 8 0\n";
        std::ofstream(folder() / "units.zma") << "Freq Ohms\n20Hz 8ohm\n20kHz 9ohm\n";
        std::ofstream(folder() / "loud.frd") << "20 80\n20000 6500\n";
        // Below the smallest normal double, about 2.2e-308, yet not zero: a number that can be
        // read but is refused as too small.
        std::ofstream(folder() / "tiny.zma") << "20 8\n20000 1e-310\n";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }
};

TEST_F(DriverFiles, ImpedanceFileNarrowsTheRangeAndSaysWhatItChanged)
{
    // The file has data from 1 kHz to 4 kHz only, and the range of the whole response shrinks to
    // that.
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
    // The frequencies go up from 20 Hz in 24 steps to the octave. Step 135 would be 987 Hz, below
    // the file's first point, so the first one kept is step 136.
    EXPECT_DOUBLE_EQ(json["frequencies"].front().get<double>(), 20 * std::exp2(136 / 24.0));  // 1.02 kHz, past 1 kHz
    EXPECT_EQ(json["summary"]["tweeter"]["typed_ohms"], 6.0);
    // 2 kHz lies halfway between 1 and 4 kHz on a logarithmic axis, and the value there is the
    // geometric mean, sqrt(4 * 16) = 8; a plain mean would give 10.
    EXPECT_NEAR(json["summary"]["tweeter"]["measured_ohms"][0]["ohms"].get<double>(), 8, 1e-9);
}

TEST_F(DriverFiles, ResponseFilesGiveCurvesInDecibelsSpl)
{
    // Gives the flag once with a space and once with an equals sign, so both spellings are covered
    // by one run.
    Outcome result = run("--response --frd tweeter=flat.frd --frd=woofer=flat.frd 3 2500 8 8");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("dB SPL  second order Linkwitz-Riley two-way\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\n  90 ┤"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n  tweeter 89."), std::string::npos) << result.out;
    nlohmann::json json =
        nlohmann::json::parse(run("--response --json --frd tweeter=flat.frd --frd woofer=flat.frd 3 2500 8 8").out);
    EXPECT_TRUE(json["curves"][0].contains("db_spl"));
    // The files reach from 10 Hz to 40 kHz, but the range stays within 20 Hz to 20 kHz.
    EXPECT_EQ(json["range_hz"], nlohmann::json::array({20.0, 20000.0}));

    // A file for the tweeter alone is enough to put every curve in dB SPL, the woofer's and the
    // sum's included.
    std::string csv = run("--response --csv --frd tweeter=flat.frd 3 2500 8 8").out;
    // Lines end in CR LF, so the text up to the first CR is the header.
    EXPECT_EQ(csv.substr(0, csv.find('\r')),
              "frequency_hz,tweeter_db_spl,tweeter_phase_deg,woofer_db_spl,"
              "woofer_phase_deg,sum_db_spl,sum_phase_deg,amplifier_load_ohms,amplifier_load_phase_deg");
    EXPECT_NE(run("--response --svg --frd tweeter=flat.frd 3 2500 8 8").out.find(">dB SPL</text>"), std::string::npos);
}

// A measured impedance of a flat 8 ohms is the woofer's nominal 8 ohms: its coil
// resistances and tolerance bands are those of the resistor.
TEST_F(DriverFiles, ImpedanceFileTakesCoilResistanceAndToleranceAsTheResistorDoes)
{
    // The bands can agree to 1e-9 only if the 50 trials draw the same part values in both runs, so
    // the draws must repeat from run to run.
    const std::string real = "--response --json --dcr-per-mh=0.3 --tolerance=5 --trials=50 ";
    nlohmann::json nominal = nlohmann::json::parse(run(real + "3 2500 6 8").out);
    nlohmann::json measured = nlohmann::json::parse(run(real + "--zma woofer=eight.zma 3 2500 6 8").out);
    ASSERT_TRUE(measured.contains("tolerance")) << measured.dump().substr(0, 200);
    // On a difference in size ASSERT_EQ leaves the lambda alone, not the test; it keeps the loop
    // below within both arrays.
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

// The message is what stands between "tarrowby: " and the line end, both of which the test adds.
// The arguments go to the shell as written, so a case may use quotes and $(...).
struct Refused {
    const char* arguments;
    const char* message;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.arguments; }

// WithParamInterface adds GetParam to a fixture that already derives from Test; TestWithParam
// would bring in Test a second time.
class RefusedArguments : public DriverFiles, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedArguments, PrintOneLineOnStandardErrorAndExitWithTwo)
{
    Outcome result = run(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Compared whole, so a second line or any further word on standard error fails the case.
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
    Refused{"--response --zma woofer=units.zma 3 2500 6 8",
            "units.zma: line 2: \"20Hz\" is a number with a unit; give numbers alone"},
    Refused{"--response --frd woofer=loud.frd 3 2500 6 8",
            "loud.frd: line 2: the level must be within \xc2\xb1" "300 dB, got 6500"},
    Refused{"--response --zma driver=tiny.zma i 0.7 6.3",
            "tiny.zma: line 2: \"1e-310\" is too small a number, nearer 0 than any measurement"},
    Refused{"--response --zma \"woofer=$(printf 'x\\033[2J\\033]0;t\\007.zma')\" 3 2500 6 8",
            "x\\x1b[2J\\x1b]0;t\\x07.zma: cannot be read: No such file or directory"},
    Refused{"--response --zma \"$(printf '\\033[2J=x.zma')\" 3 2500 6 8",
            "--zma ROLE for design 3 is tweeter or woofer, got \"\\x1b[2J\""},
    Refused{"--response --zma tweeter=tweeter.zma --frd woofer=low.frd 3 2500 6 8",
            "the files given have no range in common within 20 Hz to 20 kHz"}));
// clang-format on

// What an endless stream costs before it is refused: the run's time and the
// peak memory of the binary, its status and its standard error.
struct Bounded {
    int status;
    std::string err;
    // Wall-clock time, the start of the shell included.
    double seconds;
    // ru_maxrss as Linux gives it, in KiB: the largest single process among the child and those it
    // waited for, not their sum.
    long peak_kib;
};

// Forks and runs the command under timeout, which ends a run that hangs after 60 seconds with
// status 124, so the test fails where it would otherwise wait without end.
Bounded run_bounded(const std::string& arguments)
{
    std::filesystem::path err = folder() / "bounded-stderr.txt";
    std::string command = "cd '" + folder().string() + "' && exec timeout 60 " + TARROWBY_BINARY + " " + arguments +
                          " >/dev/null 2>'" + err.string() + "'";
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        // Needs bash, not sh, because some cases feed the program through <(...). The cast gives
        // the variadic call a real null pointer to end its list.
        execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output copied
        // from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Gives the usage of this child alone; getrusage for all children would carry over the peak of
    // an earlier, larger run.
    wait4(child, &status, 0, &usage);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::ifstream errors(err);
    std::string text((std::istreambuf_iterator<char>(errors)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text, took.count(), usage.ru_maxrss};
}

struct Endless {
    const char* name;
    const char* arguments;
    // Null where the text cannot be known beforehand, as with random bytes; the test then checks
    // only its fixed parts.
    const char* message;
};

void PrintTo(const Endless& e, std::ostream* os) { *os << e.name; }

class EndlessStream : public DriverFiles, public ::testing::WithParamInterface<Endless> {};

// Refused within seconds in the memory of a line: a stream that never ends
// would otherwise be read until memory runs out. (The sanitizers' shadow
// memory rules out a limit of address space: the peak is measured instead.
// A stream of lines is refused at its millionth, which the sanitizers' build
// takes some seconds to reach; a release build, half a second.)
TEST_P(EndlessStream, IsRefusedWithinSecondsAtFlatMemory)
{
    Bounded run = run_bounded(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    if (GetParam().message)
        EXPECT_EQ(run.err, std::string("tarrowby: ") + GetParam().message + "\n");
    else  // which byte comes first is chance
        EXPECT_TRUE(run.err.starts_with("tarrowby: /dev/urandom: line ") &&
                    run.err.find(": binary data (a byte 0x") != std::string::npos)
            << run.err;
    // Half of the 60 seconds timeout allows, so a run that had to be ended from outside fails here
    // as well.
    EXPECT_LT(run.seconds, 30);
    EXPECT_LT(run.peak_kib, 200 * 1024);
    // Printed on success too, so that a slow creep towards the limits can be seen in the log.
    std::printf("%s: %.2f s, peak %ld KiB\n", GetParam().name, run.seconds, run.peak_kib);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DriverFiles, EndlessStream, ::testing::Values(
    Endless{"Zeros", "--response --zma woofer=/dev/zero 3 2500 6 8",
            "/dev/zero: line 1: binary data (a byte 0x00), not text"},
    Endless{"RandomBytes", "--response --frd woofer=/dev/urandom 3 2500 6 8", nullptr},
    Endless{"DigitsWithoutALineEnd", "--response --frd woofer=<(yes 1 | tr -d '\\n') 3 2500 6 8",
            "/dev/fd/63: line 1: longer than 64 KiB, which no line of a measurement is"},
    Endless{"OnePointRepeated", "--response --zma woofer=<(yes '20 8 0') 3 2500 6 8",
            "/dev/fd/63: line 1000001: more than 1000000 points, which no measurement has"},
    Endless{"BlankLines", "--response --zma woofer=<(yes '') 3 2500 6 8",
            "/dev/fd/63: line 1000001: more than 1000000 lines without data (blank, comments or headers), "
            "which no measurement has"},
    Endless{"CommentsAmongPoints", "--response --zma woofer=<(echo 20 8 0; yes '# more') 3 2500 6 8",
            "/dev/fd/63: line 1000002: more than 1000000 lines without data (blank, comments or headers), "
            "which no measurement has"}));
// clang-format on

TEST_F(DriverFiles, ANamedPipeIsReadAsAFileOnceWrittenAndRefusedWithoutAWriter)
{
    std::filesystem::path pipe = folder() / "pipe.zma";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The same data read from a plain file, as the reference for what the pipe must give.
    Outcome direct = run("--response --zma woofer=eight.zma 3 2500 6 8");
    // run() passes its arguments to the shell unquoted, so they can carry more commands. The "&"
    // puts the "cd" into the background along with the program, so cat stays in the folder the
    // test was started from and needs full paths.
    Outcome piped = run("--response --zma woofer=pipe.zma 3 2500 6 8 & cat '" + (folder() / "eight.zma").string() +
                        "' > '" + pipe.string() + "'; wait");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, direct.out);
    // The pipe now has no writer, and opening it in the plain blocking way would wait for one
    // without end; the run must give up by itself.
    Bounded lonely = run_bounded("--response --zma woofer=pipe.zma 3 2500 6 8");
    EXPECT_EQ(lonely.status, 2);
    EXPECT_EQ(lonely.err, "tarrowby: pipe.zma: a named pipe that no program writes to\n");
    EXPECT_LT(lonely.seconds, 10);
    std::filesystem::remove(pipe);
}

// A writer that sends some lines and then stops, through a named pipe or
// standard input, ends the run as one that never wrote; a writer that stops
// for less than the wait is waited for.
TEST_F(DriverFiles, AWriterThatStallsAfterSomeBytesEndsTheRead)
{
    for (const char* name : {"stalled.zma", "paused.zma", "stalled.cir"})
        ASSERT_EQ(mkfifo((folder() / name).c_str(), 0600), 0);
    // The program's standard error, its status and how long it took, its
    // writer left to finish in the background.
    auto fed = [&](const std::string& arguments, const std::string& writer) {
        std::filesystem::path err = folder() / "stalled-stderr.txt";
        // The writer runs in the background and the program in the foreground, so the status is
        // the program's, and bash ends with it even if the writer still sleeps.
        std::string command = "cd '" + folder().string() + "' && { " + writer + " & } && " + TARROWBY_BINARY + " " +
                              arguments + " >/dev/null 2>'" + err.string() + "'";
        auto start = std::chrono::steady_clock::now();
        // std::system calls sh, so bash is started by name. The command stands within double
        // quotes there: a writer may use single quotes, but double quotes would end it early.
        int status = std::system(("bash -c \"" + command + "\"").c_str());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::tuple{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text, seconds};
    };
    // The writer sends one point and sleeps for 4 seconds, longer than the 2 the program waits, so
    // the read is ended by the silence and not by the pipe closing.
    auto [status, err, seconds] =
        fed("--response --zma woofer=stalled.zma 3 2500 6 8", "{ echo 20 8 0; sleep 4; } > stalled.zma");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "tarrowby: stalled.zma: a named pipe whose writer sent nothing for 2 seconds\n");
    EXPECT_LT(seconds, 5);
    // A pause of 1 second is within the wait of 2, so the second point still arrives and the file
    // spans 20 Hz to 20 kHz.
    std::tie(status, err, seconds) =
        fed("--response --zma woofer=paused.zma 3 2500 6 8", "{ echo 20 8 0; sleep 1; echo 20000 8 0; } > paused.zma");
    EXPECT_EQ(status, 0) << err;
    // Four backslashes in this source are two in the string, one after sh has read its double
    // quotes, and printf then turns that "\n" into a line end.
    std::tie(status, err, seconds) =
        fed("--response --netlist - < stalled.cir", "{ printf 't\\\\nV1 in 0 AC 1\\\\n'; sleep 4; } > stalled.cir");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "tarrowby: standard input: its writer sent nothing for 2 seconds\n");
    EXPECT_LT(seconds, 5);
    for (const char* name : {"stalled.zma", "paused.zma", "stalled.cir"})
        std::filesystem::remove(folder() / name);
}

// One line on standard error, the run going on with status 0: the file is
// read as given, but its values say it is the other kind.
TEST_F(DriverFiles, AFileOfTheOtherKindIsTakenWithAWarningNamingItsFlag)
{
    // A full path, since run() changes into the test's folder first; the warnings repeat the path
    // as it was given.
    std::string examples = std::string(TARROWBY_SOURCE_DIR) + "/doc/examples/";
    Outcome response_as_impedance = run("--response --zma woofer=" + examples + "woofer.frd 3 2500 6 8");
    EXPECT_EQ(response_as_impedance.status, 0);
    EXPECT_EQ(response_as_impedance.err, "tarrowby: " + examples +
                                             "woofer.frd: read as an impedance, but its median of 84.0 ohms looks "
                                             "like a response in dB, for --frd\n");
    Outcome impedance_as_response = run("--response --frd woofer=" + examples + "woofer.zma 3 2500 6 8");
    EXPECT_EQ(impedance_as_response.status, 0);
    EXPECT_EQ(impedance_as_response.err, "tarrowby: " + examples +
                                             "woofer.zma: read as a response, but its median of 12.7 dB looks like "
                                             "an impedance in ohms, for --zma\n");
}

// The example woofer's files with decimal commas between semicolons, falling,
// with a phase of zeros and with CR line ends read as the files themselves,
// without a phase column, do.
TEST_F(DriverFiles, FilesWrittenOtherWaysGiveTheSameResponse)
{
    std::string examples = std::string(TARROWBY_SOURCE_DIR) + "/doc/examples/";
    std::ifstream in(examples + "woofer.frd");
    std::string line, commas, falling_zeros;
    std::vector<std::string> points;
    while (std::getline(in, line)) {
        // Keeps only the lines that begin with a digit, which drops headings, comments and blank
        // lines; the new files are built from the points alone.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::string semicolons = line;
        // Points turn to commas and spaces to semicolons, so a line such as "100 84.5" becomes
        // "100;84,5".
        std::replace(semicolons.begin(), semicolons.end(), '.', ',');
        std::replace(semicolons.begin(), semicolons.end(), ' ', ';');
        commas += semicolons + "\n";
        // Inserting at the front turns the order round, so the frequencies fall. The " 0" is the
        // phase column, and the CR with no LF after it is the only line end the file has.
        points.insert(points.begin(), line + " 0\r");
    }
    for (const std::string& point : points)
        falling_zeros += point;
    // Begins with a line of words, which the reader has to pass over before the first point.
    std::ofstream(folder() / "commas.frd") << "Frequenz;Pegel\n" << commas;
    std::ofstream(folder() / "falling.frd") << falling_zeros;
    std::string design = " --zma woofer=" + examples + "woofer.zma 3 2500 6 8";
    Outcome original = run("--response --frd woofer=" + examples + "woofer.frd" + design);
    // The other runs are held against this one, so nothing after it means anything if it fails.
    ASSERT_EQ(original.status, 0) << original.err;
    Outcome with_commas = run("--response --frd woofer=commas.frd" + design);
    // Decimal commas and semicolons are taken without a remark, unlike the falling order and the
    // zero phase below, which are each reported on a line of their own.
    EXPECT_EQ(with_commas.err, "");
    EXPECT_EQ(with_commas.out, original.out);
    Outcome with_zeros = run("--response --frd woofer=falling.frd" + design);
    EXPECT_EQ(with_zeros.err, "tarrowby: falling.frd: its frequencies fall from line to line; read from the last "
                              "line up\ntarrowby: falling.frd: its phase is 0 at every point, so it is taken as "
                              "none: the minimum phase of its level is used\n");
    // The same to the last character: with its zeros set aside, this file gets its phase from the
    // level, as the original without a phase column does.
    EXPECT_EQ(with_zeros.out, original.out);
}
}

}  // namespace tarrowby
