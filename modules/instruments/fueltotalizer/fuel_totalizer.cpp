// "Taliq fuel totalizer for FS2K2": a four-drum counter of the fuel used
// since the last reset. Every change of token 0x5 adds the decrease of the
// total fuel quantity (token 0x317) since the previous step; refuelling is
// not counted. The count lives in "fueltotalizer.dat" between flights and
// is reset by a push button under a hinged guard.
#include <cstdio>

#include "frame/module.h"
#include "platform/saved_file.h"
#include "modules/instruments/fueltotalizer/totalizer_count.h"

// ---- module state --------------------------------------------------------------

enum CounterDigit { digit_ones, digit_tens, digit_hundreds, digit_thousands };

static double fuel_used = 0.0;   // in the unit of token 0x317
static double last_fuel_quantity = 0.0;
static double previous_tick_value = 0.0;   // token 0x5 at the last integration step
static unsigned char counter_digits[4] = {};
static unsigned char settling_count = 0;
static int integration_enabled = 1;
static int guard_closed = 1;
static signed char guard_angle = 0;    // 0 closed .. -40 open
static unsigned char reset_step = 0;   // 1..4 while the button is shown pressed

static TokenVar fuel_quantity = {.token = token::total_fuel};
static TokenVar integration_tick = {.token = token::fuel_integration_tick};

// Updates after module load during which the simulator's fuel load settles.
constexpr unsigned char settling_updates = 96;
constexpr int guard_step_degrees = 5;
constexpr int guard_open_degrees = -40;

// A save is written to a temporary of its own beside it first and then moved
// over it in one step (platform/saved_file.h), so a save cut short never
// leaves a truncated count behind and no other file is touched.
static const char totalizer_file[] = "fueltotalizer.dat";

// List indices of the two button pictures.
constexpr int reset_pressed_index = 5;
constexpr int reset_released_index = 7;

// ---- elements ------------------------------------------------------------------

static double enable_update(TokenVar* tick_counter);
static double guard_update(TokenVar*);
static double drum_thousands_update(TokenVar*);
static double drum_hundreds_update(TokenVar*);
static double drum_tens_update(TokenVar*);
static double drum_ones_update(TokenVar*);

// clang-format off
static const FailureRecord reset_button_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {},
};

static Icon reset_released = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 1200,
               .position = {45, 42},
               .failures = reset_button_failures,
               .image_flags = image_transparent | image_erase | image_luminous},
    .source = {.token = token::tick_count},
    .update = enable_update,
    .frame_count = 1,
};

static Needle reset_guard = {
    .header = {.kind = ElementKind::needle,
               .bitmap = 1100,
               .position = {120, 215},
               .offset = {76, 66},
               .next = element_list<reset_released>,
               .image_flags = image_transparent | image_erase | image_luminous},
    .update = guard_update,
    // No table: the value is an angle, 0 pointing toward this point.
    .reference = {300, 202},
};

// Drawn 2 pixels right of and above the released picture.
static Icon reset_pressed = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 1200,
               .position = {47, 40},
               .next = element_list<reset_guard>,
               .failures = reset_button_failures,
               .image_flags = image_transparent | image_erase | image_luminous | image_hidden},
    .frame_count = 1,
};
// clang-format on

// A drum: its digit strip seen through the window bitmap (strip id + 3),
// moved vertically; 10.0 puts the strip at one end of its travel, 0.0 at
// the other.
static constexpr MovingImage counter_drum(std::int32_t strip_bitmap, std::int32_t x, double (*digit_update)(TokenVar*),
                                          ElementHeader* const* next) {
    return {
        .header = {.kind = ElementKind::moving_image,
                   .bitmap = strip_bitmap,
                   .position = {x, 45},
                   .next = next,
                   .image_flags = image_transparent | image_erase | image_luminous},
        .window_bitmap = strip_bitmap + 3,
        .x_from = 0.0,
        .x_to = 0.0,
        .y_from = 10.0,
        .y_to = 0.0,
        .y_update = digit_update,
    };
}

static MovingImage drum_ones = counter_drum(2000, 309, drum_ones_update, element_list<reset_pressed>);
static MovingImage drum_tens = counter_drum(3000, 245, drum_tens_update, element_list<drum_ones>);
static MovingImage drum_hundreds = counter_drum(4000, 181, drum_hundreds_update, element_list<drum_tens>);
static MovingImage drum_thousands = counter_drum(5000, 116, drum_thousands_update, element_list<drum_hundreds>);

// clang-format off
static StaticImage counter_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 1000,
               .position = {0, 0},
               .next = element_list<drum_thousands>,
               .image_flags = image_erase | image_luminous},
};
// clang-format on

// ---- mouse areas -----------------------------------------------------------------

static int guard_click(ClickContext*, std::uint32_t);
static int reset_click(ClickContext*, std::uint32_t);

// clang-format off
static MouseArea totalizer_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({90, 19, 170, 230}, cursor_hand, mouse_left_press, guard_click),
    mouse_child({46, 41, 40, 117}, cursor_hand, mouse_left_press, reset_click),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

// ---- gauge ---------------------------------------------------------------------------

namespace {
extern const Fs98Gauge totalizer_fs98;
}
// Initialize, update and kill add the totalizer's own work (below).
static void totalizer_initialize();
static void totalizer_update();
static void totalizer_kill();

// clang-format off
static GaugeDefinition totalizer_gauge = {
    .version = header_fs98,
    .name = "Taliq fuel totalizer for FS2K2",
    .elements = element_list<counter_face>,
    .query = Fs98Routines<totalizer_fs98>::query,
    .install = Fs98Routines<totalizer_fs98>::install,
    .initialize = totalizer_initialize,
    .update = totalizer_update,
    .generate = Fs98Routines<totalizer_fs98>::generate,
    .draw = Fs98Routines<totalizer_fs98>::draw,
    .kill = totalizer_kill,
    .default_width = 57,
};
// clang-format on

static TokenVar* const totalizer_free_vars[] = {&fuel_quantity, &integration_tick, nullptr};

namespace {
// clang-format off
const Fs98Gauge totalizer_fs98 = {
    .gauge = &totalizer_gauge,
    .mouse_areas = totalizer_mouse_areas,
    .free_vars = totalizer_free_vars,
};
// clang-format on
}   // namespace

// ---- state file ------------------------------------------------------------------------

// A missing file is created empty; an empty first line leaves the count as
// it is, a line that is no number gives 0.
static void totalizer_load() {
    std::FILE* file = std::fopen(totalizer_file, "r");
    if (file == nullptr) {
        file = std::fopen(totalizer_file, "w");
        if (file != nullptr) std::fclose(file);
        return;
    }
    totalizer_count_from_file(file, &fuel_used);
    std::fclose(file);
}

// The old count stays in place until the new one is completely written and
// on the disk.
static void totalizer_save() {
    SavedFileName temporary;
    std::FILE* file = saved_file_create(totalizer_file, temporary);
    if (file == nullptr) return;   // the old count stays
    char text[400];                // "%f" of the largest double fits
    const int length = totalizer_count_text(fuel_used, text, sizeof text);
    if (length <= 0 || std::fputs(text, file) < 0) {
        std::fclose(file);
        std::remove(temporary.text);
        return;
    }
    saved_file_replace(file, temporary.text, totalizer_file);
}

// ---- per-update logic ----------------------------------------------------------------------

static void fuel_integration_step() {
    if (settling_count < settling_updates) {
        lookup_var(&fuel_quantity);
        last_fuel_quantity = fuel_quantity.value.number;
        ++settling_count;
        return;
    }
    if (integration_enabled != 1) {
        // Fuel burnt while disabled is never counted later.
        lookup_var(&fuel_quantity);
        last_fuel_quantity = fuel_quantity.value.number;
        return;
    }
    lookup_var(&integration_tick);
    if (integration_tick.value.number == previous_tick_value) return;
    lookup_var(&fuel_quantity);
    const double quantity = fuel_quantity.value.number;
    fuel_used = totalizer_count_step(fuel_used, last_fuel_quantity, quantity);
    last_fuel_quantity = quantity;
    previous_tick_value = integration_tick.value.number;
}

// Whole units only. A count outside the drums' range (possible only from the
// file, until the next integration step) shows pegged at 0000 or 9999.
static void counter_digits_update() {
    const TotalizerDigits digits = totalizer_digits(fuel_used);
    counter_digits[digit_thousands] = digits.thousands;
    counter_digits[digit_hundreds] = digits.hundreds;
    counter_digits[digit_tens] = digits.tens;
    counter_digits[digit_ones] = digits.ones;
}

// Three updates pressed after the click, released on the fourth; fuel burnt
// meanwhile is discarded.
static void reset_display_update() {
    if (reset_step == 0) return;
    ElementHeader* root = gauge_root(&totalizer_gauge);
    if (reset_step < 4) {
        fuel_used = 0.0;
        ++reset_step;
        hide_element_at(root, reset_released_index);
        show_element_at(root, reset_pressed_index);
    } else {
        hide_element_at(root, reset_pressed_index);
        show_element_at(root, reset_released_index);
        reset_step = 0;
    }
}

static void totalizer_initialize() {
    fs98_initialize(totalizer_fs98);
    // Only the first initialize after load reads the file: later ones keep
    // the count in memory, which is the newer one.
    if (settling_count == 0) totalizer_load();
}

static void totalizer_update() {
    fuel_integration_step();
    counter_digits_update();
    reset_display_update();
    fs98_update(totalizer_fs98);
}

static void totalizer_kill() {
    totalizer_save();
    fs98_kill(totalizer_fs98);
}

// ---- element callbacks ---------------------------------------------------------------------

static double drum_thousands_update(TokenVar*) { return counter_digits[digit_thousands]; }
static double drum_hundreds_update(TokenVar*) { return counter_digits[digit_hundreds]; }
static double drum_tens_update(TokenVar*) { return counter_digits[digit_tens]; }
static double drum_ones_update(TokenVar*) { return counter_digits[digit_ones]; }

// The guard swings 5 degrees per update toward its target, from wherever
// it is.
static double guard_update(TokenVar*) {
    if (guard_closed != 0) {
        guard_angle =
            static_cast<signed char>(guard_angle < -guard_step_degrees ? guard_angle + guard_step_degrees : 0);
    } else {
        guard_angle = static_cast<signed char>(guard_angle <= guard_open_degrees + guard_step_degrees
                                                   ? guard_open_degrees
                                                   : guard_angle - guard_step_degrees);
    }
    return guard_angle;
}

// A tick counter of 0 suspends the counting.
static double enable_update(TokenVar* tick_counter) {
    integration_enabled = tick_counter->value.number == 0.0 ? 0 : 1;
    return 1.0;
}

// ---- mouse functions --------------------------------------------------------------------------

static int guard_click(ClickContext*, std::uint32_t) {
    guard_closed = guard_closed == 1 ? 0 : 1;
    return 0;
}

static int reset_click(ClickContext*, std::uint32_t) {
    if (guard_closed != 0) return 0;
    play_click_sound("sound\\ZOLT_Click2.wav");
    reset_step = 1;
    fuel_used = 0.0;
    for (unsigned char& digit : counter_digits) digit = 0;
    return 0;
}

GAUGE_MODULE(0, &totalizer_gauge);
