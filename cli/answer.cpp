#include "cli/answer.h"

#include "cli/builder_flags.h"
#include "output/writers.h"

namespace tarrowby {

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
    return writer_for(request.subject, request.format)->write(input, colours);
}

}  // namespace tarrowby
