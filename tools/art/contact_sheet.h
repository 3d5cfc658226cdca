// A module's contact sheet: every bitmap at its own size, labelled with its
// id, size and what it shows; beside each picture that lies on a gauge, the
// gauge's root there without the picture and with it, so that a lamp is
// seen dark and lit, a cover over its lamp, a lever on its switch body.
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

}   // namespace panelart
