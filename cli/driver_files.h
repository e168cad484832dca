// The measured files the command line gives a design's drivers:
// --zma ROLE=FILE (an impedance) and --frd ROLE=FILE (a response).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/networks.h"
#include "design/designs.h"
#include "drivers/measurement.h"

namespace tarrowby {

struct DriverFile {
    Measure kind;
    DriverRole role;
    std::string file;  // UTF-8
};

// "--zma" or "--frd": the flag of the format of a quantity's files.
std::string option_of(Measure kind);

// The files of the ROLE=FILE values of one option for the design, or a usage
// error: a value without ROLE= or FILE, a role the design does not have, a
// role given twice.
std::optional<std::string> add_driver_files(std::vector<DriverFile>& files, const Design& design, Measure kind,
                                            const std::vector<std::string>& values);

// Every file read, with what the reader tells of each on standard error.
// Throws MeasurementError for a file that cannot be read or is refused.
DriverFiles read_driver_files(const std::vector<DriverFile>& files);

}  // namespace tarrowby
