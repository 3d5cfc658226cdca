#include "modules/instruments/fueltotalizer/totalizer_count.h"

#include <cstdlib>

// A line read of at most 19 characters, as fgets takes it.
constexpr int line_size = 20;

bool totalizer_count_from_file(std::FILE* file, double* count) {
    char line[line_size];
    if (std::fgets(line, sizeof line, file) == nullptr) return false;
    *count = std::strtod(line, nullptr);
    return true;
}

bool totalizer_count_from_bytes(const char* bytes, std::size_t size, double* count) {
    char line[line_size];
    std::size_t length = 0;
    while (length < sizeof line - 1 && length < size) {
        line[length] = bytes[length];
        if (line[length++] == '\n') break;
    }
    if (length == 0) return false;
    line[length] = '\0';
    *count = std::strtod(line, nullptr);
    return true;
}

double totalizer_count_step(double count, double last_quantity, double quantity) {
    // The range test comes before the addition: the count may pass the end
    // by one step and starts again from zero at the next. Written so that a
    // count that is no number ("nan" in the file) starts again too.
    if (!(count >= 0.0 && count < totalizer_range_end)) return 0.0;
    return last_quantity > quantity ? count + (last_quantity - quantity) : count;
}

TotalizerDigits totalizer_digits(double count) {
    double shown = count;
    if (!(shown >= 0.0)) shown = 0.0;
    if (shown > 9999.0) shown = 9999.0;
    const int thousands = static_cast<int>(shown / 1000);
    const int hundreds = static_cast<int>((shown - 1000.0 * thousands) / 100);
    const int tens = static_cast<int>((shown - 1000.0 * thousands - 100.0 * hundreds) / 10);
    const int ones = static_cast<int>(shown - 1000.0 * thousands - 100.0 * hundreds - 10.0 * tens);
    return {.ones = static_cast<unsigned char>(ones),
            .tens = static_cast<unsigned char>(tens),
            .hundreds = static_cast<unsigned char>(hundreds),
            .thousands = static_cast<unsigned char>(thousands)};
}

int totalizer_count_text(double count, char* text, std::size_t room) { return std::snprintf(text, room, "%f", count); }
