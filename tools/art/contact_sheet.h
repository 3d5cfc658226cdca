// A module's contact sheet: every bitmap at its own size, labelled with its
// id, size and what it shows; beside each picture that lies on a gauge, the
// gauge's root under it without the picture (unlit, off) and with it (lit,
// on), so that a lamp is seen lit and dark and a lever on its slot.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <string>

#include "host/render/picture.h"
#include "tools/art/module_uses.h"

namespace panelart {

void write_contact_sheet(const ModuleArt& art, const std::map<int, panelhost::render::Surface>& pictures,
                         const std::filesystem::path& file);

}  // namespace panelart
