#include "cli/answer.h"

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
    if (request.design != nullptr)
        input.values = compute_design(*request.design, request.entries);
    if (request.fit)
        fit_values(request, input);
    return writer_for(request.subject, request.format)->write(input, colours);
}

}  // namespace tarrowby
