// The glyphs of code page 437 as Unicode characters.
#pragma once

#include <cstddef>
#include <string>

namespace tarrowby {

char32_t cp437_to_unicode(unsigned char byte);
// The byte whose glyph is the character, or -1.
int unicode_to_cp437(char32_t character);
// The code a character typed on the keyboard gives, or -1 where it is no
// ordinary key: none where code page 437 lacks it, and none where its glyph's
// code is a control key's (← is 27, Escape's; ♪ 13, Enter's), which a typed
// character must never act as.
int typed_character_code(char32_t character);

// The glyph of a byte as UTF-8.
std::string utf8_glyph(unsigned char byte);
// Decodes the UTF-8 character that starts at `at` and moves past it.
char32_t next_utf8(const std::string& text, std::size_t& at);

}  // namespace tarrowby
