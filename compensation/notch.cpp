// The R-L-C notch across the driver that smooths its resonance peak (menu keys
// R and N): C1, L1 and R1 from Re, Qes, Qms and Fs, or from Fs and the rated
// impedance; both draw the same notch. With Q's the driver's resonance is
// known to the response, without them the notch stands alone.
#include "compensation/compensation.h"
#include "compensation/screen_parts.h"
#include "schematic/rows.h"
#include "types/design.h"
#include "types/network.h"
#include "types/stored.h"

namespace tarrowby {

namespace {
const std::string_view heading = R"(
|                      R-L-C RESONANCE SMOOTHING FILTER
:                      YYYYY YYYYYYYYY YYYYYYYYY YYYYYY
)";

// The branch across the driver, between the wires.
const std::string_view branch = R"(
|          │           │          │                 │
:          D           D          D                 D
|          │           │        ──┴──               │
:          D           D        GGGGG               D
|          │           │        ──┬── {C1:%6.2f} uF     │
:          D           D        GGGGG WWWWWWWWWW YY     D
|          │           │          │                 │
:          D           D          D                 D
|          │           │          │                 │
:          D           D          D                 D
|          │           │          O
:          D           D          R
|          │ CROSSOVER │          O               DRIVER
:          D WWWWWWWWW D          R               WWWWWW
|          │           │          O   {L1:%5.2f} mH
:          D           D          R   WWWWWWWWWW YY
|          │           │          │                 │
:          D           D          D                 D
|          │           │          │                 │
:          D           D          D                 D
|          │           │          ▓                 │
:          D           D          L                 D
|          │           │          ▓                 │
:          D           D          L                 D
|          │           │          ▓  {R1:%5.1f}  ohms    │
:          D           D          L  WWWWWWWWWW  YYYY    D
|          │           │          │                 │
:          D           D          D                 D
)";

// One chain from in to 0 through the inner nodes n1 and n2, used by both networks below. It has to
// be defined above them, since objects at namespace scope in one file are initialised in the order
// they are defined.
const std::vector<NetworkPart> notch_parts = {{"R1", "in", "n1"}, {"L1", "n1", "n2"}, {"C1", "n2", "0"}};

const char* const notch_heading = "                      R-L-C RESONANCE SMOOTHING INFORMATION\r\n\r\n\r\n\r\n";
const Entry resonance_frequency = {"Fs", "resonance frequency", "Hz", 5, " ENTER RESONANCE FREQUENCY: (FS)\r\n"};

// Re and Qes cancel in the product of L1 and C1, leaving (0.1592 / Fs)². As 0.1592 is close to 1 /
// 2π, the branch resonates at Fs whatever the Q's are. With Re = 6, Qes = 0.5, Qms = 3 and Fs =
// 80, C1 is 663.33 uF, L1 is 5.97 mH and R1 is 7 ohms.
void compute_notch_with_q(DesignValues& v)
{
    float re = v["Re"], qes = v["Qes"], qms = v["Qms"], fs = v["Fs"];
    v.part("C1", stored(wide{0.1592} / (wide{re} * qes * fs) / wide{1e-6}), "uF");
    v.part("L1", stored(wide{qes} * wide{0.1592} * re / fs / wide{0.001}), "mH");
    // R1 is Re raised by the share Qes / Qms, so it is above Re for positive entries and comes
    // closer to it as Qms grows: 0.5 * 6 / 3 + 6 = 7 ohms.
    v.part("R1", stored(wide{qes} * re / qms + re), "ohms");
}

// Fs is asked for last here but first on the other notch screen. The compute steps read entries by
// name, so the order matters only to the person typing.
const EntryScreen notch_with_q_entry_screen = {
    notch_heading,
    {
        {"Re", "voice-coil resistance", "ohms", 4, " ENTER VOICE COIL DC RESISTANCE: (RE)\r\n"},
        {"Qes", "electrical Q", "", 5, " ENTER ELECTRICAL Q: (QES)\r\n"},
        {"Qms", "mechanical Q", "", 5, " ENTER MECHANICAL Q: (QMS)\r\n"},
        resonance_frequency,
    },
};

// The rated impedance itself is the resistor; it enters neither C1 nor L1.
void compute_notch_without_q(DesignValues& v)
{
    float fs = v["Fs"];
    // Kept in a variable because L1 is worked out from this same rounded microfarad value.
    float c1 = stored(wide{0.03003} / fs / wide{1e-6});
    v.part("C1", c1, "uF");
    // C1 goes back to farads by 1e-6, and the result from henries to millihenries by 0.001. Since
    // C1 itself falls with Fs, L1 comes to about 0.75 / Fs henries: at Fs = 40, C1 is 750.75 uF
    // and L1 about 18.75 mH. Doubling Fs halves both.
    v.part("L1", stored(wide{0.02252} / (wide{fs} * fs * c1 * wide{1e-6}) / wide{0.001}), "mH");
    v.part("R1", v["Z_rated"], "ohms");
}

const EntryScreen notch_without_q_entry_screen = {
    notch_heading,
    {
        resonance_frequency,
        {"Z_rated", "rated impedance", "ohms", 3, " ENTER RATED IMPEDANCE OF DRIVER:\r\n"},
    },
};

// Serves both notch designs, which works because each compute step publishes its parts under the
// same names, C1, L1 and R1, that the branch's fields ask for.
void draw_notch_filter(Screen& screen, const DesignValues& v)
{
    draw_schematic(screen, v, {{0, heading}, {12, network_top}, {0, branch}, {0, network_bottom}}, 48);
}

const NetworkDescription notch_with_q_network = {
    notch_parts,
    {{DriverRole::driver, Pass::full, "in", "0", DriverModel::resonance}},
};

// The same parts as the other notch, but neither entry describes the driver's resonance, so the
// driver is given no model and a note says where its curve can be had. The empty braces hold the
// place of the member before that note, as the values are matched by position.
const NetworkDescription notch_without_q_network = {
    notch_parts,
    {{DriverRole::driver, Pass::full, "in", "0", DriverModel::none}},
    {},
    "Without its Q's the driver has no model here: design R shows the driver's curve.",
};
}

// The extern declaration in compensation.h is what makes this const object visible to other files;
// without that include it would be local to this one.
const Design notch_with_q_design = {
    .key = 'r',
    .name = "resonance smoothing RLC series notch filter using Q's",
    .family = Family::compensation,
    .entry_screen = notch_with_q_entry_screen,
    .compute = compute_notch_with_q,
    .draw = draw_notch_filter,
    .network = &notch_with_q_network,
};

const Design notch_without_q_design = {
    .key = 'n',
    .name = "resonance smoothing RLC series notch filter not using Q's",
    .family = Family::compensation,
    .entry_screen = notch_without_q_entry_screen,
    .compute = compute_notch_without_q,
    .draw = draw_notch_filter,
    .network = &notch_without_q_network,
};

}  // namespace tarrowby
