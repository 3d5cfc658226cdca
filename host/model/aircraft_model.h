// The simulator's side of the panel: answers the key events the modules send
// and moves the token variables they read, at 18 updates per second. The
// model is made of subsystems (engines, fuel, electrics, flight, radios,
// navigation), each with a table of the tokens it reads and writes and of the
// events it answers; README.md describes the dynamics.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "host/model/electrics.h"
#include "host/model/engines.h"
#include "host/model/flight.h"
#include "host/model/fuel.h"
#include "host/model/model_subsystem.h"
#include "host/model/navigation.h"
#include "host/model/radios.h"
#include "host/named_vars.h"
#include "host/token_store.h"

namespace panelhost {

class AircraftModel {
public:
    // Writes the initial state into `tokens`: on the ground, engines cold,
    // battery, instrument and radio power on, tanks full, selectors off.
    AircraftModel(TokenStore& tokens, NamedVars& named);
    AircraftModel(const AircraftModel&) = delete;
    AircraftModel& operator=(const AircraftModel&) = delete;

    // Queued; applied at the start of the next step, in the order sent.
    void key_event(std::uint32_t id, std::uint32_t value);
    // At the start of every update: apply the queued events, then advance
    // the dynamics by one update.
    void step();

    // The subsystems, in the order they advance.
    std::span<model::Subsystem* const> subsystems() const { return order_; }
    const model::Electrics& electrics() const { return electrics_; }
    const model::Engines& engines() const { return engines_; }
    const model::Radios& radios() const { return radios_; }
    const model::Navigation& navigation() const { return navigation_; }
    model::Navigation& navigation() { return navigation_; }
    // Key events no subsystem answers, each noted once in the order first
    // sent: what the model leaves unsimulated.
    const std::vector<std::uint32_t>& unanswered() const { return unanswered_; }

private:
    struct Route {
        model::Subsystem* subsystem;
        const model::EventUse* use;
    };
    TokenStore& tokens_;
    [[maybe_unused]] NamedVars& named_;   // no subsystem answers through a named variable yet
    model::Electrics electrics_;
    model::Fuel fuel_;
    model::Engines engines_;
    model::Flight flight_;
    model::Radios radios_;
    model::Navigation navigation_;
    // Electrics first (the bus from last update's generators and starters),
    // fuel before the engines (pressure from this update's tanks), the
    // receivers last (this update's frequencies, heading and power).
    model::Subsystem* order_[6] = {&electrics_, &fuel_, &engines_, &flight_, &radios_, &navigation_};
    std::unordered_map<std::uint32_t, Route> routes_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> queue_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> applying_;
    std::vector<std::uint32_t> unanswered_;
};

}   // namespace panelhost
