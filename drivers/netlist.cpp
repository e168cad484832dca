/*
 * Turns the text of a SPICE netlist into a network description, with its title, values and
 * notices, or throws a NetlistError that names the file and mostly the line. Text first becomes
 * joined statements, each a list of words with its starting line; then each statement is skipped,
 * taken as the one source, or checked into an element. Only when all statements are taken does the
 * code test for a source and a driver, then the connections between nodes, and build the network
 * last, so that step relies on every earlier check. Names and nodes are compared in lower case
 * throughout, with "gnd" folded into the ground node. The reader object carries the file name for
 * messages, and the title and notices that reading the text leaves in it.
 */
#include "drivers/netlist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "drivers/measurement.h"
#include "types/part_values.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
// In bytes, 16,777,216 of them. It bounds standard input only; a named file is opened without it.
constexpr std::size_t max_input = 16 * 1024 * 1024;
// Beyond these no crossover's netlist goes; they end an endless stream of
// lines (comments, a part repeated) as the line length ends one without ends.
constexpr std::uint64_t most_lines = 1'000'000;
// Counts the statements that are kept, dot lines and behavioural sources included. Comment lines,
// continuations and .control blocks count only towards most_lines.
constexpr std::size_t most_statements = 1'000;
// A part is four words and a directive a few dozen: a statement of more ends
// at once, before a stream of continuation lines fills the memory.
constexpr std::size_t most_words = 1'000;

// One statement with its continuations joined. There is at least one word, and the first is not
// empty, so callers may index words[0][0] without a test.
struct Line {
    // Stays at the first line when continuations are added, so a refusal points at where the
    // statement begins.
    int number;  // where it starts in the file, from 1
    std::vector<std::string> words;
};

std::string lower(std::string text)
{
    // The cast to unsigned char matters for bytes above 127: std::tolower is undefined for
    // negative values other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A line without its comment.
std::string content_of(std::string line)
{
    // A semicolon starts a comment wherever it stands, even inside a word.
    if (std::size_t comment = line.find(';'); comment != std::string::npos)
        line.erase(comment);
    // A dollar sign starts a comment only at the line's start or after a space or tab. "R1 a b 8 $
    // pad" becomes "R1 a b 8 ", while the node in "R1 a$b c 8" keeps its name and the search goes
    // on after that sign.
    for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1))
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
            line.erase(at);
            break;
        }
    return line;
}

// Splits at any run of white space, so an empty or blank line gives no words and no word is ever
// empty.
std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Title and notices have their content only after statements() has run, as that call fills the
// fields behind them. Use one reader for one text.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    // Ends the reading by throwing. Callers rely on its not returning: they dereference optionals
    // right after a failed test would have come here.
    [[noreturn]] void refuse(int line, const std::string& what) const
    {
        throw NetlistError(shown(file_, 60) + ": line " + std::to_string(line) + ": " + what);
    }

    // The lines after the title with their continuations joined, up to .end,
    // without comments and .control blocks.
    std::vector<Line> statements(TextFile& in)
    {
        std::vector<Line> lines;
        std::string text;
        bool in_control = false;
        int number = 0;
        while (in.next_line(text)) {
            // Tested before anything is skipped, so lines in comments and .control blocks count
            // too.
            if (in.line_number() > most_lines)
                refuse(static_cast<int>(in.line_number()),
                       "more than " + std::to_string(most_lines) + " lines, which no crossover's netlist has");
            number = static_cast<int>(in.line_number());
            // The comment goes before the encoding is looked at, so stray bytes in a comment cause
            // no notice. Cutting at ";" or "$" cannot split a UTF-8 character, whose later bytes
            // are all above 127.
            text = content_of(text);
            if (!is_utf8(text)) {
                text = latin1_mended(text);
                latin1_ = true;
            }
            // The first line is the title whatever it looks like, even ".end" or a part, and so
            // never becomes a statement.
            if (number == 1) {
                read_title(text);
                continue;
            }
            std::vector<std::string> words = words_of(text);
            if (words.size() > most_words)  // a continuation line's statement starts before it
                refuse(number, too_many_words(words[0][0] == '+' && !lines.empty() ? lines.back().number : number));
            if (words.empty() || words[0][0] == '*')
                continue;
            std::string first = lower(words[0]);
            // Inside a block only .endc is looked for, so an .end there does not stop the reading.
            // This has to stand before the tests below, or the block's commands would be taken as
            // parts.
            if (in_control) {
                in_control = first != ".endc";
                continue;
            }
            if (first == ".control") {
                in_control = true;
                continue;
            }
            if (first == ".end")
                break;
            // Joins the last statement kept, even when comment lines or a .control block lie
            // between the two.
            if (words[0][0] == '+') {
                if (lines.empty())
                    refuse(number, "a continuation line (+) with no line before it");
                // The plus sign may stand alone or touch the first word: "+ AC 1" leaves an empty
                // first word, which is not added, and "+AC 1" leaves "AC".
                words[0].erase(0, 1);
                // Counts the words that will really be added. With 998 words so far, "+ a b" adds
                // 2 and makes 1000, which is still allowed; one more word is refused.
                if (lines.back().words.size() + words.size() - (words[0].empty() ? 1 : 0) > most_words)
                    refuse(number, too_many_words(lines.back().number));
                for (std::string& word : words)
                    if (!word.empty())
                        lines.back().words.push_back(word);
                continue;
            }
            if (lines.size() == most_statements)
                refuse(number, "more than " + std::to_string(most_statements) +
                                   " parts and directives, which no crossover's netlist has");
            lines.push_back({number, words});
        }
        // No line was read at all, so there is no line number to give. A file with just a title
        // passes here and is refused later for its lack of a source.
        if (number == 0)
            throw NetlistError(shown(file_, 60) + ": the file is empty");
        return lines;
    }

    const std::string& title() const { return title_; }

    // What the reading changed, for a note: bytes read as Latin-1, control
    // characters dropped from the title.
    std::vector<std::string> notices() const
    {
        if (!latin1_ && !title_controls_)
            return {};
        std::string what = latin1_ ? "bytes that are not UTF-8 read as Latin-1" : "";
        if (title_controls_)
            what += std::string(latin1_ ? ", " : "") + "control characters dropped from the title";
        return {shown(file_, 60) + ": " + what};
    }

private:
    std::string file_;
    std::string title_;
    bool latin1_ = false;
    bool title_controls_ = false;

    // The first line as a title: a tab or another space between words as a
    // space, any other control character dropped.
    void read_title(std::string text)
    {
        for (char& c : text)
            if (c == '\t' || c == '\v' || c == '\f')
                c = ' ';
        // Looked at after tabs and the like became spaces, so those cause no notice, and before
        // the others are dropped, when they could no longer be found.
        title_controls_ = has_control(text);
        title_ = without_controls(text);
    }

    static std::string too_many_words(int start)
    {
        return "the statement of line " + std::to_string(start) + " has more than " + std::to_string(most_words) +
               " words, which no part or directive of a crossover's netlist has";
    }
};

// The dot lines that say how to analyse the network or show it, not what it is.
bool read_over(const std::string& dot)
{
    // These would bring in or wrap parts that the reading would then lack, so skipping them would
    // give a different network without a word. Any other dot line is skipped, known or not.
    static const std::set<std::string> refused = {".subckt", ".ends", ".include", ".inc", ".lib", ".endl"};
    return !refused.contains(dot);
}

std::string dot_refusal(const std::string& dot)
{
    if (dot == ".subckt" || dot == ".ends")
        return dot + ": a subcircuit is not read, only R, L and C";
    return dot + ": another file is not read; give the network in this one";
}

// Reached only for names that part_kind gives no kind; names in V and B are dealt with before. The
// letter picks the message, and letters without a case get the general one at the end.
std::string kind_refusal(char letter, const std::string& name)
{
    std::string quoted = shown(name);
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'X': return quoted + ": a subcircuit is not read, only R, L and C";
    case 'K': return quoted + ": coupled coils are not read, only R, L and C";
    case 'D':
    case 'Q':
    case 'J':
    case 'M':
    case 'Z': return quoted + ": a semiconductor is not read, only R, L and C";
    case 'I':
    case 'E':
    case 'F':
    case 'G':
    case 'H': return quoted + ": a source other than V... IN 0 AC 1 is not read";
    }
    return quoted + ": an element of another kind is not read, only R, L and C";
}

// The whole name has to match, in any case: "RTweeter" is a driver, while "Rtweeter2" is an
// ordinary resistor.
std::optional<std::string> driver_role(const std::string& name)
{
    std::string named = lower(name);
    for (const char* role : {"tweeter", "midrange", "woofer"})
        if (named == std::string("r") + role)
            return role;
    return std::nullopt;
}

// Expects a role that driver_role gave; anything but tweeter and midrange counts as low pass.
Pass pass_of(const std::string& role)
{
    return role == "tweeter" ? Pass::high : role == "midrange" ? Pass::band : Pass::low;
}

// Gives the one spelling under which nodes are compared, so "N1" and "n1" are the same node. Every
// node word has to pass through here before it is compared or stored.
std::string node_name(const std::string& word)
{
    std::string node = lower(word);
    return node == "gnd" ? std::string(amplifier_minus) : node;
}

// A checked part or driver. Its nodes are as node_name gives them, still under the netlist's
// names; network_of renames them.
struct Element {
    int line;
    std::string name;  // the first letter upper case, as the analysis reads a part's kind
    std::string a;
    std::string b;
    double value;
    std::optional<std::string> role;
};

struct Source {
    int line;
    std::string node;
};

// "AC 1", "DC 0 AC 1", "AC 1 0": a source of 1 V AC.
bool one_volt_ac(const std::vector<std::string>& words)
{
    // Starts after the name and the two nodes. The first "ac" decides: "DC 0 AC 1" passes, "AC 2"
    // fails, and so does "AC" with nothing after it.
    for (std::size_t i = 3; i < words.size(); ++i)
        if (lower(words[i]) == "ac")
            return i + 1 < words.size() && spice_value(words[i + 1], PartKind::resistor) == 1.0;
    return false;
}

// Checks run from the form of the line to its value to its nodes, and the first failure throws.
// The caller must have found that part_kind knows the name, since the result is dereferenced here
// untested.
Element element_of(const Reader& reader, const Line& line)
{
    const std::vector<std::string>& words = line.words;
    const std::string name = shown(words[0]);
    if (words.size() < 4)
        reader.refuse(line.number, name + ": a part is NAME NODE NODE VALUE");
    if (words.size() > 4)
        reader.refuse(line.number, name + ": only NAME NODE NODE VALUE is read, \"" + shown(words[4]) + "\" is not");
    // Covers the name and both nodes, which go on into the network. The fourth word has to read as
    // a number instead.
    for (std::size_t i = 0; i < 3; ++i)
        if (has_control(words[i]))
            reader.refuse(line.number, "the name \"" + shown(words[i]) + "\" holds a control character");
    PartKind kind = *part_kind(words[0]);
    std::optional<double> value = spice_value(words[3], kind);
    if (!value)
        reader.refuse(line.number, name + ": the value \"" + shown(words[3]) + "\" is not a SPICE number");
    // Written as a negation so that a value that is not a number would be refused as well.
    if (!(*value > 0))
        reader.refuse(line.number, name + ": the value " + shown(words[3]) + " is not above 0");
    if (auto error = value_out_of_bounds(*value, kind))
        reader.refuse(line.number, name + ": the value " + shown(words[3]) + " " + *error);
    std::string a = node_name(words[1]), b = node_name(words[2]);
    // Compared after node_name, so "R1 N2 n2 8" is refused too. Later steps can count on an
    // element's two ends being different nodes.
    if (a == b)
        reader.refuse(line.number, name + ": both its ends are node " + shown(words[1]));
    std::string upper = words[0];
    // Only the first letter changes: "rtweeter" becomes "Rtweeter", and "l1A" becomes "L1A".
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    return {line.number, upper, a, b, *value, driver_role(words[0])};
}

// The nodes reached from `start` through the elements, never on through `blocked`.
std::set<std::string> reached(const std::map<std::string, std::vector<std::string>>& neighbours,
                              const std::string& start, const std::string& blocked)
{
    std::set<std::string> found = {start};
    std::vector<std::string> open = {start};
    while (!open.empty()) {
        std::string node = open.back();
        open.pop_back();
        // The blocked node itself is counted as reached, but its neighbours are not followed. A
        // start that no element touches has no entry in the map, and the result is then that node
        // alone.
        if (node == blocked || !neighbours.contains(node))
            continue;
        for (const std::string& next : neighbours.at(node))
            if (found.insert(next).second)
                open.push_back(next);
    }
    return found;
}

// Every node connects to at least two elements' ends, to the input other
// than through ground and to ground other than through the input: a part
// that does not carries no current, which a misnamed node makes.
void check_nodes(const Reader& reader, const std::vector<Element>& elements, const Source& source)
{
    std::map<std::string, int> ends, first_line;
    std::map<std::string, std::vector<std::string>> neighbours;
    for (const Element& element : elements) {
        for (const std::string& node : {element.a, element.b}) {
            ++ends[node];
            // Keeps the first element's line for each node, as try_emplace leaves an existing
            // entry alone.
            first_line.try_emplace(node, element.line);
        }
        neighbours[element.a].push_back(element.b);
        neighbours[element.b].push_back(element.a);
    }
    const std::string& input = source.node;
    if (!ends.contains(input))
        reader.refuse(source.line, "no part connects to the input node " + shown(input));
    // Comes before the path tests because it can name the part with the loose end. The input and
    // ground may have a single part, as the source is the other thing connected to them.
    for (const Element& element : elements)
        for (const std::string& node : {element.a, element.b})
            if (ends[node] < 2 && node != input && node != amplifier_minus)
                reader.refuse(element.line,
                              shown(element.name) + ": node " + shown(node) + " connects to nothing else");
    // Each search stops at the other terminal. With L1 from in to m, Rwoofer from m to 0, and C1
    // and C2 both from x to 0, node x has two ends, but the search from the input halts at 0 and
    // misses x, so x is refused.
    std::set<std::string> from_input = reached(neighbours, input, amplifier_minus);
    std::set<std::string> from_ground = reached(neighbours, amplifier_minus, input);
    // Goes through the nodes in order of name, so with several bad ones the first by name is
    // reported, not the first in the file.
    for (const auto& [node, line] : first_line) {
        if (!from_input.contains(node))
            reader.refuse(line, "node " + shown(node) + " has no path to the input (" + shown(input) + ")");
        if (!from_ground.contains(node))
            reader.refuse(line, "node " + shown(node) + " has no path to ground (0)");
    }
}

// The node's name in the network: the input is "in", and a node of the
// netlist that is called "in" but is not the input takes another name.
std::string renamed(const std::string& node, const std::string& input, const std::set<std::string>& nodes)
{
    if (node == input)
        return amplifier_plus;
    if (node != amplifier_plus)
        return node;
    // If the input is "n1" and another node is "in", then "n1" becomes "in" and "in" becomes
    // "in_", or "in__" where the netlist already has an "in_". Without this the two nodes would
    // merge into one.
    std::string other = "in_";
    while (nodes.contains(other))
        other += "_";
    return other;
}

// Expects elements that check_nodes has passed. Parts and drivers keep the order they have in the
// netlist.
Netlist network_of(const std::string& title, const std::vector<Element>& elements, const std::string& input)
{
    // All the names have to be gathered before the first is renamed, or a new name could collide
    // with a node that comes later.
    std::set<std::string> nodes;
    for (const Element& element : elements)
        nodes.insert({element.a, element.b});
    Netlist netlist{title, {}, {}, {}};
    OwnedNetwork& network = netlist.network;
    // The renamed string is a temporary, so the network keeps it and the description refers to the
    // kept text.
    auto node = [&](const std::string& name) { return network.keep(renamed(name, input, nodes)); };
    for (const Element& element : elements) {
        if (element.role) {
            // The driver refers to its impedance by the element's name, and the value is stored as
            // an input under that same name; the two have to stay equal for the value to be found.
            const char* impedance = network.keep(element.name);
            network.description.drivers.push_back({*role_named(*element.role), pass_of(*element.role), node(element.a),
                                                   node(element.b), DriverModel::nominal, impedance});
            netlist.values.inputs.push_back({element.name, static_cast<float>(element.value), "ohms"});
            continue;
        }
        network.description.parts.push_back({network.keep(element.name), node(element.a), node(element.b)});
        PartKind kind = *part_kind(element.name);
        netlist.values.part(network.description.parts.back().name, static_cast<float>(element.value),
                            stored_unit(kind));
    }
    return netlist;
}
}

Netlist read_netlist(TextFile& text, const std::string& file)
{
    Reader reader(file);
    std::vector<Line> lines;
    try {
        lines = reader.statements(text);
    } catch (const MeasurementError& refused) {
        // Trouble with the text itself arrives as a MeasurementError; it is rethrown so that
        // callers have one type to catch.
        throw NetlistError(refused.what());
    }
    std::vector<Element> elements;
    std::optional<Source> source;
    std::map<std::string, int> names;  // in lower case, and the line of each
    // The source is entered here as well as the parts. As a name can occur once, there is at most
    // one driver of each role.
    int last_line = 1;
    for (const Line& line : lines) {
        last_line = line.number;
        const std::string name = shown(line.words[0]);
        std::string first = lower(line.words[0]);
        if (first[0] == '.') {
            if (!read_over(first))
                reader.refuse(line.number, dot_refusal(first));
            continue;
        }
        // Skipped before the name is recorded, so a repeated behavioural source is not refused.
        if (first[0] == 'b')
            continue;
        // Keys are in lower case, so "R1" and "r1" clash; the message gives the line of the
        // earlier one.
        if (auto [at, added] = names.try_emplace(first, line.number); !added)
            reader.refuse(line.number, name + " is named twice (line " + std::to_string(at->second) + " and here)");
        if (first[0] == 'v') {
            if (source)
                reader.refuse(line.number, name + ": a second source; the input has one, V... IN 0 AC 1");
            // The size is tested first because both node words are read after it. The second node
            // has to be ground and the first must not be, so a source written the other way round
            // is refused.
            if (line.words.size() < 3 || node_name(line.words[2]) != amplifier_minus ||
                node_name(line.words[1]) == amplifier_minus)
                reader.refuse(line.number, name + ": the source is V... IN 0 AC 1, from the input to ground");
            if (!one_volt_ac(line.words))
                reader.refuse(line.number, name + ": the source is AC 1, the analysis is of 1 V");
            source = Source{line.number, node_name(line.words[1])};
            continue;
        }
        // Has to come before element_of, which takes the kind for granted.
        if (!part_kind(first))
            reader.refuse(line.number, kind_refusal(first[0], line.words[0]));
        elements.push_back(element_of(reader, line));
    }
    if (!source)
        reader.refuse(last_line, "no source V... IN 0 AC 1 names the input node");
    if (std::none_of(elements.begin(), elements.end(), [](const Element& e) { return e.role.has_value(); }))
        reader.refuse(last_line, "no driver: name one Rtweeter, Rmidrange or Rwoofer");
    check_nodes(reader, elements, *source);
    Netlist netlist = network_of(reader.title(), elements, source->node);
    // Taken from the reader once the lines have been read, and added here because network_of knows
    // nothing of the text.
    netlist.notices = reader.notices();
    return netlist;
}

// Opening or reading trouble becomes a NetlistError here. One thrown inside the try passes through
// unchanged, as it is not a MeasurementError.
Netlist read_netlist_file(const std::string& file)
{
    try {
        if (file != "-") {
            TextFile text(file);
            return read_netlist(text, file);
        }
        // Standard input, read to its end up to a size no netlist comes near.
        std::optional<std::string> input = read_standard_input(max_input);
        if (!input)
            throw NetlistError("standard input: more than 16 MB is no netlist");
        TextFile text(*input, "standard input");
        return read_netlist(text, "standard input");
    } catch (const MeasurementError& refused) {
        throw NetlistError(refused.what());
    }
}

}  // namespace tarrowby
