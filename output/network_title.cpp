/*
 * Supplies the names, headings and JSON under which a network is written out, either for a design
 * or for a netlist. The design variant asks for its schematic with the values given on each call
 * and reads its drawing title off the drawn screen. The netlist variant ignores the values and
 * answers from two stored strings. Callers get either one as a shared pointer to const, through
 * the two functions at the end.
 */
#include "output/network_title.h"

#include <cctype>

#include "console/console.h"
#include "console/cp437.h"
#include "output/design_list.h"
#include "output/plot.h"
#include "output/schematic_text.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
class DesignTitle : public NetworkTitle {
public:
    // Keeps a reference, not a copy: the design must outlive every shared pointer to this title.
    explicit DesignTitle(const Design& design) : design_(design) {}

    std::string text_heading(const DesignValues& values, bool colours) const override
    {
        return rows_as_text(schematic_rows(design_, values), colours);
    }

    std::vector<Screen::Row> screen_rows(const DesignValues& values) const override
    {
        return schematic_rows(design_, values);
    }

    bool rows_draw_the_parts() const override { return true; }

    // The heading on the schematic's first row, without the blanks around it.
    std::string drawing_title(const DesignValues& values) const override
    {
        Screen screen;
        con_text_mode(screen, text_mode_80x50);
        design_.draw(screen, values);
        // A schematic longer than the screen has scrolled its first row off.
        const std::vector<Screen::Row>& off = screen.scrolled_off();
        std::string text;
        // Screen::at counts columns from 1, a scrolled-off row from 0: column 1 is index 0 there.
        for (int column = 1; column <= Screen::columns; ++column)
            text += utf8_glyph(off.empty() ? screen.at(1, column).glyph
                                           : off.front()[static_cast<std::size_t>(column - 1)].glyph);
        // A blank is a single byte, so cutting at blanks never splits a UTF-8 character. A row of
        // blanks alone has no first character, and the design's name stands in.
        std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
        return first == std::string::npos ? design_.name : text.substr(first, last - first + 1);
    }

    std::string spice_title(const DesignValues& values) const override
    {
        // %g drops trailing zeros and keeps six significant digits: inputs 2500 and 3.25 add "
        // 2500 3.25".
        std::string text = printed("Tarrowby %c", shown_key(design_));
        for (const Quantity& input : values.inputs)
            text += printed(" %g", static_cast<double>(input.value));
        return text + ": " + design_.name;
    }

    std::pair<std::string, nlohmann::ordered_json> json() const override
    {
        // The key goes in as a string because nlohmann writes a bare char as a number: '3' would
        // become 51.
        return {"design", {{"key", std::string(1, shown_key(design_))}, {"name", design_.name}}};
    }

    std::string called() const override { return std::string("design ") + shown_key(design_); }

private:
    const Design& design_;
};

class NetlistTitle : public NetworkTitle {
public:
    NetlistTitle(std::string file, std::string title) : file_(std::move(file)), title_(std::move(title)) {}

    std::string text_heading(const DesignValues&, bool) const override { return title_within(title_, 79) + "\n"; }

    // Its characters in code page 437, any other as "?".
    std::vector<Screen::Row> screen_rows(const DesignValues&) const override
    {
        std::vector<Screen::Row> rows(1);
        std::string text = title_within(title_, 79);
        // next_utf8 moves `at` past a whole character, so the loop steps only the column: a letter
        // of two bytes fills one cell.
        for (std::size_t at = 0, column = 0; at < text.size() && column < rows[0].size(); ++column) {
            int glyph = unicode_to_cp437(next_utf8(text, at));
            rows[0][column].glyph = static_cast<std::uint8_t>(glyph < 0 ? '?' : glyph);
        }
        return rows;
    }
    bool rows_draw_the_parts() const override { return false; }
    // The whole title, where the text heading and the screen row cut it to 79 characters.
    std::string drawing_title(const DesignValues&) const override { return title_; }
    std::string spice_title(const DesignValues&) const override { return title_; }

    std::pair<std::string, nlohmann::ordered_json> json() const override
    {
        // A file name can hold bytes that are not UTF-8, on which nlohmann's dump throws by
        // default.
        return {"netlist", {{"file", latin1_mended(file_)}, {"title", title_}}};
    }

    std::string called() const override { return "the netlist"; }

private:
    std::string file_;
    std::string title_;
};
}

std::shared_ptr<const NetworkTitle> design_title(const Design& design) { return std::make_shared<DesignTitle>(design); }

std::shared_ptr<const NetworkTitle> netlist_title(std::string file, std::string title)
{
    return std::make_shared<NetlistTitle>(std::move(file), std::move(title));
}

}  // namespace tarrowby
