#include "compensation/screen_parts.h"

#include "console/console.h"
#include "shell/colours.h"
#include "shell/entry.h"

void ask_questions(const char* heading, std::initializer_list<Question> questions)
{
    con_clear();
    con_set_fg(shell_colour::title);
    con_print("%s", heading);
    con_set_fg(shell_colour::question);
    blank_lines(3);
    bool first = true;
    for (const Question& question : questions) {
        if (!first)
            blank_lines(2);
        first = false;
        con_print("%s", question.prompt);
        prompt_marker();
        question.answer = read_value(question.field_length);
    }
}

const std::string_view network_top = R"(
|+
:W
|          ┌───────────┐
:          DDDDDDDDDDDDD
|──────────┤           ├──────────┬─────────────────┐
:DDDDDDDDDDD           DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
)";

const std::string_view network_bottom = R"(
|──────────┤           ├──────────┴─────────────────┘
:DDDDDDDDDDD           DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
|          └───────────┘
:          DDDDDDDDDDDDD
|-
:W
)";
