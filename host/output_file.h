// Where panelhost writes what a person asked for (--trace, --out, --plot,
// p:snapshot, p:plot). A regular file, or a name not yet taken, is replaced
// whole or not at all: the bytes go to a new file of our own beside it,
// under a name no one can have made or guessed, which then moves over it. A
// device, a FIFO or a terminal is written as it is, never replaced (as root,
// --trace /dev/null must not turn the device into a file); "-" is standard
// output. A symbolic link is followed to what it names. A folder that does
// not exist is an error naming it.
#pragma once

#include <filesystem>
#include <string_view>

namespace panelhost {

// Throws HostError naming the file (or its missing folder) and `what` ("the
// trace", "the picture") when it cannot be written.
void write_output_file(const std::filesystem::path& file, std::string_view bytes, const char* what);

// A picture's name says PNG, or says nothing ("-", /dev/stdout); an empty
// text when it does, else why not (--out snap.jpg would hold a PNG).
std::string picture_name_problem(const std::filesystem::path& file);

}   // namespace panelhost
