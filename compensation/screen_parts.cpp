#include "compensation/screen_parts.h"

#include "schematic/schematic.h"
#include "console/console.h"
#include "shell/entry.h"

void ask_questions(const char* heading, std::initializer_list<Question> questions)
{
    con_clear();
    con_set_fg(colour::heading);
    con_print("%s", heading);
    con_set_fg(colour::label);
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

void begin_schematic(const char* heading, int blank_rows)
{
    con_clear();
    con_set_bg(colour::black);
    con_set_fg(colour::heading);
    con_print("%s", heading);
    blank_lines(blank_rows);
}

namespace {
// The wire from the input through the box to the branch: ──────────┤           ├──────────
void wire_through_box()
{
    draw_wire(10);
    con_print("%c           %c", glyph::tee_left, glyph::tee_right);
    draw_wire(10);
}

void box_edge(int left_corner, int right_corner)
{
    con_set_fg(colour::wire);
    con_print("          %c", left_corner);
    draw_wire(11);
    con_print("%c\r\n", right_corner);
}
}

void draw_top_of_network()
{
    input_terminal('+');
    end_row();
    box_edge(glyph::corner_down_right, glyph::corner_down_left);
    wire_through_box();
    put_tee_down();
    draw_wire(17);
    put_corner_down_left();
    end_row();
}

void draw_bottom_of_network()
{
    wire_through_box();
    put_tee_up();
    draw_wire(17);
    put_corner_up_left();
    end_row();
    box_edge(glyph::corner_up_right, glyph::corner_up_left);
    input_terminal('-');
    end_row();
}

void box_side()
{
    con_set_fg(colour::wire);
    con_print("          %c           %c", glyph::vertical, glyph::vertical);
}

void box_label()
{
    con_set_fg(colour::wire);
    con_print("          %c", glyph::vertical);
    note(" CROSSOVER ");
    wire_bar();
}

void branch_wire()
{
    con_set_fg(colour::wire);
    con_print("          %c", glyph::vertical);
}

void branch_cap_plate_top()
{
    spaces(8);
    draw_cap_plate_top();
}

void branch_cap_plate_bottom()
{
    spaces(8);
    draw_cap_plate_bottom();
}

void branch_coil()
{
    con_set_fg(colour::coil);
    con_print("          %c", glyph::coil_turn);
}

void branch_resistor()
{
    con_set_fg(colour::resistor);
    con_print("          %c", glyph::resistor);
}

void rail_here()
{
    wire_bar();
    end_row();
}

void rail_after_branch()
{
    spaces(17);
    rail_here();
}

void rail_after_cap_plate()
{
    spaces(15);
    rail_here();
}

void rail_gap() { end_row(); }

void driver_in_rail_gap()
{
    note("               DRIVER");
    end_row();
}

void resistor_value(float r1)
{
    spaces(1);
    value_with_unit(" %5.1f ", r1, " ohms");
    spaces(4);
    rail_here();
}
