// The picture of a response for the terminal: 80 columns of text, a
// logarithmic frequency axis from 20 Hz to 20 kHz, a dB axis (or a
// logarithmic ohms axis for impedance), each curve in braille dots.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analysis/response.h"

namespace tarrowby {

// With colour, every curve is drawn in a colour of its own (SGR sequences),
// those of preferred values in the darker shade of it; without, each curve
// carries its letter every few columns (T M W S, D for the driver, N for
// the network or the notch; lower case for preferred values), and the text
// holds no escape sequence. A tolerance band is shaded behind its curve in
// the dark shade of its colour, or, plain, has its edges dotted in braille.
// Lines end in "\n" without trailing blanks.
std::string render_plot(const Response& response, bool colour);

// The level axis of the plot: linear in dB from top to bottom, or
// logarithmic in ohms, with its labels from the top down.
struct PlotAxis {
    bool logarithmic;
    double top;
    double bottom;
    std::vector<std::pair<double, std::string>> labels;
};
PlotAxis plot_axis(const Response& response);

// The title as the plot's heading shows it, in at most `characters` UTF-8
// characters: a longer one (a netlist's first line) cut, with "…" for the rest.
std::string title_within(const std::string& title, std::size_t characters);
// The characters the plot's heading has for the title, in the text and in the SVG.
inline constexpr std::size_t plot_title_characters = 72;

// The PC colour (console/pc_colours.h) a curve is drawn in: a bright one for
// each role, its normal shade for preferred values.
int curve_colour(const Curve& curve);

}  // namespace tarrowby
