#include "host/named_vars.h"

namespace panelhost {

NamedVars::Slot& NamedVars::slot(const std::string& name) {
    auto& entry = slots_[name];
    if (!entry) {
        entry = std::make_unique<Slot>();
        entry->cell = &entry->own;
    }
    return *entry;
}

void NamedVars::register_variable(const std::string& name, void* variable) {
    Slot& s = slot(name);
    s.cell = variable ? static_cast<TokenCell*>(variable) : &s.own;
    s.registered = true;
}

void NamedVars::unregister(const std::string& name) {
    auto it = slots_.find(name);
    if (it == slots_.end()) return;
    Slot& s = *it->second;
    // The last value is copied before the pointer moves. The slot stays, hidden from find() until
    // registered or set again.
    s.own = *s.cell;
    s.cell = &s.own;
    s.registered = false;
}

TokenCell* NamedVars::bind(const std::string& name) {
    const Slot* s = find(name);
    return s == nullptr ? nullptr : s->cell;
}

void NamedVars::set(const std::string& name, double value) {
    Slot& s = slot(name);
    s.registered = true;
    s.cell->number = value;
}

const NamedVars::Slot* NamedVars::find(const std::string& name) const {
    auto it = slots_.find(name);
    return it == slots_.end() || !it->second->registered ? nullptr : it->second.get();
}

void NamedVars::forget_owner(const std::function<bool(const void*)>& owned) {
    for (auto& [name, s] : slots_) {
        // `registered` is left alone, so the name can still be bound after its owner is gone.
        if (s->cell != &s->own && owned(s->cell)) {
            s->own = *s->cell;
            s->cell = &s->own;
        }
    }
}

}   // namespace panelhost
