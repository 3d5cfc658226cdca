// The panel-services table handed to every module through ImportTable. Each
// entry forwards to the panel whose module code is running.
#include "host/panel_core.h"

namespace panelhost {

namespace {

// Null while no panel is active; the entries below test for that and then do nothing.
PanelCore* core() { return PanelCore::active(); }

void PANEL_SERVICE_CALL lookup_var(TokenVar* var) {
    if (PanelCore* c = core(); c && var) c->lookup(var);
}
// The value is unsigned although some events take negative settings; it is handed on here without
// being interpreted.
void PANEL_SERVICE_CALL trigger_key_event(std::uint32_t event, std::uint32_t value) {
    if (core()) core()->key_event(event, value);
}
// The middle argument is part of the table's signature and is ignored.
void PANEL_SERVICE_CALL register_var_by_name(void* variable, std::int32_t, const char* name) {
    if (core()) core()->register_named(variable, name);
}
void PANEL_SERVICE_CALL initialize_var_by_name(TokenVar* var, const char* name) {
    if (core() && var) core()->bind_named(var, name);
}
void PANEL_SERVICE_CALL unregister_var_by_name(const char* name) {
    if (core()) core()->unregister_named(name);
}
// Does the same as lookup_var: both table entries end in PanelCore::lookup.
void PANEL_SERVICE_CALL initialize_var(TokenVar* var) {
    if (PanelCore* c = core(); c && var) c->lookup(var);
}

// The element-list services act on the gauge whose routine is running,
// whatever root its routine passes (the shared routines pass the first one).
void PANEL_SERVICE_CALL element_list_query(ElementHeader*) {}
// Neither the root nor the second argument reaches the panel, which is left to find the gauge by
// itself.
void PANEL_SERVICE_CALL element_list_install(ElementHeader*, std::uintptr_t) {
    if (core()) core()->element_list_install();
}
// Empty on purpose of the table: a module may call the entry through its pointer, and the call
// must land somewhere even though nothing is done.
void PANEL_SERVICE_CALL element_list_initialize(ElementHeader*) {}
void PANEL_SERVICE_CALL element_list_update(ElementHeader*) {
    if (PanelCore* c = core()) c->element_list_update();
}
void PANEL_SERVICE_CALL element_list_generate(ElementHeader*, std::uintptr_t) {}
void PANEL_SERVICE_CALL element_list_draw(ElementHeader*) {}
void PANEL_SERVICE_CALL element_list_kill(ElementHeader*) {}

// Only the areas are passed on; the gauge definition and the size are dropped.
void PANEL_SERVICE_CALL mouse_list_install(MouseArea* areas, GaugeDefinition*, Size*) {
    if (core()) core()->mouse_list_install(areas);
}
// Registering and unregistering share one PanelCore method, told apart by the flag: true here,
// false in mouse_list_unregister. The area argument is not used to pick a list.
void PANEL_SERVICE_CALL mouse_list_register(MouseArea*, GaugeDefinition*) {
    if (core()) core()->mouse_list_register(true);
}
void PANEL_SERVICE_CALL mouse_list_unregister(MouseArea*, GaugeDefinition*) {
    if (core()) core()->mouse_list_register(false);
}

// clang-format off
const PanelServices services = {
    .lookup_var = lookup_var,
    .trigger_key_event = trigger_key_event,
    .register_var_by_name = register_var_by_name,
    .initialize_var_by_name = initialize_var_by_name,
    .unregister_var_by_name = unregister_var_by_name,
    .initialize_var = initialize_var,
    .element_list_query = element_list_query,
    .element_list_install = element_list_install,
    .element_list_initialize = element_list_initialize,
    .element_list_update = element_list_update,
    .element_list_generate = element_list_generate,
    .element_list_draw = element_list_draw,
    .element_list_kill = element_list_kill,
    .mouse_list_install = mouse_list_install,
    .mouse_list_register = mouse_list_register,
    .mouse_list_unregister = mouse_list_unregister,
};
// clang-format on

}   // namespace

// The table has static storage, so the reference stays valid for the whole run and modules may
// keep its address.
const PanelServices& panel_services_table() { return services; }

}   // namespace panelhost
