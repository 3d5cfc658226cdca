// panelstates: draws every gauge of the panel in the states that tell
// whether its art is right, into a folder (docs/art/states/), one picture a
// state and a contact sheet a module.
//
//     panelstates --gauges DIR --out DIR
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/art/panel_states.h"

int main(int argc, char** argv) {
    std::filesystem::path gauges, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--gauges")
            gauges = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
    }
    if (gauges.empty() || out.empty() || argc != 5) {
        std::cerr << "usage: panelstates --gauges DIR --out DIR\n"
                     "  draws every gauge of the modules in DIR (their art in DIR/art) in its states,\n"
                     "  one picture a state in OUT/MODULE/ and a contact sheet a module in OUT/MODULE.png\n";
        return 2;
    }
    try {
        const auto states = panelart::draw_states(gauges);
        panelart::write_states(states, out);
        std::printf("panelstates: %zu pictures in %s\n", states.size(), out.c_str());
    } catch (const std::exception& error) {
        std::cerr << "panelstates: " << error.what() << '\n';
        return 2;
    }
    return 0;
}
