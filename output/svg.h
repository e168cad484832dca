// Pictures as SVG 1.1: a screen's cells as the console shows them, and the
// plot of a response. Each is self-contained (no script, no external file,
// only the generic monospace font), scales by its viewBox, and keeps every
// word as text a reader can select and search.
#pragma once

#include <string>
#include <vector>

#include "analysis/response.h"
#include "console/screen.h"
#include "output/schematic_drawing.h"

namespace tarrowby {

// The rows of a screen, 80 columns, down to the last that shows anything:
// each cell's background, line and block glyphs as shapes, every other glyph
// as text in its cell, runs of text with single or double blanks between
// them kept as one text element (so that "5.31 uF" is found whole), colours
// those of the PC palette on black.
std::string screen_svg(const std::vector<Screen::Row>& rows, const std::string& title);

// A drawn schematic, black on white: wires and symbols as strokes, every
// label as text in the monospace font, each part's symbol a group with the
// part's name as its id.
std::string schematic_svg(const SchematicDrawing& drawing);

// The response's plot: a logarithmic frequency axis from 20 Hz to 20 kHz, the
// level axis the text plot has (dB, or ohms on a logarithmic scale), each
// curve in its colour (preferred values dashed), a legend, and the summary
// under it, followed by the lines of `notes`.
std::string response_svg(const Response& response, const std::string& notes = "");

}  // namespace tarrowby
