// `panelhost serve`: the whole panel live in a web page on loopback.
#pragma once

#include <string>
#include <vector>

namespace panelhost::serve {

// Runs the command with the arguments after "serve"; returns the exit status.
int serve_command(const std::vector<std::string>& args);

}  // namespace panelhost::serve
