#include "shell/entry.h"

#include <cstdlib>
#include <string>

#include "console/console.h"

namespace {
constexpr int key_extended = 0;
constexpr int key_backspace = 8;
constexpr int key_enter = 13;

void open_field(int field_length)
{
    con_set_bg(1);
    con_set_fg(14);
    con_print("%s", std::string(field_length, ' ').c_str());
    con_print("%s", std::string(field_length, '\b').c_str());
}

float as_number(const std::string& text)
{
    // strtof gives the nearest float; a lone point reads as 0.
    float value = std::strtof(("0" + text).c_str(), nullptr);
    return value == 0.0f ? 1e-6f : value;
}
}

void prompt_marker()
{
    con_set_fg(8);
    con_print("\r\n--=> ");
    con_set_fg(15);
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
        } else if (key == key_backspace && text.empty()) {
            con_print("\a");
        } else if (key == key_backspace) {
            con_print("\b \b");
            if (text.back() == '.')
                has_point = false;
            text.pop_back();
        } else if (key == key_enter && text.empty()) {
            con_print("\a");
        } else if (key == key_enter) {
            break;
        } else if (key == key_extended) {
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
    con_set_bg(0);
    con_set_fg(15);
    return as_number(text);
}

void show_processing()
{
    static const int spinner[] = {'|', '/', 196, '\\'};
    con_cursor(0);
    con_set_fg(15);
    con_print("\r\n\nProcessing -- ");
    con_set_fg(10);
    for (int turn = 0; turn < 6; ++turn) {
        for (int glyph : spinner) {
            con_print("%c", glyph);
            con_delay(50);
            con_print("\b");
        }
    }
    con_set_fg(15);
    con_cursor(2);
}
