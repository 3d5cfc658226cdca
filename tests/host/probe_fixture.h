// A panel over the test-only probe modules, with helpers to read what the
// probes report through key events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/panel.h"

namespace panelhost::testing {

class ProbeTest : public ::testing::Test {
public:
    static PanelOptions probe_options() {
        PanelOptions options;
        options.gauge_dir = PROBE_GAUGE_DIR;
        return options;
    }

    // The ids of events sent since the last call, keeping only those in [from, to).
    std::vector<std::uint32_t> event_ids(std::uint32_t from = 0x10000, std::uint32_t to = 0x20000) {
        std::vector<std::uint32_t> ids;
        for (const auto& e : panel.events()) {
            if (e.id >= from && e.id < to) ids.push_back(e.id);
        }
        return ids;
    }

    // The values of the events with this id sent since the last call.
    std::vector<std::int64_t> event_values(std::uint32_t id) {
        std::vector<std::int64_t> values;
        for (const auto& e : panel.events()) {
            if (e.id == id) values.push_back(static_cast<std::int32_t>(e.value));
        }
        return values;
    }

    Panel panel{probe_options()};
};

}   // namespace panelhost::testing
