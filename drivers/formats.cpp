#include "drivers/formats.h"

#include <algorithm>
#include <iterator>

namespace tarrowby {

namespace {
// A driver's sound is a level in dB; its impedance ohms, from a voice coil's
// fraction of an ohm to an open circuit's megohms.
constexpr MeasuredQuantity quantities[] = {
    {MeasurementKind::response, "a response", "level", "a level", "dB", -300, 300,
     "within \xC2\xB1"
     "300 dB"},
    {MeasurementKind::impedance, "an impedance", "impedance", "an impedance", "ohms", 1e-3, 1e9,
     "from 1 milliohm to 1 gigaohm"},
};

constexpr FileFormat formats[] = {
    {"frd", MeasurementKind::response, "frequency_hz level_db [phase_deg]"},
    {"zma", MeasurementKind::impedance, "frequency_hz ohms [phase_deg]"},
};
}

const MeasuredQuantity& quantity_of(MeasurementKind kind)
{
    return *std::find_if(std::begin(quantities), std::end(quantities),
                         [&](const MeasuredQuantity& q) { return q.kind == kind; });
}

const FileFormat& format_of(MeasurementKind quantity)
{
    return *std::find_if(std::begin(formats), std::end(formats),
                         [&](const FileFormat& f) { return f.quantity == quantity; });
}

}  // namespace tarrowby
