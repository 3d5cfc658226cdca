// Module-side frame: the two exports, thin wrappers over the panel services,
// the show/hide helpers, the click sound, the bounded text writer and the
// gauge routines of the three header styles. Module code includes this file
// (and platform/win32.h for anything else it calls) and nothing from the host;
// it brings the names of the simulator's numbers (frame/sim_ids.h) along.
#pragma once

#include "frame/gauge.h"
#include "frame/sim_ids.h"

extern "C" GAUGE_EXPORT ModuleImports ImportTable;
extern "C" GAUGE_EXPORT ModuleLinkage Linkage;

// Defines the module's ImportTable and Linkage: module id 0x13, flags and
// priority 0, the given version word and a null-terminated gauge list in the
// module's order. Init and deinit are two empty routines, or (ONE_INIT) one
// empty routine named in both entries.
#define GAUGE_MODULE_LINKAGE(init_routine, deinit_routine, version_word, gauge_list) \
    GAUGE_EXPORT ModuleImports ImportTable = {                                       \
        .panels = {.id = import_panels_identifier, .table = nullptr},                \
        .end = {.id = 0, .table = nullptr},                                          \
    };                                                                               \
    GAUGE_EXPORT ModuleLinkage Linkage = {                                           \
        .id = module_identifier,                                                     \
        .init = (init_routine),                                                      \
        .deinit = (deinit_routine),                                                  \
        .flags = 0,                                                                  \
        .priority = 0,                                                               \
        .version = (version_word),                                                   \
        .gauges = (gauge_list),                                                      \
    }

#define GAUGE_MODULE_WITH_LIST(version_word, gauge_list) \
    static void module_init() {}                         \
    static void module_deinit() {}                       \
    GAUGE_MODULE_LINKAGE(module_init, module_deinit, version_word, gauge_list)

#define GAUGE_MODULE_ONE_INIT_WITH_LIST(version_word, gauge_list) \
    static void module_init_deinit() {}                           \
    GAUGE_MODULE_LINKAGE(module_init_deinit, module_init_deinit, version_word, gauge_list)

#define GAUGE_MODULE(version_word, ...)                                         \
    static GaugeDefinition* const module_gauge_list[] = {__VA_ARGS__, nullptr}; \
    GAUGE_MODULE_WITH_LIST(version_word, module_gauge_list)

// ---- panel services ----------------------------------------------------------

inline const PanelServices& panel_services() { return *static_cast<const PanelServices*>(ImportTable.panels.table); }

inline void lookup_var(TokenVar* var) { panel_services().lookup_var(var); }
inline void trigger_key_event(std::uint32_t event, std::uint32_t value) {
    panel_services().trigger_key_event(event, value);
}
inline void register_var_by_name(void* variable, std::int32_t type, const char* name) {
    panel_services().register_var_by_name(variable, type, name);
}
inline void initialize_var_by_name(TokenVar* var, const char* name) {
    panel_services().initialize_var_by_name(var, name);
}
inline void unregister_var_by_name(const char* name) { panel_services().unregister_var_by_name(name); }
inline void initialize_var(TokenVar* var) { panel_services().initialize_var(var); }

// ---- elements ------------------------------------------------------------------

// Set or clear the hidden flag of the element `index` links down the chain
// from `root` (0 is the root itself). An index past the end changes nothing.
void hide_element_at(ElementHeader* root, int index);
void show_element_at(ElementHeader* root, int index);

// printf into a string element's text buffer, cut to the buffer's size.
void write_element_text(StringElement* element, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// ---- click sound ---------------------------------------------------------------

// Plays a wave file from the simulator's folder without waiting; a new click
// cuts off the previous one.
void play_click_sound(const char* file);

// ---- gauge routines --------------------------------------------------------------

// FS2000 and FS2002 modules: every gauge points to these seven routines, which
// act for the first gauge of the module's Linkage list.
void shared_query();
void shared_install(std::uintptr_t word);
void shared_initialize();
void shared_update();
void shared_generate(std::uintptr_t word);
void shared_draw();
void shared_kill();

#define SHARED_GAUGE_ROUTINES                                                                                   \
    .query = shared_query, .install = shared_install, .initialize = shared_initialize, .update = shared_update, \
    .generate = shared_generate, .draw = shared_draw, .kill = shared_kill

// FS98 modules: each gauge has routines of its own for its own root. The
// frame's part of each routine is one of these; a gauge adds its own work
// after it (or, for kill, around it).
struct Fs98Gauge {
    GaugeDefinition* gauge;
    MouseArea* mouse_areas;       // null when the gauge has none
    TokenVar* const* free_vars;   // null-terminated records the routines refresh, or null
};

void fs98_query(const Fs98Gauge& gauge);
void fs98_install(const Fs98Gauge& gauge, std::uintptr_t word);   // elements, then mouse areas
void fs98_initialize(const Fs98Gauge& gauge);                     // elements, then initialize_var
void fs98_update(const Fs98Gauge& gauge);                         // elements, then lookup_var
void fs98_generate(const Fs98Gauge& gauge, std::uintptr_t word);
void fs98_draw(const Fs98Gauge& gauge);
void fs98_kill(const Fs98Gauge& gauge);   // mouse areas, then elements

// The frame's part of each of an FS98 gauge's seven routines, for the gauge
// whose record is `gauge`: Fs98Routines<oat_fs98>::update. A gauge with work
// of its own in a routine names its own function in that field instead, and
// calls the fs98_ function above from it.
template <const Fs98Gauge& gauge>
struct Fs98Routines {
    static void query() { fs98_query(gauge); }
    static void install(std::uintptr_t word) { fs98_install(gauge, word); }
    static void initialize() { fs98_initialize(gauge); }
    static void update() { fs98_update(gauge); }
    static void generate(std::uintptr_t word) { fs98_generate(gauge, word); }
    static void draw() { fs98_draw(gauge); }
    static void kill() { fs98_kill(gauge); }
};

// The seven routine fields of a gauge definition whose routines do only the
// frame's part. The record comes after the definition it points to, so it is
// declared first, in an anonymous namespace: `namespace { extern const
// Fs98Gauge oat_fs98; }`.
#define FS98_ROUTINES(gauge)                                                              \
    .query = Fs98Routines<gauge>::query, .install = Fs98Routines<gauge>::install,         \
    .initialize = Fs98Routines<gauge>::initialize, .update = Fs98Routines<gauge>::update, \
    .generate = Fs98Routines<gauge>::generate, .draw = Fs98Routines<gauge>::draw, .kill = Fs98Routines<gauge>::kill
