#include "cli/answer.h"

#include "cli/builder_flags.h"
#include "cli/driver_files.h"
#include "fit/fit.h"
#include "output/writers.h"

namespace tarrowby {

namespace {
// The request's fit of the network's values (a design's or a netlist's) to its
// files, with the builder's changes; the fit's series in place of rounding.
FitOutcome fit_of(const Request& request, const DriverFiles& files)
{
    return fit_parts({request.design, request.values, files, request.coil_resistance, request.fit->hold,
                      request.fit->level_db, request.parts, request.changes, true, request.fit->alignment,
                      request.fit->cutoffs_hz, request.fit->ranges, request.fit->min_load_ohms});
}

// Each writer's output for the request, given to `take` in turn: its files
// read once, its fit and its response worked out once for them all.
void write_each(const Request& request, std::span<const Writer* const> writers, bool colours, const TakeOutput& take)
{
    WriterInput input{request.design,
                      request.title,
                      {},
                      request.parts,
                      read_driver_files(request.driver_files),
                      {request.coil_resistance, request.tolerance},
                      request.svg_of_screen};
    if (request.design == nullptr) {
        for (const Writer* writer : writers)
            take(writer->write(input, colours));
        return;
    }
    std::optional<FitOutcome> fit;
    std::optional<ChangedDesign> fitted;
    if (request.fit) {
        // The fitted network: the builder's, with any pads the fit added.
        fit = fit_of(request, input.files);
        // A driver without a response file plays flat at the fit's level, in the fit and its response alike.
        input.files = fit->played_files;
        fitted.emplace(*request.design, request.values, fit->changes);
    }
    // The network, the request's or the fit's, with the fit's values where there is a fit.
    const ChangedDesign& network = fitted ? *fitted : *request.network;
    input.design = &network.design();
    input.values = fit ? fit->fitted : network.values();
    input.changes = fit ? fit->changes : request.changes;
    if (fit)
        input.parts = std::nullopt;
    input.fit = std::move(fit);
    for (const Writer* writer : writers) {
        // Worked out where the first writer needs it, after the outputs that need none.
        if (writer->subject == Subject::response && !input.response)
            input.response = std::make_shared<const Response>(response_of(input));
        take(writer->write(input, colours));
    }
}
}

std::string answer(const Request& request, bool colours)
{
    const Writer* writer = writer_for(request.subject, request.format);
    std::string output;
    write_each(request, {&writer, 1}, colours, [&](std::string written) { output = std::move(written); });
    return output;
}

void answer_each(const Request& request, std::span<const Writer* const> writers, bool colours, const TakeOutput& take)
{
    write_each(request, writers, colours, take);
}

}  // namespace tarrowby
