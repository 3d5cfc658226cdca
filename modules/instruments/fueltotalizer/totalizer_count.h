// The fuel totalizer's count apart from its gauge: the state file's first
// line read as a number (from the open file, or from bytes in memory for
// the fuzz target), one integration step, the drums' digits and the text a
// save writes. The module and its fuzz target share this code.
#pragma once

#include <cstddef>
#include <cstdio>

// The drums cannot show more; the count starts again from zero.
constexpr double totalizer_range_end = 9999.8;

// The count a state file's first line (at most 19 characters) gives, in
// `count`; false, with `count` unchanged, when not a byte can be read. A
// line that is no number gives 0.
bool totalizer_count_from_file(std::FILE* file, double* count);
bool totalizer_count_from_bytes(const char* bytes, std::size_t size, double* count);

// The count after one integration step that sees the quantity fall from
// `last_quantity` to `quantity`: a count outside the drums' range (or no
// number) starts again from zero first, and a rise adds nothing.
double totalizer_count_step(double count, double last_quantity, double quantity);

// Thousands, hundreds, tens and ones of the whole units of `count`, pegged at
// 0000 and 9999 for a count outside the drums' range.
struct TotalizerDigits {
    unsigned char ones, tens, hundreds, thousands;
};
TotalizerDigits totalizer_digits(double count);

// The count as a save writes it ("%f": 12.5 is "12.500000"); its length.
int totalizer_count_text(double count, char* text, std::size_t room);
