// The requests the page makes of the server, one route each: its files,
// the Sound folder, the panel's API and its stream.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/serve/route_table.h"

namespace panelhost::serve {

const std::vector<Route>& page_routes();

// The files of the page's folder that are served (by name): fixed when the
// server starts, only these.
std::map<std::string, std::filesystem::path> page_files(const std::filesystem::path& web_dir);

}   // namespace panelhost::serve
