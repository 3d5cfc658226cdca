// The records a gauge module is made of: gauge definitions, element trees,
// mouse-area lists, token variable records and the panel-services table.
//
// Modules fill these statically with designated initializers, leaf elements
// first and parents after; the panel system (the simulator, or panelhost)
// reads them through the module's two exports, ImportTable and Linkage.
// The layout is ours and the same for 64-bit native and 32-bit Windows
// builds; fields marked "panel's" are zero in module data and belong to the
// panel system.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define PANEL_SERVICE_CALL __stdcall
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define PANEL_SERVICE_CALL
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

// ---- header styles ---------------------------------------------------------

constexpr std::int32_t header_fs2002 = 0x320;
constexpr std::int32_t header_fs2000 = 0x2BC;
constexpr std::int32_t header_fs98 = 0x262;

constexpr std::int32_t module_identifier = 0x13;
constexpr std::int32_t import_panels_identifier = 0x0F;
constexpr std::uint32_t module_version_fs2002 = 0x800;

// ---- geometry --------------------------------------------------------------

struct Point {
    std::int32_t x;
    std::int32_t y;
};

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// x, y, width, height; (0, 0, 0, 0) in a mouse list means the whole enclosing area.
struct Box {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// ---- token variables -------------------------------------------------------

// The 8-byte value cell: a double, or a 32-bit integer in its low half.
// Reading `number` and reading `integer` are two different reads of the same
// bytes: a frequency word read as a double is a tiny number, a double 2.5
// read as an integer is 0.
union TokenCell {
    double number;
    std::int32_t integer;
    std::uint64_t bits;
};

struct TokenVar {
    std::int32_t token;   // simulator token number; 0 for none
    void* binding;        // panel's: what lookups read (a named variable, ...)
    std::int32_t type;    // panel's
    TokenCell value;      // refreshed in place by lookup_var
    TokenCell previous;   // panel's: value before the last refresh
};

// ---- image flags -----------------------------------------------------------

constexpr std::uint32_t image_transparent = 0x1;
constexpr std::uint32_t image_erase = 0x2;
constexpr std::uint32_t image_bright = 0x4;
constexpr std::uint32_t image_no_static_blending = 0x10;
constexpr std::uint32_t image_smoothed = 0x80;
constexpr std::uint32_t image_luminous = 0x4000;
constexpr std::uint32_t image_partly_luminous = 0x8000;
constexpr std::uint32_t image_hidden = 0x40000000;

// ---- failures --------------------------------------------------------------

enum class FailureAction : std::int32_t {
    none = 0,
    freeze = 1,    // keep showing the state from before the failure
    zero = 2,      // show the element as for the value 0
    no_draw = 3,   // do not draw the element
};

// A failure list ends with a record whose failure number is 0.
struct FailureRecord {
    std::int32_t failure;
    FailureAction action;
    std::int32_t reserved;
};

// ---- elements --------------------------------------------------------------

enum class ElementKind : std::int32_t {
    static_image = 0,
    needle = 1,
    string = 2,
    slider = 3,
    icon = 4,
    moving_image = 5,
    sprite = 6,
};

struct GaugeDefinition;

struct ElementHeader {
    ElementKind kind;
    std::int32_t bitmap;             // bitmap id in the module; -1 for strings
    Point position;                  // top-left, or a needle's pivot on the dial
    Point previous_position;         // panel's
    Point offset;                    // a needle's pivot inside its bitmap; a sprite's centre
    GaugeDefinition* gauge;          // panel's if left null: the gauge the element belongs to
    ElementHeader* previous;         // panel's
    ElementHeader* const* next;      // null-terminated child list, or null
    const FailureRecord* failures;   // null or a list ended by failure 0
    std::uint32_t image_flags;       // changed at run time only through image_hidden
    std::uint32_t special_flags;
    std::uint32_t reserved;
};

// An update callback takes the element itself (FS2002 and FS2000 styles) or
// the element's source token variable record (FS98 style); either may be
// absent. Both forms initialise from the plain function name.
template <class Element>
struct UpdateCallback {
    enum class Takes : std::int32_t { nothing, element, source };
    using OnElement = double (*)(Element*);
    using OnSource = double (*)(TokenVar*);

    Takes takes = Takes::nothing;
    OnElement on_element = nullptr;
    OnSource on_source = nullptr;

    constexpr UpdateCallback() = default;
    constexpr UpdateCallback(std::nullptr_t) {}
    constexpr UpdateCallback(OnElement f) : takes(f ? Takes::element : Takes::nothing), on_element(f) {}
    constexpr UpdateCallback(OnSource f) : takes(f ? Takes::source : Takes::nothing), on_source(f) {}
};

struct StaticImage {
    ElementHeader header;
};

// A point on the dial (gauge pixels) and the value the needle shows there.
struct NonlinearityEntry {
    Point point;
    double value;
    std::int32_t reserved[2];
};

struct Needle {
    ElementHeader header;
    TokenVar source;
    const NonlinearityEntry* table;   // null: the value is an angle in degrees
    std::int32_t table_size;
    std::int32_t movement_limit;   // the field after the entry count (FS98 needles)
    UpdateCallback<Needle> update;
    Point reference;   // FS98: where a value of 0 points when there is no table
};

struct StringElement {
    ElementHeader header;
    TokenVar sources[3];
    Size box;
    std::int32_t char_count;
    std::uint32_t text_color;   // 0x00BBGGRR
    std::uint32_t background_color;
    std::uint32_t highlight_color;
    const char* font;   // face name, up to 32 characters
    std::int32_t font_weight;
    std::int32_t charset;
    std::uint32_t draw_flags;   // 0x25: centred both ways, single line
    UpdateCallback<StringElement> update;
    char* text;               // panel's: the buffer the callback writes
    std::int32_t text_size;   // panel's: bytes in that buffer
};

struct Slider {
    ElementHeader header;
    TokenVar x_source;
    double x_scale;   // pixels per unit
    TokenVar y_source;
    double y_scale;
    UpdateCallback<Slider> x_update;
    UpdateCallback<Slider> y_update;
};

struct Icon {
    ElementHeader header;
    TokenVar source;
    UpdateCallback<Icon> update;
    std::int32_t frame_count;
    std::int32_t switch_type;
    std::int32_t switch_count;
};

// A picture strip (the element's bitmap) seen through a window bitmap; the
// axis value between its two bounds positions the strip.
struct MovingImage {
    ElementHeader header;
    std::int32_t window_bitmap;
    TokenVar x_source;
    double x_from;
    double x_to;
    UpdateCallback<MovingImage> x_update;
    TokenVar y_source;
    double y_from;
    double y_to;
    UpdateCallback<MovingImage> y_update;
};

// A texture seen through a window bitmap, moved in x and y and rotated about
// the centre given in the header's offset.
struct Sprite {
    ElementHeader header;
    std::int32_t window_bitmap;
    double texture_scale_x;
    double texture_scale_y;
    TokenVar x_source;
    double x_scale;
    UpdateCallback<Sprite> x_update;
    TokenVar y_source;
    double y_scale;
    UpdateCallback<Sprite> y_update;
    TokenVar rotation_source;
    double rotation_scale;
    UpdateCallback<Sprite> rotation_update;
    std::int32_t further_values[2];   // FS98 sprites declare two more values
};

// A null-terminated list holding one element: the child list of a chain link
// (`.next = element_list<needle>`) or a gauge's root list.
template <auto& Element>
inline ElementHeader* const element_list[2] = {&Element.header, nullptr};

// ---- mouse areas -----------------------------------------------------------

enum class MouseKind : std::int32_t {
    end = 0,
    parent = 1,
    child = 2,
    end_parent = 3,
    tooltip = 4,
};

constexpr std::int32_t cursor_none = -1;
constexpr std::int32_t cursor_up_arrow = 1;
constexpr std::int32_t cursor_down_arrow = 2;
constexpr std::int32_t cursor_hand = 5;

constexpr std::uint32_t mouse_left_press = 0x20000000;
constexpr std::uint32_t mouse_left_drag = 0x800000;   // moved with the left button held
constexpr std::uint32_t mouse_repeat = 0x200000;      // called again while the button is held

// Marker in a tooltip record's id field: the record carries a text and arguments.
constexpr std::int32_t tooltip_text_marker = 1;

struct MouseArea;

struct ClickContext {
    Point position;    // relative to the hit child area's top-left corner
    MouseArea* area;   // the child area that was hit
    GaugeDefinition* gauge;
};

using MouseFunction = int (*)(ClickContext* context, std::uint32_t flags);

// The value behind a tooltip's "%1!d!": the panel passes its own arguments,
// which the modules ignore.
using TooltipValue = double (*)(double number, std::int32_t id, const char* text, TokenVar* source,
                                GaugeDefinition* gauge);

// One argument of a tooltip text; a list of them ends with an empty record.
struct TooltipArg {
    TokenVar source;
    TooltipValue value;
};

struct MouseArea {
    MouseKind kind;
    Box box;   // relative to the enclosing parent
    std::int32_t cursor;
    std::int32_t tooltip_id;   // simulator string id, 0 none, or tooltip_text_marker
    std::uint32_t event_flags;
    MouseFunction function;
    std::uint32_t key_event;    // 0 everywhere in this panel
    const char* tooltip_text;   // with tooltip_text_marker: text with "%1!d!"
    TooltipArg* tooltip_args;
};

constexpr MouseArea mouse_parent(Box box, std::int32_t tooltip_id = 0) {
    return {.kind = MouseKind::parent, .box = box, .cursor = cursor_none, .tooltip_id = tooltip_id};
}

constexpr MouseArea mouse_child(Box box, std::int32_t cursor, std::uint32_t event_flags, MouseFunction function) {
    return {.kind = MouseKind::child, .box = box, .cursor = cursor, .event_flags = event_flags, .function = function};
}

constexpr MouseArea mouse_end_parent() { return {.kind = MouseKind::end_parent}; }

constexpr MouseArea mouse_tooltip(std::int32_t string_id) {
    return {.kind = MouseKind::tooltip, .tooltip_id = string_id};
}

constexpr MouseArea mouse_tooltip(const char* text, TooltipArg* args) {
    return {.kind = MouseKind::tooltip, .tooltip_id = tooltip_text_marker, .tooltip_text = text, .tooltip_args = args};
}

constexpr MouseArea mouse_end() { return {.kind = MouseKind::end}; }

// ---- gauge definition ------------------------------------------------------

// Service ids the gauge callback is called with.
enum class GaugeService : std::int32_t {
    before_query = 0,
    after_query = 1,
    before_install = 2,
    after_install = 3,
    before_initialize = 4,
    after_initialize = 5,
    before_update = 6,
    after_update = 7,
    before_generate = 8,
    after_generate = 9,
    before_draw = 10,
    after_draw = 11,
    before_kill = 12,
    after_kill = 13,
};

using GaugeRoutine = void (*)();
using GaugeRoutineWithWord = void (*)(std::uintptr_t word);
using GaugeCallback = void (*)(GaugeDefinition* gauge, std::int32_t service, std::uintptr_t extra);

struct GaugeDefinition {
    std::int32_t version;             // header_fs2002, header_fs2000 or header_fs98
    const char* name;                 // the name panel.cfg places it by
    ElementHeader* const* elements;   // one-entry list holding the root element
    GaugeRoutine query;
    GaugeRoutineWithWord install;
    GaugeRoutine initialize;
    GaugeRoutine update;
    GaugeRoutineWithWord generate;
    GaugeRoutine draw;
    GaugeRoutine kill;
    std::int32_t reserved;
    std::uint32_t default_width;   // millimetres
    MouseArea* mouse_areas;        // FS2000 and FS2002 styles
    GaugeCallback callback;        // FS2000 and FS2002 styles
    Size size;                     // panel's: the loaded root bitmap's size in pixels
    void* panel;                   // panel's
};

inline ElementHeader* gauge_root(const GaugeDefinition* gauge) { return gauge->elements[0]; }

// ---- panel services --------------------------------------------------------

// Type code of the 8-byte named variables.
constexpr std::int32_t named_var_type_8byte = 19;

struct PanelServices {
    void(PANEL_SERVICE_CALL* lookup_var)(TokenVar* var);
    void(PANEL_SERVICE_CALL* trigger_key_event)(std::uint32_t event, std::uint32_t value);
    void(PANEL_SERVICE_CALL* register_var_by_name)(void* variable, std::int32_t type, const char* name);
    void(PANEL_SERVICE_CALL* initialize_var_by_name)(TokenVar* var, const char* name);
    void(PANEL_SERVICE_CALL* unregister_var_by_name)(const char* name);
    void(PANEL_SERVICE_CALL* initialize_var)(TokenVar* var);
    void(PANEL_SERVICE_CALL* element_list_query)(ElementHeader* root);
    void(PANEL_SERVICE_CALL* element_list_install)(ElementHeader* root, std::uintptr_t word);
    void(PANEL_SERVICE_CALL* element_list_initialize)(ElementHeader* root);
    void(PANEL_SERVICE_CALL* element_list_update)(ElementHeader* root);
    void(PANEL_SERVICE_CALL* element_list_generate)(ElementHeader* root, std::uintptr_t word);
    void(PANEL_SERVICE_CALL* element_list_draw)(ElementHeader* root);
    void(PANEL_SERVICE_CALL* element_list_kill)(ElementHeader* root);
    void(PANEL_SERVICE_CALL* mouse_list_install)(MouseArea* areas, GaugeDefinition* gauge, Size* size);
    void(PANEL_SERVICE_CALL* mouse_list_register)(MouseArea* areas, GaugeDefinition* gauge);
    void(PANEL_SERVICE_CALL* mouse_list_unregister)(MouseArea* areas, GaugeDefinition* gauge);
};

// ---- module exports --------------------------------------------------------

struct ImportEntry {
    std::int32_t id;
    const void* table;
};

// The first entry's table is written by the panel system before any gauge
// code runs; the second ends the list.
struct ModuleImports {
    ImportEntry panels;
    ImportEntry end;
};

struct ModuleLinkage {
    std::int32_t id;   // module_identifier
    void (*init)();
    void (*deinit)();
    std::uint32_t flags;
    std::uint32_t priority;
    std::uint32_t version;            // module_version_fs2002, or 0
    GaugeDefinition* const* gauges;   // null-terminated, in the module's order
};

#include "frame/layout_checks.h"
