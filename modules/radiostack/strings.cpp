// "strings": the radio status display, eight numeric rows. In the normal
// mode every row shows one value from the source picked for all rows (a
// simulator token per row, the named variables "test10" to "test80" that
// outside gauges write, or the module's internal value slots) in the row's
// own format. The two NAV modes decode the capability bits of the NAV 1 or
// NAV 2 station into words instead. The root lists all eighteen strings as
// its children.
#include <cstring>

#include "frame/module.h"
#include "modules/radiostack/radiostack.h"
#include "modules/radiostack/shared_state.h"

constexpr int strings_row_count = internal_slot_count;

struct StatusRow {
    Point value;             // the value's box
    Point indicator;         // the format letter's box
    Box format_area;         // click area stepping the row's format
    std::int32_t fs_token;   // the "FS var" source
    std::uint32_t nav_bit;   // in the NAV capability token
    const char* word;        // shown while the bit is set
    const char* word_format;
    bool inverted;      // the slot holds 1.0 while the bit is clear
    const char* name;   // the named variable of the "Ext.gauge" source
};

// clang-format off
static constexpr StatusRow status_rows[strings_row_count] = {
    {{50, 22}, {26, 24}, {13, 24, 32, 19}, token::comm1_frequency, 0x80, "LOC", "%3s", false, "test10"},
    {{50, 60}, {26, 62}, {13, 62, 32, 19}, token::nav1_frequency, 0x40, "G/S", "%3s", false, "test20"},
    {{50, 98}, {26, 100}, {14, 100, 32, 19}, token::nav2_frequency, 0x20, "B/C av", "%6s", true, "test30"},
    {{50, 136}, {26, 138}, {15, 138, 32, 19}, token::status_row4_value, 0x10, "DME @ GS", "%8s", false, "test40"},
    {{223, 22}, {190, 24}, {177, 24, 32, 19}, token::airspeed, 0x08, "NAV av", "%6s", true, "test50"},
    {{223, 60}, {190, 62}, {177, 62, 32, 19}, token::status_row6_value, 0x04, "VOICE", "%5s", false, "test60"},
    {{223, 98}, {190, 100}, {177, 100, 32, 19}, token::status_row7_value, 0x02, "TACAN", "%5s", false, "test70"},
    {{223, 136}, {190, 138}, {177, 138, 32, 19}, token::airspeed, 0x01, "DME", "%3s", false, "test80"},
};
// clang-format on

enum StatusMode { mode_normal = 0, mode_nav1 = 1, mode_nav2 = 2 };
enum StatusSource { source_fs_var = 0, source_ext_gauge = 1, source_int_gauge = 2 };
enum StatusFormat { format_store = 0, format_real = 1, format_integer = 2 };

static int strings_mode;
static int strings_source;
static int strings_format[strings_row_count];

// Published for outside gauges under the rows' names; nothing here writes them.
static double strings_named[strings_row_count];

static TokenVar strings_nav_capability[2] = {{.token = token::nav1_capability}, {.token = token::nav2_capability}};

static const char* const mode_titles[3] = {"Normal", "Nav1", "Nav2"};
static const char* const mode_title_formats[3] = {"%6s", "%4s", "%4s"};
static const char* const source_titles[3] = {"FS var", "Ext.gauge", "Int.gauge"};
static const char* const format_letters[3] = {"s", "f", "d"};

static int strings_step(int value) { return value == 2 ? 0 : value + 1; }

// ---- NAV decode --------------------------------------------------------------------

static void strings_nav_decode() {
    if (strings_mode != mode_nav1 && strings_mode != mode_nav2) return;
    TokenVar& capability = strings_nav_capability[strings_mode - 1];
    lookup_var(&capability);
    const std::uint32_t bits = static_cast<std::uint32_t>(capability.value.integer);
    for (int k = 0; k < strings_row_count; ++k) {
        const bool set = (bits & status_rows[k].nav_bit) != 0;
        internal_value_slots[k] = set != status_rows[k].inverted ? 1.0 : 0.0;
    }
}

static void strings_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    switch (static_cast<GaugeService>(service)) {
        case GaugeService::before_install:
            for (int k = 0; k < strings_row_count; ++k) {
                register_var_by_name(&strings_named[k], named_var_type_8byte, status_rows[k].name);
            }
            break;
        case GaugeService::before_update: strings_nav_decode(); break;
        case GaugeService::before_kill:
            for (const StatusRow& row : status_rows) unregister_var_by_name(row.name);
            break;
        default: break;
    }
}

// ---- string callbacks ----------------------------------------------------------------

static double strings_source_value(StringElement* e) { return e->sources[0].value.number; }

static double strings_mode_title(StringElement* e) {
    write_element_text(e, mode_title_formats[strings_mode], mode_titles[strings_mode]);
    return strings_source_value(e);
}

static double strings_source_title(StringElement* e) {
    write_element_text(e, "%9s", strings_mode == mode_normal ? source_titles[strings_source] : "");
    return strings_source_value(e);
}

template <int k>
static double strings_indicator(StringElement* e) {
    write_element_text(e, "%1s", format_letters[strings_format[k]]);
    return strings_source_value(e);
}

// The 8 bytes of a double as a token cell, to read its low half unchanged.
static TokenCell strings_cell(double value) {
    TokenCell cell;
    std::memcpy(&cell.bits, &value, sizeof cell.bits);
    return cell;
}

// The row's word while its bit is set, "n/a" while clear; a slot holding
// anything but 1.0 or 0.0 leaves the text as it was.
static void strings_nav_row(int k, StringElement* e) {
    const StatusRow& row = status_rows[k];
    const double slot = internal_value_slots[k];
    if (slot != 1.0 && slot != 0.0) return;
    const bool bit_set = (slot == 1.0) != row.inverted;
    if (bit_set) {
        write_element_text(e, row.word_format, row.word);
    } else {
        write_element_text(e, "%3s", "n/a");
    }
}

static void strings_normal_row(int k, StringElement* e, const TokenVar& fs_var) {
    TokenCell v = fs_var.value;
    if (strings_source == source_ext_gauge) v = strings_cell(strings_named[k]);
    if (strings_source == source_int_gauge) v = strings_cell(internal_value_slots[k]);
    switch (strings_format[k]) {
        case format_store:
            if (strings_source == source_fs_var) std::memcpy(&internal_value_slots[k], &v.bits, sizeof v.bits);
            write_element_text(e, "%8d", v.integer);
            break;
        case format_real: write_element_text(e, "%4.3f", v.number); break;
        default: write_element_text(e, "%8d", v.integer); break;
    }
}

// The value element's second token record is its row's "FS var".
template <int k>
static double strings_value(StringElement* e) {
    TokenVar& fs_var = e->sources[1];
    lookup_var(&fs_var);
    if (strings_mode == mode_normal) {
        strings_normal_row(k, e, fs_var);
    } else {
        strings_nav_row(k, e);
    }
    return strings_source_value(e);
}

// ---- mouse -----------------------------------------------------------------------------

static int strings_mode_click(ClickContext*, std::uint32_t) {
    strings_mode = strings_step(strings_mode);
    return 0;
}

static int strings_source_click(ClickContext*, std::uint32_t) {
    strings_source = strings_step(strings_source);
    return 0;
}

template <int k>
static int strings_format_click(ClickContext*, std::uint32_t) {
    strings_format[k] = strings_step(strings_format[k]);
    return 0;
}

// ---- element tree ------------------------------------------------------------------

constexpr std::uint32_t title_color = 0x0000FF;
constexpr std::uint32_t indicator_color = 0xFFFF00;
constexpr std::uint32_t value_color = 0x0040FF;

// One string of the display: "ARIAL" 400, 20 pixels high, centred on one
// line, its first source the tick counter.
constexpr StringElement status_string(Point position, std::int32_t width, std::int32_t chars, std::uint32_t color,
                                      std::uint32_t flags, double (*update)(StringElement*),
                                      std::int32_t fs_token = 0) {
    return {.header = {.kind = ElementKind::string, .bitmap = -1, .position = position, .image_flags = flags},
            .sources = {{.token = token::tick_count}, {.token = fs_token}},
            .box = {width, 20},
            .char_count = chars,
            .text_color = color,
            .background_color = 0,
            .highlight_color = 0x00FFFF,
            .font = "ARIAL",
            .font_weight = 400,
            .charset = 1,
            .draw_flags = 0x25,
            .update = update};
}

constexpr std::uint32_t title_flags = image_erase | image_bright | image_partly_luminous;

static StringElement strings_mode_text = status_string({230, 3}, 120, 8, title_color, title_flags, strings_mode_title);
static StringElement strings_source_text =
    status_string({10, 3}, 140, 9, title_color, title_flags, strings_source_title);

template <int k>
static StringElement strings_indicator_text = status_string(status_rows[k].indicator, 20, 1, indicator_color,
                                                            image_erase | image_partly_luminous, strings_indicator<k>);

template <int k>
static StringElement strings_value_text = status_string(status_rows[k].value, 120, 8, value_color,
                                                        image_erase | image_bright, strings_value<k>,
                                                        status_rows[k].fs_token);

// Mode title, source title, the eight format letters, the eight values.
// clang-format off
static ElementHeader* const strings_children[] = {
    &strings_mode_text.header,
    &strings_source_text.header,
    &strings_indicator_text<0>.header,
    &strings_indicator_text<1>.header,
    &strings_indicator_text<2>.header,
    &strings_indicator_text<3>.header,
    &strings_indicator_text<4>.header,
    &strings_indicator_text<5>.header,
    &strings_indicator_text<6>.header,
    &strings_indicator_text<7>.header,
    &strings_value_text<0>.header,
    &strings_value_text<1>.header,
    &strings_value_text<2>.header,
    &strings_value_text<3>.header,
    &strings_value_text<4>.header,
    &strings_value_text<5>.header,
    &strings_value_text<6>.header,
    &strings_value_text<7>.header,
    nullptr,
};

static StaticImage strings_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 9728,
               .position = {0, 0},
               .next = strings_children,
               .image_flags = image_transparent | image_bright},
};
// clang-format on

template <int k>
static constexpr MouseArea strings_format_area = mouse_child(status_rows[k].format_area, cursor_hand, mouse_left_press,
                                                             strings_format_click<k>);

// clang-format off
static MouseArea strings_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    strings_format_area<0>,
    strings_format_area<1>,
    strings_format_area<2>,
    strings_format_area<3>,
    strings_format_area<4>,
    strings_format_area<5>,
    strings_format_area<6>,
    strings_format_area<7>,
    mouse_child({0, 0, 140, 20}, cursor_hand, mouse_left_press, strings_source_click),
    mouse_child({210, 0, 140, 20}, cursor_hand, mouse_left_press, strings_mode_click),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition strings_gauge = {
    .version = header_fs2000,
    .name = "strings",
    .elements = element_list<strings_face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = strings_mouse,
    .callback = strings_callback,
};
// clang-format on
