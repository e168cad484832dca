// The impedance leveling circuit (menu key I): R1 and C1 in series across the
// driver, worked out from its voice coil, Le and Re, to hold its impedance
// level where the inductance would raise it.
#include "compensation/compensation.h"
#include "compensation/screen_parts.h"
#include "schematic/rows.h"
#include "types/design.h"
#include "types/network.h"
#include "types/stored.h"

namespace tarrowby {

namespace {
const std::string_view heading = R"(
|                          IMPEDANCE LEVELING CIRCUIT
:                          YYYYYYYYY YYYYYYYY YYYYYYY
)";

// The branch across the driver, between the wires.
const std::string_view branch = R"(
|          │           │          │                 │
:          D           D          D                 D
|          │           │        ──┴──               │
:          D           D        GGGGG               D
|          │           │        ──┬── {C1:%7.2f} uF    │
:          D           D        GGGGG WWWWWWWWWW YY    D
|          │           │          │
:          D           D          D
|          │ CROSSOVER │          │               DRIVER
:          D WWWWWWWWW D          D               WWWWWW
|          │           │          ▓
:          D           D          L
|          │           │          ▓                 │
:          D           D          L                 D
|          │           │          ▓  {R1:%5.1f}  ohms    │
:          D           D          L  WWWWWWWWWW  YYYY    D
|          │           │          │                 │
:          D           D          D                 D
)";

// R1 must come before C1, because C1 is Le / R1² and uses the raised resistance, not Re itself.
// With Le = 0.5 mH and Re = 6 ohms, R1 is 7.5 ohms and C1 is 0.0005 / 56.25 F, about 8.89 uF.
void compute_leveling_circuit(DesignValues& v)
{
    // The entry is in millihenries; C1's formula needs henries. The float kept here is also the
    // one published as Le_H, so C1 follows from exactly the value that is listed.
    float le_h = stored(wide{v["Le"]} * wide{0.001});
    float r1 = stored(wide{v["Re"]} * wide{1.25f});
    v.derive("Le_H", le_h, "H");
    // The last division turns farads into microfarads, the unit the drawing prints.
    v.part("C1", stored(wide{le_h} / (wide{r1} * r1) / wide{1e-6}), "uF");
    v.part("R1", r1, "ohms");
}

// The names here are the keys that compute_leveling_circuit looks up, so renaming an entry means
// changing both.
const EntryScreen leveling_entry_screen = {
    "                         IMPEADNCE LEVELING INFORMATION\r\n\r\n\r\n\r\n",
    {
        {"Le", "voice-coil inductance", "mH", 5, " ENTER VOICE COIL INDUCTANCE, Le: (mH)\r\n"},
        {"Re", "voice-coil resistance", "ohms", 4, " ENTER VOICE COIL DC RESISTANCE, Re: (OHMS)\r\n"},
    },
    2,
};

// The fields in the branch find their values by the part names C1 and R1, so the compute step has
// to run first.
void draw_leveling_circuit(Screen& screen, const DesignValues& v)
{
    draw_schematic(screen, v, {{0, heading}, {17, network_top}, {0, branch}, {0, network_bottom}});
}

// R1 and C1 share the inner node r1 and so are in series, while the driver spans in and 0 beside
// them. The drawing has C1 on top instead; the order within a series branch does not change its
// impedance.
const NetworkDescription leveling_circuit_network = {
    {{"R1", "in", "r1"}, {"C1", "r1", "0"}},
    {{DriverRole::driver, Pass::full, "in", "0", DriverModel::voice_coil}},
};
}

const Design leveling_circuit_design = {
    .key = 'i',
    .name = "impedance leveling circuit",
    .family = Family::compensation,
    .entry_screen = leveling_entry_screen,
    .compute = compute_leveling_circuit,
    .draw = draw_leveling_circuit,
    .network = &leveling_circuit_network,
};

}  // namespace tarrowby
