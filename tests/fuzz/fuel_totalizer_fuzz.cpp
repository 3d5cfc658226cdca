// Any bytes as "fueltotalizer.dat", read from memory by the code the module
// reads its file with: the file reader (over the bytes opened as a stream)
// and the bytes reader agree, the drums show digits, the first integration
// step brings the count into the drums' range, and the text a save writes
// reads back as that count. The module's own file path is the totalizer
// tests' (tests/instruments).
#include <cmath>
#include <initializer_list>
#include <cstdio>

#include "tests/fuzz/fuzz_support.h"
#include "modules/instruments/fueltotalizer/totalizer_count.h"

static void expect_digits(double count) {
    const TotalizerDigits d = totalizer_digits(count);
    for (const unsigned char digit : {d.thousands, d.hundreds, d.tens, d.ones}) FUZZ_CHECK(digit <= 9);
}

static bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    double count = 0.0;
    const bool read = totalizer_count_from_bytes(bytes, size, &count);
    FUZZ_CHECK(read == (size > 0));
    if (size > 0) {
        std::FILE* stream = ::fmemopen(const_cast<char*>(bytes), size, "r");
        FUZZ_CHECK(stream != nullptr);
        double from_file = 0.0;
        FUZZ_CHECK(totalizer_count_from_file(stream, &from_file));
        std::fclose(stream);
        FUZZ_CHECK(same(from_file, count));
    }
    expect_digits(count);

    // One step with a little fuel burnt; a count outside the range starts again.
    const double stepped = totalizer_count_step(count, 500.0, 499.0);
    FUZZ_CHECK(stepped >= 0.0 && stepped < totalizer_range_end + 1.0);
    expect_digits(stepped);

    char text[400];
    const int length = totalizer_count_text(stepped, text, sizeof text);
    FUZZ_CHECK(length > 0 && length < static_cast<int>(sizeof text));
    double back = -1.0;
    FUZZ_CHECK(totalizer_count_from_bytes(text, static_cast<std::size_t>(length), &back));
    FUZZ_CHECK(std::fabs(back - stepped) <= 1e-6);   // six decimals, rounded
    return 0;
}
