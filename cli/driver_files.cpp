#include "cli/driver_files.h"

#include <algorithm>
#include <memory>

#include "drivers/measured.h"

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
    std::optional<DriverRole> role = role_named(name);
    const std::vector<DriverPlace>& drivers = design.network->drivers;
    if (role && std::any_of(drivers.begin(), drivers.end(), [&](const DriverPlace& d) { return *role == d.role; }))
        return role;
    return std::nullopt;
}
}

const char* option_of(Measure kind) { return kind == Measure::impedance ? "--zma" : "--frd"; }

std::optional<std::string> add_driver_files(std::vector<DriverFile>& files, const Design& design, Measure kind,
                                            const std::vector<std::string>& values)
{
    std::string option = option_of(kind);
    for (const std::string& value : values) {
        std::size_t equals = value.find('=');
        if (equals == 0 || equals == std::string::npos || equals + 1 == value.size())
            return option + " takes ROLE=FILE, got \"" + value + "\"";
        std::string name = value.substr(0, equals);
        std::optional<DriverRole> role = role_of(design, name);
        if (!role)
            return option + " ROLE for design " + static_cast<char>(std::toupper(design.key)) + " is " +
                   role_list(design) + ", got \"" + name + "\"";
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
        auto curve = std::make_shared<const MeasuredCurve>(read_measurement(file.file, file.kind));
        (file.kind == Measure::impedance ? read.impedance : read.sound)[file.role] = curve;
    }
    return read;
}

}  // namespace tarrowby
