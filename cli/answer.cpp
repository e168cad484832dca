#include "cli/answer.h"

#include "cli/builder_flags.h"
#include "cli/driver_files.h"
#include "fit/fit.h"
#include "output/writers.h"

namespace tarrowby {

namespace {
// The request's fit of the design's values to its files, with the builder's
// changes; the fit's series in place of rounding.
FitOutcome fit_of(const Request& request, const DriverFiles& files)
{
    return fit_parts({request.design, request.values, files, request.coil_resistance, request.fit->hold,
                      request.fit->level_db, request.parts, request.changes, true, request.fit->alignment,
                      request.fit->ranges, request.fit->min_load_ohms});
}

// The writer's output for the network, the request's or the fit's, with the
// fit's values where there is a fit.
std::string write_network(const Request& request, const ChangedDesign& network, const BuilderChanges& changes,
                          WriterInput input, std::optional<FitOutcome> fit, bool colours)
{
    input.design = &network.design();
    input.values = fit ? fit->fitted : network.values();
    input.changes = changes;
    if (request.netlist)
        input.netlist = {request.netlist->file, request.netlist->netlist.title};
    if (fit)
        input.parts = std::nullopt;
    input.fit = std::move(fit);
    return writer_for(request.subject, request.format)->write(input, colours);
}
}

std::string answer(const Request& request, bool colours)
{
    WriterInput input{request.design,
                      {},
                      request.parts,
                      read_driver_files(request.driver_files),
                      {request.coil_resistance, request.tolerance},
                      request.svg_of_screen};
    if (request.design == nullptr)
        return writer_for(request.subject, request.format)->write(input, colours);
    if (!request.fit)
        return write_network(request, *request.network, request.changes, std::move(input), std::nullopt, colours);
    // The fitted network: the builder's, with any pads the fit added.
    FitOutcome fit = fit_of(request, input.files);
    // A driver without a response file plays flat at the fit's level, in the fit and its response alike.
    input.files = fit.played_files;
    ChangedDesign fitted(*request.design, request.values, fit.changes);
    BuilderChanges changes = fit.changes;
    return write_network(request, fitted, changes, std::move(input), std::move(fit), colours);
}

}  // namespace tarrowby
