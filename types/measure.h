// What a curve, a band or a driver file measures: which quantity it holds.
#pragma once

namespace tarrowby {

enum class Measure {
    voltage,         // the voltage across each driver, dB re the amplifier's 1 V
    sound_pressure,  // each driver's sound, dB SPL: a response file (.frd), or the response with one
    impedance,       // ohms: an impedance file (.zma), or what a network presents
};

}  // namespace tarrowby
