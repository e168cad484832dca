// The interpreter that prints schematic rows: values at full length, colours
// by letter, renamed values, and rows that cannot be printed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "console/console.h"
#include "schematic/rows.h"
#include "tests/screen_fixture.h"
#include "tests/scripted_console.h"

namespace tarrowby {

namespace {

DesignValues values_c1_l2(float c1, float l2)
{
    DesignValues values;
    values.part("C1", c1, "uF");
    values.part("L2", l2, "mH");
    return values;
}

constexpr std::string_view value_row = R"(
|+ {C1:%6.2f} uF ──┐
:W WWWWWWWWWW YY DDD
|─OOOO─┘
:DRRRRDD
)";

TEST(SchematicRows, PrintGlyphsInTheColoursOfTheirLettersAndValuesThroughTheirConversion)
{
    ScriptedConsole console;
    con_text_mode(console.screen(), text_mode_80x50);
    draw_rows(console.screen(), value_row, values_c1_l2(5.3052f, 1.0f));
    EXPECT_EQ(row_text(console.screen(), 1), "+   5.31 uF ──┐");
    EXPECT_EQ(row_text(console.screen(), 2), "─OOOO─┘");
    const int expected_fg[] = {15, 0, 15, 15, 15, 15, 15, 15, 0, 14, 14, 0, 8, 8, 8};
    for (int column = 1; column <= 15; ++column) {
        if (console.screen().at(1, column).glyph != ' ') {
            EXPECT_EQ(console.screen().at(1, column).fg, expected_fg[column - 1]) << "column " << column;
        }
    }
    EXPECT_EQ(console.screen().at(2, 2).fg, 12);
    EXPECT_EQ(console.screen().cursor_row(), 3);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

TEST(SchematicRows, ALongValuePushesItsRowRightAndPastColumn80OntoTheNextRow)
{
    ScriptedConsole console;
    con_text_mode(console.screen(), text_mode_80x50);
    draw_rows(console.screen(), value_row, values_c1_l2(1e20f, 1.0f));
    EXPECT_EQ(row_text(console.screen(), 1), "+ 100000002004087734272.00 uF ──┐");
    EXPECT_EQ(row_text(console.screen(), 2), "─OOOO─┘");

    con_text_mode(console.screen(), text_mode_80x50);
    // 78 columns of value after the plus sign: the blank before the unit word
    // takes column 80 and the rest of the row goes on at the start of row 2.
    draw_rows(console.screen(), "|+{C1:%78.2f} uF ──┐\n:WWWWWWWWWWWW YY DDD\n", values_c1_l2(3e38f, 1.0f));
    EXPECT_EQ(row_text(console.screen(), 1), "+" + std::string(36, ' ') + "300000000549775575777803994281145270272.00");
    EXPECT_EQ(row_text(console.screen(), 2), "uF ──┐");
    EXPECT_EQ(console.screen().at(2, 1).fg, 14);
    EXPECT_EQ(console.screen().at(2, 4).fg, 8);
    EXPECT_EQ(console.screen().cursor_row(), 3);
}

TEST(SchematicRows, ARenamedValueComesFromTheDesignsOwnName)
{
    ScriptedConsole console;
    con_text_mode(console.screen(), text_mode_80x50);
    draw_rows(console.screen(), "|{L1:%.2f} mH\n:WWWWWWWWW YY\n", values_c1_l2(1.0f, 0.51f), {{"L1", "L2"}});
    EXPECT_EQ(row_text(console.screen(), 1), "0.51 mH");
}

TEST(SchematicRows, ASchematicEndsWithBlankRowsDownToItsQuestionRow)
{
    ScriptedConsole console;
    con_text_mode(console.screen(), text_mode_80x50);
    draw_schematic(console.screen(), values_c1_l2(1.0f, 1.0f), {{2, value_row}, {3, value_row}}, 48);
    EXPECT_EQ(row_text(console.screen(), 3), "+   1.00 uF ──┐");
    EXPECT_EQ(row_text(console.screen(), 8), "+   1.00 uF ──┐");
    EXPECT_EQ(console.screen().cursor_row(), 48);
    EXPECT_EQ(console.screen().cursor_column(), 1);
}

TEST(SchematicRows, RowsThatCannotBePrintedAreRefused)
{
    const char* const broken[] = {
        "|──\n:D\n",               // a glyph without its letter
        "|─ ─\n:DDD\n",            // a letter under a blank
        "|──\n:DX\n",              // no such colour
        "|{C1:%d}\n:WWWWWW\n",     // not a fixed-point conversion
        "|{C1:%.2f\n:WWWWWWW\n",   // no closing brace
        "|{C9:%.2f}\n:WWWWWWW\n",  // no such value
        "|€\n:W\n",                // outside code page 437
        "─\n",                     // neither a glyph line nor a colour line
    };
    for (const char* rows : broken) {
        ScriptedConsole console;
        con_text_mode(console.screen(), text_mode_80x50);
        EXPECT_ANY_THROW(draw_rows(console.screen(), rows, values_c1_l2(1.0f, 1.0f))) << rows;
    }
}
}

}  // namespace tarrowby
