#include "shell/entry.h"

#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "design/design.h"
#include "shell/colours.h"

namespace {
void open_field(int field_length)
{
    con_set_bg(shell_colour::field_background);
    con_set_fg(shell_colour::field_text);
    con_print("%s", std::string(field_length, ' ').c_str());
    con_print("%s", std::string(field_length, '\b').c_str());
}
}

void prompt_marker()
{
    con_set_fg(shell_colour::marker);
    con_print("\r\n--=> ");
    con_set_fg(shell_colour::question);
}

void blank_lines(int count)
{
    for (int i = 0; i < count; ++i)
        con_print("\r\n");
}

float read_value(int field_length)
{
    open_field(field_length);
    std::string text;
    bool has_point = false;
    while (static_cast<int>(text.size()) < field_length) {
        int key = con_getkey();
        if (key == '.' && !has_point) {
            con_print(".");
            text += '.';
            has_point = true;
        } else if (key == key::backspace && text.empty()) {
            con_print("\a");
        } else if (key == key::backspace) {
            con_print("\b \b");
            if (text.back() == '.')
                has_point = false;
            text.pop_back();
        } else if (key == key::enter && text.empty()) {
            con_print("\a");
        } else if (key == key::enter) {
            break;
        } else if (key == key::extended) {
            // The scan code that follows is not a character: one bell for the key.
            con_getkey();
            con_print("\a");
        } else if (key >= '0' && key <= '9') {
            con_print("%c", key);
            text += static_cast<char>(key);
        } else {
            con_print("\a");
        }
    }
    con_set_bg(shell_colour::background);
    con_set_fg(shell_colour::question);
    return entry_value(text);
}

void ask_entries(const EntryScreen& screen, std::span<float> values)
{
    con_clear();
    con_set_fg(shell_colour::title);
    con_print("%s", screen.heading);
    con_set_fg(shell_colour::question);
    for (std::size_t i = 0; i < screen.entries.size(); ++i) {
        if (i > 0)
            blank_lines(2);
        con_print("%s", screen.entries[i].prompt);
        prompt_marker();
        values[i] = read_value(screen.entries[i].field_length);
    }
    blank_lines(screen.blank_rows_before_spinner);
    show_processing();
    con_clear();
}

void show_processing()
{
    static const int spinner[] = {'|', '/', 196, '\\'};
    con_cursor(cursor_hidden);
    con_set_fg(shell_colour::question);
    con_print("\r\n\nProcessing -- ");
    con_set_fg(shell_colour::spinner);
    for (int turn = 0; turn < 6; ++turn) {
        for (int glyph : spinner) {
            con_print("%c", glyph);
            con_delay(50);
            con_print("\b");
        }
    }
    con_set_fg(shell_colour::question);
    con_cursor(cursor_normal);
}
