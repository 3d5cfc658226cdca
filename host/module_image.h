// Whether a module file is whole: an ELF shared object or a PE DLL cut short
// (a copy or a build caught half-way) maps pages past the file's end, and the
// first touch of one kills the process with a bus error. So before a module
// is opened, every part its headers name must lie inside the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace panelhost {

// Bytes the file must hold by its own headers: the ELF program and section
// headers and their contents, or the PE headers, sections and symbol table.
// 0 for a file that is neither (the loader then judges it).
std::uint64_t module_image_needs(const std::filesystem::path& file);

// Throws HostError naming `shown_as` when `file` is shorter than its headers say.
void check_module_image_whole(const std::filesystem::path& file, const std::string& shown_as);

}   // namespace panelhost
