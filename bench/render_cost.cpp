// What each screen costs on a real terminal: runs tarrowby in a pseudo-terminal,
// types the keys of each case and reports the bytes of the screen it draws, how
// long they took, in how many bursts they came, and how far they are from the
// fewest bytes that could show the same screen (bench/screen_cost.h).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sched.h>
#include <string>
#include <vector>

#include "bench/model_run.h"
#include "bench/pty_session.h"
#include "bench/screen_cost.h"
#include "design/designs.h"
#include "terminal/terminfo.h"
#include "tests/worked_examples.h"

namespace tarrowby {

namespace {

// One screen to reach: the key groups typed from the menu (each is left to
// settle) and the key that completes it, from which the screen is timed.
struct Case {
    std::string name;
    std::vector<std::string> reach;
    std::string complete;
};

// Every design with its worked example, each entry but the last closed by Enter.
std::vector<Case> design_cases()
{
    std::vector<Case> cases;
    for (const WorkedExample& example : worked_examples()) {
        const Design& design = *find_design(example.menu_key);
        Case c{std::string(1, static_cast<char>(std::toupper(design.key))) + " " + design.name,
               {std::string(1, design.key)},
               "\r"};
        for (std::size_t i = 0; i < example.entries.size(); ++i)
            c.reach.push_back(example.entries[i] + (i + 1 < example.entries.size() ? "\r" : ""));
        cases.push_back(c);
    }
    return cases;
}
const std::string another_design = "y";

constexpr Milliseconds settle_quiet{150};     // between the keys that reach a screen
constexpr Milliseconds screen_quiet{300};     // a screen is complete after this silence
constexpr Milliseconds screen_timeout{3000};  // no output at all: the screen does not exist
constexpr Milliseconds startup_timeout{5000};
constexpr Milliseconds burst_gap{5};

struct Measurement {
    long bytes = 0;          // of the screen itself
    long lead_in_bytes = 0;  // after the key, before the screen: spinner frames and the like
    double ms = 0;           // key to the screen's last byte, less the program's own pauses
    double span_ms = 0;      // the screen's first byte to its last
    long reads = 0;
    long writes = 0;  // the program's write() calls for the screen
    long bursts = 0;  // runs of reads with no gap over burst_gap
};

long bursts_in(const std::vector<OutputChunk>& chunks)
{
    long bursts = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (i == 0 || Milliseconds(chunks[i].arrived - chunks[i - 1].arrived) > burst_gap)
            ++bursts;
    return bursts;
}

// What the model shows after the keys, and the pauses the program takes before it.
struct Expected {
    ScreenCost bound;
    // To be written one by one on a terminal without bce: all of them in a draw from a cleared
    // terminal, which is what the bound is, and those the screen before did not show as such.
    long black_blanks = 0;
    long changed_black_blanks = 0;
    int pause_ms = 0;
    int last_pause_ms = 0;
};

// Where the screen starts among the chunks: after the silence of the program's
// last pause when it paused (the spinner's frames come before), else at once.
std::size_t screen_start(const std::vector<OutputChunk>& chunks, const Expected& expected)
{
    if (expected.pause_ms == 0)
        return 0;
    Milliseconds silence(expected.last_pause_ms / 2.0);
    for (std::size_t i = chunks.size(); i-- > 1;)
        if (Milliseconds(chunks[i].arrived - chunks[i - 1].arrived) > silence)
            return i;
    return 0;
}

Measurement measure(const std::vector<OutputChunk>& chunks, std::size_t start, Clock::time_point key,
                    long writes_at_key, const Expected& expected)
{
    std::vector<OutputChunk> screen(chunks.begin() + static_cast<long>(start), chunks.end());
    Measurement result;
    for (std::size_t i = 0; i < start; ++i)
        result.lead_in_bytes += static_cast<long>(chunks[i].bytes.size());
    for (const OutputChunk& chunk : screen)
        result.bytes += static_cast<long>(chunk.bytes.size());
    if (screen.empty())
        return result;
    result.ms = Milliseconds(screen.back().arrived - key).count() - expected.pause_ms;
    result.span_ms = Milliseconds(screen.back().arrived - screen.front().arrived).count();
    result.reads = static_cast<long>(screen.size());
    result.writes = screen.back().writes_after - (start > 0 ? chunks[start - 1].writes_after : writes_at_key);
    result.bursts = bursts_in(screen);
    return result;
}

std::string all_keys(const Case& design)
{
    std::string keys;
    for (const std::string& group : design.reach)
        keys += group;
    return keys + design.complete;
}

Expected expected_after(const std::string& keys)
{
    std::optional<ModelScreen> shown = model_screen_after(keys);
    if (!shown) {
        std::fprintf(stderr, "render_cost: the program ended on the keys of a case\n");
        std::exit(1);
    }
    return {lower_bound_of(shown->screen), black_blanks_to_overwrite(shown->screen, std::nullopt),
            black_blanks_to_overwrite(shown->screen, shown->before), shown->pause_after_key_ms, shown->last_pause_ms};
}

struct Row {
    std::string name;
    Expected expected;
    bool after_design = false;      // the menu again, after the design above it
    std::vector<Measurement> runs;  // empty: the screen never appeared
};

struct Options {
    int runs = 3;
    std::string dump_directory;
    std::vector<std::string> terms;
};

std::string file_name_of(const std::string& name)
{
    std::string file;
    for (char c : name)
        file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return file + ".bytes";
}

void dump(const Options& options, const std::string& term, const std::string& name,
          const std::vector<OutputChunk>& chunks, std::size_t start)
{
    if (options.dump_directory.empty())
        return;
    std::filesystem::create_directories(options.dump_directory);
    std::ofstream out(options.dump_directory + "/" + file_name_of(term + " " + name), std::ios::binary);
    for (std::size_t i = start; i < chunks.size(); ++i)
        out << chunks[i].bytes;
}

// The table has the start-up menu first, then for each design its schematic
// and the menu after it.
std::size_t design_row(std::size_t design) { return 1 + 2 * design; }

class Bench {
public:
    Bench(const Options& options, std::string term) : options_(options), term_(std::move(term)) { plan_rows(); }

    void run_all()
    {
        for (int run = 0; run < options_.runs; ++run)
            run_once(run == 0);
    }

    const std::vector<Row>& rows() const { return rows_; }

private:
    void plan_rows()
    {
        rows_.push_back({"menu (start-up)", expected_after(""), false, {}});
        for (const Case& design : design_cases_) {
            rows_.push_back({design.name, expected_after(all_keys(design)), false, {}});
            rows_.push_back({"menu after y", expected_after(all_keys(design) + another_design), true, {}});
        }
    }

    void run_once(bool first_run)
    {
        PtySession session(TARROWBY_BINARY, PtyOptions{.term = term_});
        auto startup = session.read_until_quiet(screen_quiet, startup_timeout);
        record(0, startup, session.started(), 0, first_run);
        for (std::size_t i = 0; i < design_cases_.size(); ++i) {
            std::size_t row = design_row(i);
            // A screen that did not appear the first time is not waited for again.
            if (first_run || !rows_[row].runs.empty())
                run_case(session, design_cases_[i], row, first_run);
        }
    }

    void run_case(PtySession& session, const Case& design, std::size_t row, bool first_run)
    {
        if (!reach(session, design))
            return;
        Clock::time_point key = session.type(design.complete);
        auto schematic = session.read_until_quiet(screen_quiet, screen_timeout);
        if (schematic.empty())
            return;
        record(row, schematic, key, session.writes_when_typed(), first_run);
        key = session.type(another_design);
        record(row + 1, session.read_until_quiet(screen_quiet, screen_timeout), key, session.writes_when_typed(),
               first_run);
    }

    // Types the keys that lead to the screen. A menu key that draws nothing is
    // not on this build: its other keys are not typed, for the menu would take
    // them as menu keys. The menu is still there.
    static bool reach(PtySession& session, const Case& design)
    {
        session.type(design.reach.front());
        if (session.read_until_quiet(settle_quiet, screen_timeout).empty())
            return false;
        for (std::size_t i = 1; i < design.reach.size(); ++i) {
            session.type(design.reach[i]);
            session.read_until_quiet(settle_quiet, settle_quiet);
        }
        return true;
    }

    void record(std::size_t row, const std::vector<OutputChunk>& chunks, Clock::time_point key, long writes_at_key,
                bool first_run)
    {
        if (chunks.empty())
            return;
        const Row& shown = rows_[row];
        std::size_t start = screen_start(chunks, shown.expected);
        if (first_run)
            dump(options_, term_, shown.after_design ? rows_[row - 1].name + " then y" : shown.name, chunks, start);
        rows_[row].runs.push_back(measure(chunks, start, key, writes_at_key, shown.expected));
    }

    Options options_;
    std::string term_;
    std::vector<Case> design_cases_ = design_cases();
    std::vector<Row> rows_;
};

template <typename Value> Value median_of(const std::vector<Measurement>& runs, Value Measurement::*field)
{
    std::vector<Value> values;
    for (const Measurement& run : runs)
        values.push_back(run.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Value> Value max_of(const std::vector<Measurement>& runs, Value Measurement::*field)
{
    Value largest = runs.front().*field;
    for (const Measurement& run : runs)
        largest = std::max(largest, run.*field);
    return largest;
}

// `blanks`: the terminal has no bce, and the blanks on black it must be sent count to what it needs.
void print_row(const Row& row, bool blanks)
{
    std::string name_text = row.after_design ? "  " + row.name : row.name;
    const char* name = name_text.c_str();
    if (row.runs.empty()) {
        std::printf("| %s | not available | | | | | | | | | | |\n", name);
        return;
    }
    const ScreenCost& bound = row.expected.bound;
    long black_blanks = blanks ? row.expected.black_blanks : 0;
    long changed = blanks ? row.expected.changed_black_blanks : 0;
    long bytes = median_of(row.runs, &Measurement::bytes);
    std::printf("| %s | %ld | %ld = %ld+%ld+%ld | %ld | %.2f | %.2f | %.1f | %ld | %ld | %ld | %.2f | %ld |\n", name,
                bytes, bound.total(), bound.glyph_bytes, bound.colour_bytes, bound.move_bytes, black_blanks,
                static_cast<double>(bytes) / static_cast<double>(bound.total() + black_blanks),
                static_cast<double>(bytes) / static_cast<double>(bound.total() + changed),
                median_of(row.runs, &Measurement::ms), max_of(row.runs, &Measurement::writes),
                max_of(row.runs, &Measurement::reads), max_of(row.runs, &Measurement::bursts),
                max_of(row.runs, &Measurement::span_ms), median_of(row.runs, &Measurement::lead_in_bytes));
}

// Whether the terminal type erases in the background colour set (bce).
bool erases_in_background_colour(const std::string& term)
{
    return load_terminal_description(term.c_str()) && terminal_flag("bce");
}

// The processors this process may run on (fewer than the machine's under taskset).
int usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

void print_report(const std::vector<Row>& rows, const Options& options, const std::string& term)
{
    bool bce = erases_in_background_colour(term);
    std::printf("tarrowby in an 80x50 %s pseudo-terminal (%s), %d run(s), %d processor(s)\n\n", term.c_str(),
                bce ? "bce" : "no bce", options.runs, usable_processors());
    std::printf(
        "| screen | bytes | lower bound = glyphs+colours+moves | black blanks | ratio | ratio to changed | ms | "
        "writes | reads | bursts | span ms | lead-in bytes |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& row : rows)
        if (!row.runs.empty() || !row.after_design)
            print_row(row, !bce);
    std::printf("\n");
}

Options parse_options(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            options.dump_directory = argv[++i];
        else if (std::strcmp(argv[i], "--term") == 0 && i + 1 < argc)
            options.terms.push_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: render_cost [--runs N] [--dump DIRECTORY] [--term TYPE]...\n");
            std::exit(2);
        }
    }
    if (options.terms.empty())
        options.terms = {"xterm-256color", "tmux-256color"};
    return options;
}

}  // namespace

}  // namespace tarrowby

int main(int argc, char** argv)
{
    using namespace tarrowby;
    Options options = parse_options(argc, argv);
    for (const std::string& term : options.terms) {
        Bench bench(options, term);
        bench.run_all();
        print_report(bench.rows(), options, term);
    }
}
