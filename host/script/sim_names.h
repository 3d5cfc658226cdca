// The globals `token` and `event` of the script interface: the names of
// frame/sim_ids.h, so that a script writes p:set(token.left_running, 1.0)
// and compares an event id with event.left_starter_on.
#pragma once

struct lua_State;

namespace panelhost::script {

// Sets the two read-only tables as globals; reading an unknown name is an
// error naming it.
void open_sim_names(lua_State* L);

}  // namespace panelhost::script
