/*
 * Forwards each gauge callback to the panel services, passing the root of the gauge's element
 * list. The shared routines take no gauge and look up the first entry of Linkage at each call,
 * while the fs98 ones take the gauge record they work on. An fs98 gauge may also carry mouse areas
 * and free variables, which are handled beside its element list.
 */
#include "frame/module.h"

// ---- FS2000 / FS2002: one set of routines for the module's first gauge --------

static ElementHeader* first_root() { return gauge_root(Linkage.gauges[0]); }

// Linkage.gauges[0] must hold a gauge before one of these seven routines runs, since nothing here
// tests it.
void shared_query() { panel_services().element_list_query(first_root()); }
void shared_install(std::uintptr_t word) { panel_services().element_list_install(first_root(), word); }
void shared_initialize() { panel_services().element_list_initialize(first_root()); }
void shared_update() { panel_services().element_list_update(first_root()); }
void shared_generate(std::uintptr_t word) { panel_services().element_list_generate(first_root(), word); }
void shared_draw() { panel_services().element_list_draw(first_root()); }
void shared_kill() { panel_services().element_list_kill(first_root()); }

// ---- FS98: each gauge's own routines ------------------------------------------

static void for_each_free_var(const Fs98Gauge& gauge, void (*action)(TokenVar*)) {
    // A gauge without free variables has a null list; otherwise a null pointer ends the list, so
    // no count is kept.
    if (gauge.free_vars == nullptr) return;
    for (TokenVar* const* var = gauge.free_vars; *var != nullptr; ++var) action(*var);
}

void fs98_query(const Fs98Gauge& gauge) { panel_services().element_list_query(gauge_root(gauge.gauge)); }

void fs98_install(const Fs98Gauge& gauge, std::uintptr_t word) {
    panel_services().element_list_install(gauge_root(gauge.gauge), word);
    if (gauge.mouse_areas != nullptr) {
        // The mouse list also receives the address of the gauge's own size field, and is installed
        // before it is registered.
        panel_services().mouse_list_install(gauge.mouse_areas, gauge.gauge, &gauge.gauge->size);
        panel_services().mouse_list_register(gauge.mouse_areas, gauge.gauge);
    }
}

void fs98_initialize(const Fs98Gauge& gauge) {
    panel_services().element_list_initialize(gauge_root(gauge.gauge));
    for_each_free_var(gauge, initialize_var);
}

void fs98_update(const Fs98Gauge& gauge) {
    panel_services().element_list_update(gauge_root(gauge.gauge));
    for_each_free_var(gauge, lookup_var);
}

void fs98_generate(const Fs98Gauge& gauge, std::uintptr_t word) {
    panel_services().element_list_generate(gauge_root(gauge.gauge), word);
}

void fs98_draw(const Fs98Gauge& gauge) { panel_services().element_list_draw(gauge_root(gauge.gauge)); }

void fs98_kill(const Fs98Gauge& gauge) {
    // Mouse areas are unregistered before the element list is killed, the reverse of the order in
    // fs98_install.
    if (gauge.mouse_areas != nullptr) panel_services().mouse_list_unregister(gauge.mouse_areas, gauge.gauge);
    panel_services().element_list_kill(gauge_root(gauge.gauge));
}
