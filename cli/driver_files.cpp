/*
 * Takes the measured files in two stages. add_driver_files checks each ROLE=FILE text against the
 * design and collects it without opening the file; read_driver_files later reads the collected
 * files and files each curve under its kind and role. Both options can add to one list, since
 * repeats are looked for within a kind.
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
    std::string roles;
    const std::vector<DriverPlace>& drivers = design.network->drivers;
    for (std::size_t i = 0; i < drivers.size(); ++i)
        roles += std::string(i == 0 ? "" : i + 1 == drivers.size() ? " or " : ", ") + role_name(drivers[i].role);
    return roles;
}

// The role of that name among the design's drivers, or nullopt.
std::optional<DriverRole> role_of(const Design& design, const std::string& name)
{
    // A name can be a known role and still be refused, when the design has no driver in that
    // place.
    std::optional<DriverRole> role = role_named(name);
    const std::vector<DriverPlace>& drivers = design.network->drivers;
    if (role && std::any_of(drivers.begin(), drivers.end(), [&](const DriverPlace& d) { return *role == d.role; }))
        return role;
    return std::nullopt;
}
}

std::string option_of(Measure kind) { return std::string("--") + format_of(kind).name; }

// Values accepted before a wrong one stay in files when the error is returned.
std::optional<std::string> add_driver_files(std::vector<DriverFile>& files, const Design& design, Measure kind,
                                            const std::vector<std::string>& values)
{
    std::string option = option_of(kind);
    for (const std::string& value : values) {
        std::size_t equals = value.find('=');
        // The split is at the first "=", so a file name may hold another: "tweeter=a=b.zma" names
        // the file a=b.zma.
        if (equals == 0 || equals == std::string::npos || equals + 1 == value.size())
            return option + " takes ROLE=FILE, got \"" + shown(value) + "\"";
        std::string name = value.substr(0, equals);
        std::optional<DriverRole> role = role_of(design, name);
        if (!role)
            return option + " ROLE for design " + static_cast<char>(std::toupper(design.key)) + " is " +
                   role_list(design) + ", got \"" + shown(name) + "\"";
        // The kind is compared as well as the role, so one driver can have an impedance and a
        // response, but not two of either.
        for (const DriverFile& file : files)
            if (file.kind == kind && file.role == *role)
                return option + " gives the " + name + " twice";
        files.push_back({kind, *role, value.substr(equals + 1)});
    }
    return std::nullopt;
}

DriverFiles read_driver_files(const std::vector<DriverFile>& files)
{
    DriverFiles read;
    for (const DriverFile& file : files) {
        Measurement measurement = read_measurement(file.file, file.kind);
        // A notice does not stop the reading. One whose looks_like is set ends with the option for
        // that quantity, such as ", for --zma".
        for (const MeasurementNotice& notice : measurement.notices)
            std::fprintf(stderr, "tarrowby: %s%s\n", notice.text.c_str(),
                         notice.looks_like ? (", for " + option_of(*notice.looks_like)).c_str() : "");
        // A second curve of the same kind and role would replace the first here; add_driver_files
        // refuses such a pair beforehand.
        auto curve = std::make_shared<const MeasuredCurve>(measurement);
        (file.kind == Measure::impedance ? read.impedance : read.sound)[file.role] = curve;
    }
    return read;
}

}  // namespace tarrowby
