// The driver files the program reads, one row a format: the quantity its
// second column measures, and the syntax of its lines. Both formats today
// are columns of text; the analysis sees only the curves they become.
#pragma once

#include "types/measure.h"

namespace tarrowby {

// What a file's second column measures, and the values a measurement of it can hold.
struct MeasuredQuantity {
    Measure kind;
    const char* name;         // "a response"
    const char* magnitude;    // "level": the second column
    const char* a_magnitude;  // "a level"
    const char* unit;         // "dB"
    double lowest;
    double highest;
    const char* limits;  // the range in words: "within +-300 dB"
};

struct FileFormat {
    const char* name;  // "frd": what files of it end with, and its flag
    Measure quantity;
    const char* columns;  // its syntax: "frequency_hz level_db [phase_deg]", one point a line
};

const MeasuredQuantity& quantity_of(Measure kind);
// The format of a quantity's files.
const FileFormat& format_of(Measure quantity);

}  // namespace tarrowby
