// "audio": the audio selector panel, nine toggle switches. Each click turns
// one switch over and sends its simulator selection with the new state; the
// two leftmost exclude each other. The first update sets eight of the
// simulator's selections off. The panel reads nothing back from the
// simulator and needs no power.
#include "frame/module.h"
#include "modules/radiostack/presets.h"
#include "modules/radiostack/radiostack.h"

struct AudioSwitch {
    Box box;               // click area
    std::uint32_t event;   // sent with 1 on, 0 off
    Point image;           // where its off and on pictures stand
};

constexpr int audio_switch_count = 9;

// Left to right.
// clang-format off
static constexpr AudioSwitch audio_switches[audio_switch_count] = {
    {.box = {10, 21, 10, 28}, .event = event::audio_switch_1, .image = {10, 21}},
    {.box = {37, 21, 10, 28}, .event = event::audio_switch_2, .image = {37, 21}},
    {.box = {66, 21, 10, 28}, .event = event::audio_switch_3, .image = {65, 21}},
    {.box = {94, 21, 10, 28}, .event = event::audio_switch_4, .image = {92, 21}},
    {.box = {120, 21, 10, 28}, .event = event::audio_switch_5, .image = {120, 21}},
    {.box = {150, 21, 10, 28}, .event = event::audio_switch_6, .image = {148, 21}},
    {.box = {177, 21, 10, 28}, .event = event::audio_switch_7, .image = {177, 21}},
    {.box = {203, 21, 10, 28}, .event = event::audio_switch_8, .image = {203, 21}},
    {.box = {231, 21, 10, 28}, .event = event::audio_switch_9, .image = {231, 21}},
};
// clang-format on

// Set off at the first update, in this order; switch 3's selection is left
// as the simulator has it.
static const std::uint32_t audio_first_update_events[] = {
    event::audio_switch_1, event::audio_switch_2, event::audio_switch_4, event::audio_switch_5,
    event::audio_switch_7, event::audio_switch_8, event::audio_switch_9, event::audio_switch_6};

static int audio_on[audio_switch_count];   // 0 off, 1 on; index 0 is switch 1
static int audio_initialized;

static SoundSlot audio_click = {.file = "Sound\\brel_audiopanel.wav"};

// The picture pairs run from the rightmost switch (indices 1 and 2) to the
// leftmost (17 and 18); the odd index of a pair is the off picture.
constexpr int audio_off_index(int switch_index) { return 17 - 2 * switch_index; }
constexpr int audio_on_index(int switch_index) { return 18 - 2 * switch_index; }
constexpr int audio_switch_at(int list_index) { return (18 - list_index) / 2; }
constexpr int audio_last_index = 18;

static ElementHeader* audio_root() { return gauge_root(&audio_gauge); }

// ---- switches ----------------------------------------------------------------------

static int audio_switch_click(int k) {
    if (audio_on[k] == 1) {
        audio_on[k] = 0;
        trigger_key_event(audio_switches[k].event, 0);
    } else {
        audio_on[k] = 1;
        trigger_key_event(audio_switches[k].event, 1);
        // The two leftmost exclude each other; the one cleared sends nothing.
        if (k == 0) audio_on[1] = 0;
        if (k == 1) audio_on[0] = 0;
    }
    sound_slot_play(&audio_click);
    return 0;
}

template <int k>
static int audio_switch_function(ClickContext*, std::uint32_t) {
    return audio_switch_click(k);
}

// ---- update ----------------------------------------------------------------------------

static void audio_update() {
    if (audio_initialized == 0) {
        audio_initialized = 1;
        for (std::uint32_t event : audio_first_update_events) trigger_key_event(event, 0);
    }
    for (int k = 0; k < audio_switch_count; ++k) {
        const bool on = audio_on[k] == 1;
        if (on) {
            show_element_at(audio_root(), audio_on_index(k));
            hide_element_at(audio_root(), audio_off_index(k));
        } else {
            show_element_at(audio_root(), audio_off_index(k));
            hide_element_at(audio_root(), audio_on_index(k));
        }
    }
}

static void audio_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    radio_sounds_service(service, {&audio_click});
    if (is_before_update(service)) audio_update();
}

// ---- element tree ------------------------------------------------------------------

// List index i (1 to 18): the off picture of its switch when odd, the on
// picture (initially hidden) when even.
template <int index>
static constexpr ElementHeader* const* audio_next();

template <int index>
static Icon audio_picture = radio_picture(index % 2 == 1 ? 9505 : 9506, audio_switches[audio_switch_at(index)].image,
                                          index % 2 == 1 ? image_transparent | image_erase
                                                         : image_transparent | image_erase | image_hidden,
                                          audio_next<index>());

template <int index>
static constexpr ElementHeader* const* audio_next() {
    if constexpr (index == audio_last_index) {
        return nullptr;
    } else {
        return element_list<audio_picture<index + 1>>;
    }
}

static_assert(audio_switch_at(1) == 8 && audio_switch_at(2) == 8 && audio_switch_at(17) == 0 &&
              audio_switch_at(18) == 0 && audio_off_index(8) == 1 && audio_on_index(0) == 18);

// clang-format off
static StaticImage audio_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 9504,
               .position = {0, 0},
               .next = element_list<audio_picture<1>>,
               .image_flags = image_transparent | image_erase},
};
// clang-format on

static constexpr MouseArea audio_switch_area(int k, MouseFunction function) {
    return mouse_child(audio_switches[k].box, cursor_hand, mouse_left_press, function);
}

// clang-format off
static MouseArea audio_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    audio_switch_area(0, audio_switch_function<0>),
    audio_switch_area(1, audio_switch_function<1>),
    audio_switch_area(2, audio_switch_function<2>),
    audio_switch_area(3, audio_switch_function<3>),
    audio_switch_area(4, audio_switch_function<4>),
    audio_switch_area(5, audio_switch_function<5>),
    audio_switch_area(6, audio_switch_function<6>),
    audio_switch_area(7, audio_switch_function<7>),
    audio_switch_area(8, audio_switch_function<8>),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition audio_gauge = {
    .version = header_fs2000,
    .name = "audio",
    .elements = element_list<audio_face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = audio_mouse,
    .callback = audio_callback,
};
// clang-format on
