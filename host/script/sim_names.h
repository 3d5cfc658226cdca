// The globals `token`, `event` and `failure` of the script interface: the
// names of frame/sim_ids.h, so that a script writes p:set(token.left_running,
// 1.0), compares an event id with event.left_starter_on and calls
// p:fail(failure.electrical_panel).
#pragma once

struct lua_State;

namespace panelhost::script {

// Sets the three read-only tables as globals; reading an unknown name is an
// error naming it.
void open_sim_names(lua_State* L);

}   // namespace panelhost::script
