// Any bytes as "fueltotalizer.dat", read by the fuel totalizer module loaded
// through panelhost as the simulator loads it. Whatever the file held, the
// drums show digits, the first integration step brings the count into the
// drums' range, and the kill writes a count that reads back as a number.
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/panel.h"
#include "tests/fuzz/fuzz_support.h"

constexpr const char* module = "taliq.fueltotalizer_FS2K2";
constexpr const char* gauge_name = "Taliq fuel totalizer for FS2K2";
constexpr const char* state_file = "fueltotalizer.dat";
constexpr int settling_updates = 96;

static void expect_digits(const panelhost::Gauge& gauge) {
    for (int drum = 1; drum <= 4; ++drum) {
        const double digit = gauge.element(drum).value;
        FUZZ_CHECK(digit >= 0.0 && digit <= 9.0 && digit == std::trunc(digit));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    panelhost::Panel panel({.folder = fuzz::private_folder()});
    panel.write_file(state_file, std::string(reinterpret_cast<const char*>(data), size));
    panelhost::Gauge& gauge = panel.place(module, gauge_name);
    panel.set(0x317, 500.0);
    panel.step(settling_updates);
    expect_digits(gauge);
    // One integration step with a little fuel burnt.
    panel.set(0x317, 499.0);
    panel.set(0x5, 1.0);
    panel.step(1);
    expect_digits(gauge);
    panel.unload(module);

    const std::string saved = panel.read_file(state_file);
    char* end = nullptr;
    const double count = std::strtod(saved.c_str(), &end);
    FUZZ_CHECK(!saved.empty() && *end == '\0');
    // The count may pass the end of the drums by the one step before it starts again.
    FUZZ_CHECK(count >= 0.0 && count < 10001.0);
    FUZZ_CHECK(!panel.exists("fueltotalizer.tmp"));
    return 0;
}
