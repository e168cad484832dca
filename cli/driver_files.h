// The measured files the command line gives a design's drivers:
// --zma ROLE=FILE (an impedance) and --frd ROLE=FILE (a response).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/networks.h"
#include "cli/flags.h"
#include "design/designs.h"
#include "drivers/measurement.h"

namespace tarrowby {

// "--zma" or "--frd": the flag of the format of a quantity's files.
std::string option_of(Measure kind);

// --zma ROLE=FILE and --frd ROLE=FILE, each read into the request's files; a
// usage error for a value without ROLE= or FILE, a role the design does not
// have, a role given twice.
std::vector<Flag> driver_file_flags();

// Every file read, with what the reader tells of each on standard error.
// Throws MeasurementError for a file that cannot be read or is refused.
DriverFiles read_driver_files(const std::vector<DriverFile>& files);

}  // namespace tarrowby
