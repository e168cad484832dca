#include "compensation/compensation.h"
#include "compensation/screen_parts.h"
#include "design/design.h"
#include "schematic/schematic.h"
#include "schematic/stored.h"
#include "console/console.h"
#include "shell/entry.h"

namespace {
const char* const notch_heading = "                      R-L-C RESONANCE SMOOTHING INFORMATION\r\n";
const char* const resonance_prompt = " ENTER RESONANCE FREQUENCY: (FS)\r\n";

}

void compute_notch_with_q(DesignValues& v)
{
    float re = v["Re"], qes = v["Qes"], qms = v["Qms"], fs = v["Fs"];
    v.part("C1", stored(wide{0.1592} / (wide{re} * qes * fs) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{qes} * wide{0.1592} * re / fs / wide{0.001}), "mH");
    v.part("R1", stored(wide{qes} * re / qms + re), "ohms");
}

void enter_notch_with_q(float& re, float& qes, float& qms, float& fs)
{
    ask_questions(notch_heading, {{" ENTER VOICE COIL DC RESISTANCE: (RE)\r\n", 4, re},
                                  {" ENTER ELECTRICAL Q: (QES)\r\n", 5, qes},
                                  {" ENTER MECHANICAL Q: (QMS)\r\n", 5, qms},
                                  {resonance_prompt, 5, fs}});
}

// The rated impedance itself is the resistor; it enters neither C1 nor L1.
void compute_notch_without_q(DesignValues& v)
{
    float fs = v["Fs"];
    float c1 = stored(wide{0.03003} / fs / wide{1e-6});
    v.part("C1", c1, "uF");
    v.part("L1", stored(wide{0.02252} / (wide{fs} * fs * c1 * wide{1e-6}) / wide{0.001}), "mH");
    v.part("R1", v["Z_rated"], "ohms");
}

void enter_notch_without_q(float& fs, float& z_rated)
{
    ask_questions(notch_heading, {{resonance_prompt, 5, fs},
                                  {" ENTER RATED IMPEDANCE OF DRIVER:\r\n", 3, z_rated}});
}

void draw_notch_filter(const DesignValues& v) { draw_notch_filter(v["C1"], v["L1"], v["R1"]); }

void draw_notch_filter(const float& c1, const float& l1, const float& r1)
{
    begin_schematic("                      R-L-C RESONANCE SMOOTHING FILTER\r\n", 12);
    draw_top_of_network();
    box_side();  branch_wire();             rail_after_branch();
    box_side();  branch_cap_plate_top();    rail_after_cap_plate();
    box_side();  branch_cap_plate_bottom(); value_with_unit(" %6.2f", c1, " uF     "); rail_here();
    box_side();  branch_wire();             rail_after_branch();
    box_side();  branch_wire();             rail_after_branch();
    box_side();  branch_coil();             rail_gap();
    box_label(); branch_coil();             driver_in_rail_gap();
    box_side();  branch_coil();             spaces(2); value_with_unit(" %5.2f", l1, " mH"); rail_gap();
    box_side();  branch_wire();             rail_after_branch();
    box_side();  branch_wire();             rail_after_branch();
    box_side();  branch_resistor();         rail_after_branch();
    box_side();  branch_resistor();         rail_after_branch();
    box_side();  branch_resistor();         resistor_value(r1);
    box_side();  branch_wire();             rail_after_branch();
    draw_bottom_of_network();
    blank_lines(14);
}
