#include "compensation/compensation.h"
#include "compensation/screen_parts.h"
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"

void compute_leveling_circuit(DesignValues& v)
{
    float le_h = stored(wide{v["Le"]} * wide{0.001});
    float r1 = stored(wide{v["Re"]} * wide{1.25f});
    v.derive("Le_H", le_h, "H");
    v.part("C1", stored(wide{le_h} / (wide{r1} * r1) / wide{1e-6}), "uF");
    v.part("R1", r1, "ohms");
}

void enter_leveling_values(float& le, float& re)
{
    ask_questions("                         IMPEADNCE LEVELING INFORMATION\r\n",
                  {{" ENTER VOICE COIL INDUCTANCE, Le: (mH)\r\n", 5, le},
                   {" ENTER VOICE COIL DC RESISTANCE, Re: (OHMS)\r\n", 4, re}});
    blank_lines(2);
}

void draw_leveling_circuit(const DesignValues& v) { draw_leveling_circuit(v["C1"], v["R1"]); }

void draw_leveling_circuit(float c1, float r1)
{
    begin_schematic("                          IMPEDANCE LEVELING CIRCUIT\r\n", 17);
    draw_top_of_network();
    box_side();  branch_wire();             rail_after_branch();
    box_side();  branch_cap_plate_top();    rail_after_cap_plate();
    box_side();  branch_cap_plate_bottom(); value_with_unit(" %7.2f", c1, " uF    "); rail_here();
    box_side();  branch_wire();             rail_gap();
    box_label(); branch_wire();             driver_in_rail_gap();
    box_side();  branch_resistor();         rail_gap();
    box_side();  branch_resistor();         rail_after_branch();
    box_side();  branch_resistor();         resistor_value(r1);
    box_side();  branch_wire();             rail_after_branch();
    draw_bottom_of_network();
    blank_lines(15);
}
