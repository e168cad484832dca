#include "drivers/formats.h"

#include <algorithm>
#include <iterator>

namespace tarrowby {

namespace {
// A driver's sound is a level in dB; its impedance ohms, from a voice coil's
// fraction of an ohm to an open circuit's megohms.
constexpr MeasuredQuantity quantities[] = {
    {Measure::sound_pressure, "a response", "level", "a level", "dB", -300, 300,
     "within \xC2\xB1"
     "300 dB"},
    {Measure::impedance, "an impedance", "impedance", "an impedance", "ohms", 1e-3, 1e9,
     "from 1 milliohm to 1 gigaohm"},
};

constexpr FileFormat formats[] = {
    {"frd", Measure::sound_pressure, "frequency_hz level_db [phase_deg]"},
    {"zma", Measure::impedance, "frequency_hz ohms [phase_deg]"},
};
}

const MeasuredQuantity& quantity_of(Measure kind)
{
    return *std::find_if(std::begin(quantities), std::end(quantities),
                         [&](const MeasuredQuantity& q) { return q.kind == kind; });
}

const FileFormat& format_of(Measure quantity)
{
    return *std::find_if(std::begin(formats), std::end(formats),
                         [&](const FileFormat& f) { return f.quantity == quantity; });
}

}  // namespace tarrowby
