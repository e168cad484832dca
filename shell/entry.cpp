/*
 * Asks a design's questions one after another and turns the keys typed into numbers. ask_entries
 * prints a prompt, lets prompt_marker open the answer line and stores what read_value returns at
 * the question's index; after the last one it runs the spinner and clears the screen. read_value
 * echoes a key in the same step as it stores it, so its text and the cells of the field stay in
 * agreement.
 */
#include "shell/entry.h"

#include <string>

#include "console/console.h"
#include "console/pc_keys.h"
#include "design/designs.h"
#include "shell/screen_colours.h"

namespace tarrowby {

namespace {
// The blanks paint the field in its background colour, and as many backspaces bring the cursor
// back to its first cell.
void open_field(Screen& screen, int field_length)
{
    con_set_bg(screen, shell_colour::field_background);
    con_set_fg(screen, shell_colour::field_text);
    con_print(screen, "%s", std::string(field_length, ' ').c_str());
    con_print(screen, "%s", std::string(field_length, '\b').c_str());
}
}

void prompt_marker(Screen& screen)
{
    con_set_fg(screen, shell_colour::marker);
    con_print(screen, "\r\n--=> ");
    con_set_fg(screen, shell_colour::question);
}

float read_value(Screen& screen, int field_length)
{
    open_field(screen, field_length);
    std::string text;
    bool has_point = false;
    // A full field ends the entry without Enter: with 4 cells, typing 12.5 returns at the 5, so
    // the last cell cannot be taken back.
    while (static_cast<int>(text.size()) < field_length) {
        int key = con_getkey(screen);
        if (key == '.' && !has_point) {
            con_print(screen, ".");
            text += '.';
            has_point = true;
        } else if (key == key::backspace && text.empty()) {
            con_print(screen, "\a");
        } else if (key == key::backspace) {
            con_print(screen, "\b \b");
            // Deleting the point clears the flag, or no other point could be typed in this field.
            if (text.back() == '.')
                has_point = false;
            text.pop_back();
        } else if (key == key::enter && text.empty()) {
            // Enter is refused while the field is empty, so it cannot send an empty text to
            // entry_value.
            con_print(screen, "\a");
        } else if (key == key::enter) {
            break;
        } else if (key == key::extended) {
            // The scan code that follows is not a character: one bell for the key.
            con_getkey(screen);
            con_print(screen, "\a");
        } else if (key >= '0' && key <= '9') {
            con_print(screen, "%c", key);
            text += static_cast<char>(key);
        } else {
            con_print(screen, "\a");
        }
    }
    con_set_bg(screen, shell_colour::background);
    con_set_fg(screen, shell_colour::question);
    return entry_value(text);
}

void ask_entries(Screen& screen, const EntryScreen& questions, std::span<float> values)
{
    con_clear(screen);
    con_set_fg(screen, shell_colour::title);
    con_print(screen, "%s", questions.heading);
    con_set_fg(screen, shell_colour::question);
    for (std::size_t i = 0; i < questions.entries.size(); ++i) {
        if (i > 0)
            blank_lines(screen, 2);
        con_print(screen, "%s", questions.entries[i].prompt);
        prompt_marker(screen);
        values[i] = read_value(screen, questions.entries[i].field_length);
    }
    blank_lines(screen, questions.blank_rows_before_spinner);
    show_processing(screen);
    con_clear(screen);
}

void show_processing(Screen& screen)
{
    static const int spinner[] = {'|', '/', 196, '\\'};
    con_cursor(screen, cursor_hidden);
    con_set_fg(screen, shell_colour::question);
    con_print(screen, "\r\n\nProcessing -- ");
    con_set_fg(screen, shell_colour::spinner);
    // The backspace after each glyph puts the cursor back on it, so the next one overwrites it; 6
    // turns of 4 glyphs make 24 delays of 50.
    for (int turn = 0; turn < 6; ++turn) {
        for (int glyph : spinner) {
            con_print(screen, "%c", glyph);
            con_delay(screen, 50);
            con_print(screen, "\b");
        }
    }
    con_set_fg(screen, shell_colour::question);
    con_cursor(screen, cursor_normal);
}

}  // namespace tarrowby
