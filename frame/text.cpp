#include <cstdarg>
#include <cstdio>

#include "frame/module.h"

void write_element_text(StringElement* element, const char* format, ...) {
    if (element->text == nullptr || element->text_size <= 0) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(element->text, static_cast<std::size_t>(element->text_size), format, args);
    va_end(args);
}
