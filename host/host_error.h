#pragma once

#include <stdexcept>
#include <string>

namespace panelhost {

// An error for a person: names the file (and line) and what to do.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}   // namespace panelhost
