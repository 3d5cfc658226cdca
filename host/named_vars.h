// Named variables: 8-byte cells reachable by name. A module registers its own
// variable; a name set from outside (a script, standing in for a gauge of
// another aircraft) gets a cell of the panel's own. A gauge binding a name
// that nobody has registered finds nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "frame/gauge.h"

namespace panelhost {

class NamedVars {
public:
    // A name and the cell behind it: the owner's variable, or a cell of the
    // panel's own (at one address while the panel lives). A token record
    // bound to the name points at the cell itself, as the simulator's do.
    struct Slot {
        TokenCell* cell = nullptr;   // the owner's variable, or `own`
        TokenCell own{};
        bool registered = false;   // reachable by name now
    };

    void register_variable(const std::string& name, void* variable);
    void unregister(const std::string& name);
    // The cell a token record bound to `name` reads, or null while nobody
    // has registered it.
    TokenCell* bind(const std::string& name);
    void set(const std::string& name, double value);   // registers a panel cell if needed
    const Slot* find(const std::string& name) const;
    // Points every slot whose cell `owned` claims back at a panel cell
    // holding its last value: the owner's module is going away.
    void forget_owner(const std::function<bool(const void*)>& owned);

private:
    Slot& slot(const std::string& name);
    std::map<std::string, std::unique_ptr<Slot>> slots_;
};

}   // namespace panelhost
