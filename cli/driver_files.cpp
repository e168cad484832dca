/*
 * Turns ROLE=FILE values into the request's list of driver files, then reads that list into curves
 * kept by quantity and role. The two flags share one routine and differ only in the Measure they
 * pass to it. Reading a flag checks the text against the design's drivers and opens no file, so
 * the request must already hold its design. The files are opened later, by read_driver_files.
 */
#include "cli/driver_files.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "drivers/measured.h"
#include "types/printed.h"

namespace tarrowby {

namespace {
std::string role_list(const Design& design)
{
    std::vector<std::string> roles;
    for (const DriverPlace& driver : design.network->drivers)
        roles.emplace_back(role_name(driver.role));
    return listed(roles);
}

// The role of that name among the design's drivers, or nullopt.
std::optional<DriverRole> role_of(const Design& design, const std::string& name)
{
    // A known role is not enough: a midrange is refused for a design with only a tweeter and a
    // woofer.
    std::optional<DriverRole> role = role_named(name);
    const std::vector<DriverPlace>& drivers = design.network->drivers;
    if (role && std::any_of(drivers.begin(), drivers.end(), [&](const DriverPlace& d) { return *role == d.role; }))
        return role;
    return std::nullopt;
}
}

// driver_file_flags spells these names out again, so a format's name and its flag must change
// together.
std::string option_of(Measure kind) { return std::string("--") + format_of(kind).name; }

namespace {
// The files of the ROLE=FILE values of one flag for the request's design.
std::optional<UsageError> add_driver_files(Measure kind, const std::vector<std::string>& values, Request& request)
{
    std::string option = option_of(kind);
    const Design& design = *request.design;
    for (const std::string& value : values) {
        // Splits at the first '=', so "tweeter=a=b.frd" gives the role "tweeter" and the file
        // "a=b.frd".
        std::size_t equals = value.find('=');
        if (equals == 0 || equals == std::string::npos || equals + 1 == value.size())
            return UsageError{option + " takes ROLE=FILE" + got(value)};
        std::string name = value.substr(0, equals);
        std::optional<DriverRole> role = role_of(design, name);
        if (!role)
            return UsageError{option + " ROLE for " + network_name(request) + " is " + role_list(design) + got(name)};
        // Kind and role are compared together, so one driver may have both an impedance and a
        // sound file. Values accepted earlier in this loop are already in the list, which is how a
        // repeat within one flag is caught.
        for (const DriverFile& file : request.driver_files)
            if (file.kind == kind && file.role == *role)
                return UsageError{option + " gives the " + name + " twice"};
        request.driver_files.push_back({kind, *role, value.substr(equals + 1)});
    }
    return std::nullopt;
}

std::optional<UsageError> read_impedance_files(const Flag&, const std::vector<std::string>& values, Request& request)
{
    return add_driver_files(Measure::impedance, values, request);
}

std::optional<UsageError> read_sound_files(const Flag&, const std::vector<std::string>& values, Request& request)
{
    return add_driver_files(Measure::sound_pressure, values, request);
}
}

std::vector<Flag> driver_file_flags()
{
    // Repeatable because one value covers one role: a two-way measured in full takes two of each
    // flag.
    return {
        {.name = "--zma",
         .value = "ROLE=FILE",
         .help = "with --response or --fit: ROLE's impedance in FILE",
         .goes_with = GoesWith::measured_drivers,
         .repeatable = true,
         .read = read_impedance_files,
         .usage = ""},
        {.name = "--frd",
         .value = "ROLE=FILE",
         .help = "with --response or --fit: ROLE's sound as FILE says",
         .goes_with = GoesWith::measured_drivers,
         .repeatable = true,
         .read = read_sound_files,
         .usage = "give --response and --fit a driver's measured impedance or frequency response"},
    };
}

// Files are read in the order given; one that throws ends the reading, with the notices of those
// before it already printed.
DriverFiles read_driver_files(const std::vector<DriverFile>& files)
{
    DriverFiles read;
    for (const DriverFile& file : files) {
        Measurement measurement = read_measurement(file.file, file.kind);
        // The joined text is a temporary that lasts until fprintf returns; its c_str() must not be
        // kept beyond this call.
        for (const MeasurementNotice& notice : measurement.notices)
            std::fprintf(stderr, "tarrowby: %s%s\n", notice.text.c_str(),
                         notice.looks_like ? (", for " + option_of(*notice.looks_like)).c_str() : "");
        // A second file of the same kind and role would replace the first here; add_driver_files
        // refuses such pairs beforehand.
        auto curve = std::make_shared<const MeasuredCurve>(measurement);
        (file.kind == Measure::impedance ? read.impedance : read.sound)[file.role] = curve;
    }
    return read;
}

}  // namespace tarrowby
