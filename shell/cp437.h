// The glyphs of code page 437 as Unicode characters.
#pragma once

char32_t cp437_to_unicode(unsigned char byte);
// The byte whose glyph is the character, or -1.
int unicode_to_cp437(char32_t character);
