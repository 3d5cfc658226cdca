#include "frame/module.h"

// Gauges show and hide their lamps by list index on every update; walking
// the chain from its root on each call made that quadratic in the chain's
// length. Each root's chain is indexed once, on its first call, into fixed
// tables (nothing is allocated). A root whose list was changed since, a
// chain longer than the room left, or roots past the table's room are
// walked as before.
namespace {

constexpr int room_for_roots = 64;
constexpr int room_for_links = 2048;

struct ChainIndex {
    ElementHeader* root;
    ElementHeader* const* list;   // the root's child list when indexed
    int first;                    // into chain_links
    int length;                   // elements on the chain, the root included
};

ChainIndex chains[room_for_roots];
int chains_made = 0;
int last_used = 0;
ElementHeader* chain_links[room_for_links];
int links_used = 0;

ElementHeader* walk_to(ElementHeader* root, int index) {
    ElementHeader* element = root;
    for (int step = 0; step < index; ++step) {
        if (element->next == nullptr || element->next[0] == nullptr) return nullptr;
        element = element->next[0];
    }
    return element;
}

// The root's index, made on first use; null if it cannot be used.
const ChainIndex* index_of(ElementHeader* root) {
    if (last_used < chains_made && chains[last_used].root == root) {
        return chains[last_used].list == root->next ? &chains[last_used] : nullptr;
    }
    for (int i = 0; i < chains_made; ++i) {
        if (chains[i].root != root) continue;
        last_used = i;
        return chains[i].list == root->next ? &chains[i] : nullptr;
    }
    if (chains_made == room_for_roots) return nullptr;
    int length = 0;
    for (ElementHeader* e = root;; e = e->next[0]) {
        if (links_used + length == room_for_links) return nullptr;   // too long, or a loop
        chain_links[links_used + length++] = e;
        if (e->next == nullptr || e->next[0] == nullptr) break;
    }
    chains[chains_made] = {.root = root, .list = root->next, .first = links_used, .length = length};
    links_used += length;
    last_used = chains_made;
    return &chains[chains_made++];
}

ElementHeader* element_at(ElementHeader* root, int index) {
    if (index <= 0) return root;
    if (const ChainIndex* chain = index_of(root)) {
        return index < chain->length ? chain_links[chain->first + index] : nullptr;
    }
    return walk_to(root, index);
}

}   // namespace

void hide_element_at(ElementHeader* root, int index) {
    if (ElementHeader* element = element_at(root, index)) element->image_flags |= image_hidden;
}

void show_element_at(ElementHeader* root, int index) {
    if (ElementHeader* element = element_at(root, index)) element->image_flags &= ~image_hidden;
}
