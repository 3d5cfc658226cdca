#include "tools/art/module_uses.h"

#include <cstdio>

namespace panelart {

namespace {

// Records the parent before its children, so a gauge's list is in tree order with the root first.
// The depth limit ends the descent if the links form a loop.
void walk(const GaugeDefinition* g, const ElementHeader* e, ModuleArt& art, int depth) {
    if (e == nullptr || depth > 256) return;
    art.elements[g].push_back(e);
    switch (e->kind) {
        case ElementKind::needle: art.uses[e->bitmap].needles.push_back(reinterpret_cast<const Needle*>(e)); break;
        case ElementKind::moving_image: {
            auto* m = reinterpret_cast<const MovingImage*>(e);
            art.uses[e->bitmap].strips.push_back(m);
            // One moving image is filed under two bitmaps, since strip and window are separate
            // pictures.
            art.uses[m->window_bitmap].windows.push_back(m);
            break;
        }
        case ElementKind::sprite: {
            auto* s = reinterpret_cast<const Sprite*>(e);
            art.uses[e->bitmap].textures.push_back(s);
            art.uses[s->window_bitmap].sprite_windows.push_back(s);
            break;
        }
        // Text files no bitmap use, but the element is already in the gauge's list and still gets
        // printed.
        case ElementKind::string: break;
        default:
            // A root at depth 0 is left out because read_module has already filed it in root_of.
            if (depth > 0) art.uses[e->bitmap].others.push_back(e);
            break;
    }
    if (e->next == nullptr) return;
    // The children are an array of pointers ended by a null.
    for (ElementHeader* const* c = e->next; *c != nullptr; ++c) walk(g, *c, art, depth + 1);
}

const char* kind_name(ElementKind k) {
    switch (k) {
        case ElementKind::static_image: return "static";
        case ElementKind::needle: return "needle";
        case ElementKind::string: return "string";
        case ElementKind::slider: return "slider";
        case ElementKind::icon: return "icon";
        case ElementKind::moving_image: return "moving";
        case ElementKind::sprite: return "sprite";
    }
    return "?";
}

}   // namespace

ModuleArt read_module(const LoadedModule& module, const std::string& name) {
    ModuleArt art;
    art.module = &module;
    art.name = name;
    for (GaugeDefinition* const* g = module.linkage().gauges; *g != nullptr; ++g) {
        // Skipping gauges without a root means no list in elements is empty, which print_trees
        // needs when it calls front().
        if ((*g)->elements == nullptr || (*g)->elements[0] == nullptr) continue;
        art.uses[(*g)->elements[0]->bitmap].root_of.push_back(*g);
        walk(*g, (*g)->elements[0], art, 0);
    }
    return art;
}

std::vector<ClickArea> click_areas(const GaugeDefinition& gauge, Size root) {
    std::vector<ClickArea> out;
    if (gauge.mouse_areas == nullptr) return out;
    std::vector<Box> stack{{0, 0, root.width, root.height}};
    for (const MouseArea* a = gauge.mouse_areas; a->kind != MouseKind::end && out.size() < 512; ++a) {
        const Box& parent = stack.back();
        Box box = a->box;
        if (box.width == 0 && box.height == 0) box = {0, 0, parent.width, parent.height};
        box.x += parent.x;
        box.y += parent.y;
        if (a->kind == MouseKind::parent)
            stack.push_back(box);
        else if (a->kind == MouseKind::end_parent && stack.size() > 1)
            stack.pop_back();
        else if (a->kind == MouseKind::child)
            out.push_back({box, a->cursor, a->event_flags});
    }
    return out;
}

void print_trees(const ModuleArt& art, std::ostream& out) {
    char line[256];
    // The map is keyed by pointer, so gauges print in address order, not the module's order.
    for (const auto& [gauge, elements] : art.elements) {
        out << "gauge \"" << (gauge->name ? gauge->name : "") << "\"\n";
        for (const ElementHeader* e : elements) {
            std::snprintf(line, sizeof line, "  %-6s %5d at %4d,%4d offset %3d,%3d%s", kind_name(e->kind), e->bitmap,
                          e->position.x, e->position.y, e->offset.x, e->offset.y,
                          (e->image_flags & image_hidden) ? " hidden" : "");
            out << line;
            if (e->kind == ElementKind::slider) {
                auto* s = reinterpret_cast<const Slider*>(e);
                std::snprintf(line, sizeof line, " x_scale %g y_scale %g", s->x_scale, s->y_scale);
                out << line;
            } else if (e->kind == ElementKind::moving_image) {
                auto* m = reinterpret_cast<const MovingImage*>(e);
                std::snprintf(line, sizeof line, " window %d x %g..%g y %g..%g", m->window_bitmap, m->x_from, m->x_to,
                              m->y_from, m->y_to);
                out << line;
            } else if (e->kind == ElementKind::sprite) {
                auto* s = reinterpret_cast<const Sprite*>(e);
                std::snprintf(line, sizeof line, " window %d texture scale %g y_scale %g", s->window_bitmap,
                              s->texture_scale_x, s->y_scale);
                out << line;
            } else if (e->kind == ElementKind::string) {
                auto* s = reinterpret_cast<const StringElement*>(e);
                std::snprintf(line, sizeof line, " box %dx%d", s->box.width, s->box.height);
                out << line;
            } else if (e->kind == ElementKind::needle) {
                auto* n = reinterpret_cast<const Needle*>(e);
                for (int i = 0; n->table != nullptr && i < n->table_size; ++i) {
                    std::snprintf(line, sizeof line, " (%d,%d)=%g", n->table[i].point.x, n->table[i].point.y,
                                  n->table[i].value);
                    out << line;
                }
            }
            out << '\n';
        }
        const ElementHeader* root = elements.front();
        const panelhost::BitmapInfo* info = art.module->bitmaps().find(root->bitmap);
        // If the root bitmap isn't found, areas that fill the gauge print as 0x0, while explicitly
        // sized ones keep their size.
        const Size size = info ? info->size : Size{0, 0};
        for (const ClickArea& a : click_areas(*gauge, size)) {
            std::snprintf(line, sizeof line, "  click  %d,%d %dx%d cursor %d flags %#x\n", a.box.x, a.box.y,
                          a.box.width, a.box.height, a.cursor, a.flags);
            out << line;
        }
    }
}

}   // namespace panelart
