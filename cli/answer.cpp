#include "cli/answer.h"

#include "analysis/baffle.h"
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
    return fit_parts({request.design, compute_design(*request.design, request.entries), files, request.coil_resistance,
                      request.fit->hold, request.fit->level_db, request.parts, request.changes});
}

// The writer's output for the network the request has, with the fit's
// values where there is a fit.
std::string write_network(const Request& request, WriterInput input, std::optional<FitOutcome> fit, bool colours)
{
    RequestNetwork network(request);
    input.design = &network.design();
    input.values = fit ? fit->fitted : network.values();
    input.changes = request.changes;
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
    // Worked out once for every analysis of the request: it does not depend on the parts.
    if (request.changes.baffle)
        input.files.baffle = drivers_on_baffle(*request.changes.baffle);
    if (!request.fit)
        return write_network(request, std::move(input), std::nullopt, colours);
    // The fitted network: the builder's, with any pads the fit added.
    FitOutcome fit = fit_of(request, input.files);
    Request fitted = request;
    fitted.changes = fit.changes;
    return write_network(fitted, std::move(input), std::move(fit), colours);
}

}  // namespace tarrowby
