#include "tools/art/art_main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "tools/art/art_hints.h"
#include "tools/art/bmp_file.h"
#include "tools/art/contact_sheet.h"

namespace fs = std::filesystem;

namespace panelart {

using panelhost::HostError;
using panelhost::render::Context;
using panelhost::render::Surface;

namespace {

struct Arguments {
    fs::path gauges, out, sheets;
    bool resources = false, list = false;
    int detail = 1;   // also draw each picture this many times larger into <module>/<detail>x/
    std::vector<std::string> modules;
};

[[noreturn]] void usage(const std::string& what) {
    std::cerr << "panelart: " << what
              << "\nusage: panelart --gauges DIR --out DIR [--resources] [--detail 2] [--sheets DIR] MODULE...\n"
                 "       panelart --gauges DIR --list MODULE...\n"
                 "  draws every bitmap of each MODULE (DIR/MODULE.gau with DIR/MODULE.bitmaps)\n"
                 "  as OUT/MODULE/ID.png; --resources adds ID.bmp and MODULE.rc for a\n"
                 "  resource compiler; --detail 2 draws each picture twice as large too,\n"
                 "  as OUT/MODULE/2x/ID.png; --sheets draws each module's contact sheet\n"
                 "  as DIR/MODULE.png; --list prints the element trees and click areas\n"
                 "  the pictures are fitted to\n";
    std::exit(2);
}

void draw_module(const Arguments& args, const std::string& name, const DrawingBook& book) {
    const panelhost::LoadedModule module(args.gauges / (name + ".gau"), panelhost::panel_services_table());
    if (module.bitmaps().empty()) {
        throw HostError(module.bitmaps().file().string() + ": no bitmap lines (id WIDTHxHEIGHT what it shows)");
    }
    const ModuleArt art = read_module(module, name);
    if (args.list) {
        print_trees(art, std::cout);
        return;
    }
    static const DrawingTable no_drawings;
    auto table = book.find(name);
    const DrawingTable& drawings = table == book.end() ? no_drawings : table->second;
    const std::vector<int> ids = bitmap_ids(module.bitmaps().file());
    // Every bitmap has its drawing, or nothing is drawn.
    std::string missing;
    for (const int id : ids) {
        if (!drawings.count(id)) missing += (missing.empty() ? "" : ", ") + std::to_string(id);
    }
    if (!missing.empty()) {
        throw HostError(module.bitmaps().file().string() + ": no drawing for bitmap " + missing +
                        " (add one to tools/art for module " + name + ")");
    }
    const fs::path folder = args.out / name;
    fs::create_directories(folder);
    std::string rc = "// The bitmaps of " + name + ", drawn by panelart.\n";
    std::map<int, Surface> pictures;
    static const Uses none;
    for (const int id : ids) {
        const panelhost::BitmapInfo& info = *module.bitmaps().find(id);
        const LineHint line = split_hint(info.description);
        // The drawing at k times the picture's pixels: drawn again at each
        // size rather than enlarged.
        auto draw_at = [&](int k) {
            Surface drawn(cairo_image_surface_create(CAIRO_FORMAT_RGB24, info.size.width * k, info.size.height * k));
            {
                Context cr(cairo_create(drawn.get()));
                set(cr.get(), colour::clear);
                cairo_paint(cr.get());
                if (k != 1) cairo_scale(cr.get(), k, k);
                auto uses = art.uses.find(id);
                const Job job{cr.get(),
                              id,
                              double(info.size.width),
                              double(info.size.height),
                              line.text,
                              uses != art.uses.end() ? uses->second : none,
                              art};
                drawings.at(id)(job);
            }
            cairo_surface_flush(drawn.get());
            return drawn;
        };
        Surface s = draw_at(1);
        panelhost::render::write_png(s.get(), folder / (std::to_string(id) + ".png"));
        if (args.detail > 1) {
            // For a picture shown larger than its size.
            const fs::path detail_folder = folder / (std::to_string(args.detail) + "x");
            fs::create_directories(detail_folder);
            const Surface detail = draw_at(args.detail);
            panelhost::render::write_png(detail.get(), detail_folder / (std::to_string(id) + ".png"));
        }
        if (args.resources) {
            write_bmp(s.get(), folder / (std::to_string(id) + ".bmp"));
            rc += std::to_string(id) + " BITMAP \"" + std::to_string(id) + ".bmp\"\n";
        }
        pictures.emplace(id, std::move(s));
    }
    if (args.resources) {
        std::ofstream f(folder / (name + ".rc"), std::ios::trunc);
        f << rc;
        if (!f) throw HostError((folder / (name + ".rc")).string() + ": cannot write it");
    }
    if (!args.sheets.empty()) {
        fs::create_directories(args.sheets);
        write_contact_sheet(art, pictures, args.sheets / (name + ".png"));
    }
    std::printf("panelart: %s: %zu pictures in %s\n", name.c_str(), pictures.size(), folder.c_str());
}

}   // namespace

int panelart_main(int argc, char** argv, const DrawingBook& book) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--gauges")
            args.gauges = value();
        else if (a == "--out")
            args.out = value();
        else if (a == "--sheets")
            args.sheets = value();
        else if (a == "--resources")
            args.resources = true;
        else if (a == "--list")
            args.list = true;
        else if (a == "--detail") {
            const std::string k = value();
            if (k != "1" && k != "2" && k != "3" && k != "4")
                usage("--detail takes 1, 2, 3 or 4 (found \"" + k + "\")");
            args.detail = std::stoi(k);
        } else if (a.starts_with("--"))
            usage("unknown option \"" + a + "\"");
        else
            args.modules.push_back(a);
    }
    if (args.gauges.empty() || (args.out.empty() && !args.list) || args.modules.empty()) {
        usage("name --gauges, --out and a module");
    }
    try {
        for (const std::string& m : args.modules) draw_module(args, m, book);
    } catch (const std::exception& error) {
        std::cerr << "panelart: " << error.what() << '\n';
        return 2;
    }
    return 0;
}

}   // namespace panelart
