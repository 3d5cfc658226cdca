#include "host/model/aircraft_model.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace panelhost {

AircraftModel::AircraftModel(TokenStore& tokens, NamedVars& named) : tokens_(tokens), named_(named) {
    engines_.connect(electrics_);
    for (model::Subsystem* subsystem : order_) {
        subsystem->attach(tokens_);
        for (const model::EventUse& use : subsystem->event_uses()) {
            if (!routes_.emplace(use.event, Route{subsystem, &use}).second) {
                char text[96];
                std::snprintf(text, sizeof text, "key event 0x%X is answered by two subsystems of the aircraft model",
                              static_cast<unsigned>(use.event));
                throw std::logic_error(text);
            }
        }
    }
}

void AircraftModel::key_event(std::uint32_t id, std::uint32_t value) { queue_.emplace_back(id, value); }

void AircraftModel::step() {
    // Events sent while applying are none (subsystems send nothing), but take the
    // queue first so that the step works on a fixed list. The two lists swap
    // and keep their capacity, so a steady stream of events allocates nothing.
    applying_.swap(queue_);
    queue_.clear();
    for (const auto& [id, value] : applying_) {
        const auto route = routes_.find(id);
        if (route == routes_.end()) {
            // Each event the model does not answer is noted once.
            if (std::find(unanswered_.begin(), unanswered_.end(), id) == unanswered_.end()) unanswered_.push_back(id);
            continue;
        }
        route->second.subsystem->apply(*route->second.use, static_cast<std::int32_t>(value));
    }
    applying_.clear();
    for (model::Subsystem* subsystem : order_) subsystem->advance();
}

}   // namespace panelhost
