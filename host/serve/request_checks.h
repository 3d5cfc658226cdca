// Checks of what a browser sends: every number a request carries is read
// whole and held to its range here, before anything reaches the panel, and
// names of served files are judged after the URL decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/json_text.h"

namespace panelhost::serve {

// A whole decimal number (an optional minus sign and digits, nothing else)
// in [min, max]; nullopt for anything else.
std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t min, std::int64_t max);

// A finite decimal number ("120", "-3.5", "1e3") in [min, max]; nullopt for
// anything else, NaN and infinities included.
std::optional<double> decimal_number(std::string_view text, double min, double max);

// True for a plain file name that may be looked up in a served folder:
// letters, digits, '_', '-' and '.', not starting with '.', at most 64
// characters. Everything that could climb out of the folder ("..", a slash,
// a backslash, an absolute path, a NUL, a drive letter) is refused.
bool plain_file_name(std::string_view name);

using panelhost::json_string;

}   // namespace panelhost::serve
