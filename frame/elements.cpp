#include "frame/module.h"

static ElementHeader* element_at(ElementHeader* root, int index) {
    ElementHeader* element = root;
    for (int step = 0; step < index; ++step) {
        if (element->next == nullptr || element->next[0] == nullptr) return nullptr;
        element = element->next[0];
    }
    return element;
}

void hide_element_at(ElementHeader* root, int index) {
    if (ElementHeader* element = element_at(root, index)) element->image_flags |= image_hidden;
}

void show_element_at(ElementHeader* root, int index) {
    if (ElementHeader* element = element_at(root, index)) element->image_flags &= ~image_hidden;
}
