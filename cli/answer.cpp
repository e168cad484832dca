#include "cli/answer.h"

#include "cli/builder_flags.h"
#include "fit/fit.h"
#include "output/writers.h"

namespace tarrowby {

namespace {
// The request's fit of the design's values to its files; the fit's series in
// place of rounding, and no pads, which the design's network cannot show.
void fit_values(const Request& request, WriterInput& input)
{
    FitRequest fit{request.design,    input.values,          input.files,   request.coil_resistance,
                   request.fit->hold, request.fit->level_db, request.parts, false};
    input.fit = fit_parts(fit);
    input.values = input.fit->fitted;
    input.parts = std::nullopt;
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
    // The network the builder has: the design's or the netlist's, with the changes.
    RequestNetwork network(request);
    input.design = &network.design();
    input.values = network.values();
    input.changes = request.changes;
    if (request.netlist)
        input.netlist = {request.netlist->file, request.netlist->netlist.title};
    if (request.fit)
        fit_values(request, input);
    return writer_for(request.subject, request.format)->write(input, colours);
}

}  // namespace tarrowby
