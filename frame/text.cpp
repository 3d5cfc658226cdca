#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/module.h"
#include "frame/text_format.h"

namespace {

// Keeps at most size - 1 characters and counts all of them, as vsnprintf does.
struct TextOut {
    char* text;
    std::size_t room;   // characters that fit before the terminator
    std::size_t count;

    void put(char c) {
        if (count < room) text[count] = c;
        ++count;
    }
    void put(const char* from, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) put(from[i]);
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
};

struct Field {
    bool left = false;   // '-'
    bool zero = false;   // '0'
    int width = 0;
    int precision = -1;   // none given
};

// Sign and digits padded to the width as d, i and f pad them.
void put_number(TextOut& out, const Field& field, bool negative, const char* digits, std::size_t n) {
    const int pad = field.width - static_cast<int>(n) - (negative ? 1 : 0);
    if (!field.left && !field.zero) out.repeat(' ', pad);
    if (negative) out.put('-');
    if (!field.left && field.zero) out.repeat('0', pad);
    out.put(digits, n);
    if (field.left) out.repeat(' ', pad);
}

// Characters padded to the width as s and c pad them.
void put_padded(TextOut& out, const Field& field, const char* from, std::size_t n) {
    const int pad = field.width - static_cast<int>(n);
    if (!field.left) out.repeat(' ', pad);
    out.put(from, n);
    if (field.left) out.repeat(' ', pad);
}

// Decimal digits of `value` ending at `end`, at least `min_digits` of them; returns their start.
char* digits_of(std::uint64_t value, char* end, int min_digits) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < min_digits) *--p = '0';
    return p;
}

// The value rounded to `precision` (0 to 3) decimals as printf rounds: to
// the nearest, ties to even, of the double's exact binary value. False when
// the value is outside what this exact integer method holds.
bool fixed_digits(double value, int precision, bool& negative, char* buffer, std::size_t& n) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return false;
    // value = mantissa * 2^exponent exactly.
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = biased == 0 ? -1074 : biased - 1075;
    if (mantissa != 0 && exponent >= 0) return false;
    static constexpr std::uint64_t powers[4] = {1, 10, 100, 1000};
    std::uint64_t scaled = 0;   // value * 10^precision, rounded
    if (mantissa != 0) {
        const std::uint64_t numerator = mantissa * powers[precision];   // below 2^63
        const int shift = -exponent;
        if (shift < 64) {
            scaled = numerator >> shift;
            const std::uint64_t rest = numerator & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
        }   // else below half of the last place: 0
    }
    char digits[24];
    char* end = digits + sizeof digits;
    const char* start = digits_of(scaled, end, precision + 1);
    const std::size_t whole = static_cast<std::size_t>(end - start) - static_cast<std::size_t>(precision);
    std::memcpy(buffer, start, whole);
    n = whole;
    if (precision > 0) {
        buffer[n++] = '.';
        std::memcpy(buffer + n, start + whole, static_cast<std::size_t>(precision));
        n += static_cast<std::size_t>(precision);
    }
    return true;
}

// Reads a run of decimal digits; false past a sane field size.
bool read_count(const char*& p, int& value) {
    value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > 4096) return false;
    }
    return true;
}

}   // namespace

int format_text(char* out_text, std::size_t size, const char* format, va_list args) {
    TextOut out{out_text, size == 0 ? 0 : size - 1, 0};
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.put('%');
            continue;
        }
        Field field;
        for (;; ++p) {
            if (*p == '-')
                field.left = true;
            else if (*p == '0')
                field.zero = true;
            else
                break;
        }
        if (!read_count(p, field.width)) return -1;
        if (*p == '.') {
            ++p;
            if (!read_count(p, field.precision)) return -1;
        }
        switch (*p) {
            case 'd':
            case 'i': {
                if (field.precision >= 0) return -1;
                const int v = va_arg(args, int);
                const bool negative = v < 0;
                const std::uint64_t magnitude =
                    negative ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                             : static_cast<std::uint64_t>(v);
                char digits[24];
                char* end = digits + sizeof digits;
                const char* start = digits_of(magnitude, end, 1);
                put_number(out, field, negative, start, static_cast<std::size_t>(end - start));
                break;
            }
            case 'f': {
                if (field.precision < 0 || field.precision > 3) return -1;
                bool negative = false;
                char digits[32];
                std::size_t n = 0;
                if (!fixed_digits(va_arg(args, double), field.precision, negative, digits, n)) return -1;
                put_number(out, field, negative, digits, n);
                break;
            }
            case 'c': {
                if (field.zero || field.precision >= 0) return -1;
                const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                put_padded(out, field, &c, 1);
                break;
            }
            case 's': {
                if (field.zero) return -1;
                const char* s = va_arg(args, const char*);
                if (s == nullptr) return -1;
                std::size_t n = 0;
                while (s[n] != '\0' && (field.precision < 0 || n < static_cast<std::size_t>(field.precision))) ++n;
                put_padded(out, field, s, n);
                break;
            }
            default: return -1;
        }
    }
    if (size != 0) out_text[out.count < out.room ? out.count : out.room] = '\0';
    return static_cast<int>(out.count);
}

void write_element_text(StringElement* element, const char* format, ...) {
    if (element->text == nullptr || element->text_size <= 0) return;
    const auto size = static_cast<std::size_t>(element->text_size);
    va_list args;
    va_start(args, format);
    const int written = format_text(element->text, size, format, args);
    va_end(args);
    if (written >= 0) return;
    // Started again rather than copied up front: a va_copy on every call
    // cost as much as the formatting.
    va_start(args, format);
    std::vsnprintf(element->text, size, format, args);
    va_end(args);
}
