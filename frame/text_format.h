// The few printf formats the modules' string callbacks use, formatted
// without the C library: a panel update writes dozens of texts, and
// vsnprintf's general machinery was most of what those callbacks cost.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats as vsnprintf(out, size, format, args) would, byte for byte, and
// returns what vsnprintf returns; or returns -1, having consumed `args`
// and left `out` undefined, when the format asks for more than it knows:
// conversions other than d, i, c, s, f and a plain %%; flags other than '-'
// and '0' ('0' only for d, i and f); '*'; length modifiers; a precision on
// d, i or c; f without a precision or with one above 3, of a value that is
// not finite or whose magnitude is 2^52 or more; s of a null pointer.
int format_text(char* out, std::size_t size, const char* format, va_list args);
