// The hints at the end of a .bitmaps line: `[kind word... "text"...]`, for
// example `[lamp lit red "FIRE LH"]`, `[digits]`, `[lever up]`,
// `[lamps lit 10x2 "red:FIRE|LH" ...]`. See tools/art/README.md.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace panelart {

struct Hint {
    std::string kind;                 // the first word; empty: no hint
    std::vector<std::string> words;   // the other bare words
    std::vector<std::string> texts;   // the quoted texts, in order
    int columns = 0, rows = 0;        // a word COLSxROWS

    bool has(const std::string& word) const;
    std::string joined_texts() const;
    std::string joined_words() const;
};

struct LineHint {
    std::string text;   // the line's free words, without the hint
    Hint hint;
};

// Splits the trailing bracketed hint off a description; several bracketed
// groups join into one hint (the first kind wins).
LineHint split_hint(const std::string& description);

// The ids of a .bitmaps file in the order of their lines.
std::vector<int> bitmap_ids(const std::filesystem::path& file);

}   // namespace panelart
