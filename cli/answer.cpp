#include "cli/answer.h"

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
    if (request.design != nullptr)
        input.values = compute_design(*request.design, request.entries);
    return writer_for(request.subject, request.format)->write(input, colours);
}

}  // namespace tarrowby
