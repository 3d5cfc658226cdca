#include "tools/art/art_hints.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace panelart {

bool Hint::has(const std::string& word) const {
    for (const auto& w : words) {
        if (w == word) return true;
    }
    return false;
}

std::string Hint::joined_texts() const {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " ") + t;
    return out;
}

std::string Hint::joined_words() const {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

namespace {

void add_group(const std::string& group, Hint& hint) {
    std::size_t i = 0;
    while (i < group.size()) {
        if (group[i] == ' ' || group[i] == '\t') {
            ++i;
        } else if (group[i] == '"') {
            const std::size_t end = group.find('"', i + 1);
            // A quote that is not closed takes the rest of its group as the text.
            hint.texts.push_back(group.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? group.size() : end + 1;
        } else {
            std::size_t end = group.find_first_of(" \t\"", i);
            if (end == std::string::npos) end = group.size();
            const std::string word = group.substr(i, end - i);
            int c = 0, r = 0;
            char x = 0, rest = 0;
            // The fourth conversion only catches trailing characters: 10x2 converts three items
            // and sets 10 columns and 2 rows, while 10x2b converts four and stays an ordinary
            // word.
            if (std::sscanf(word.c_str(), "%d%c%d%c", &c, &x, &r, &rest) == 3 && x == 'x') {
                hint.columns = c;
                hint.rows = r;
            } else if (hint.kind.empty()) {
                hint.kind = word;
            } else {
                hint.words.push_back(word);
            }
            i = end;
        }
    }
}

}   // namespace

LineHint split_hint(const std::string& description) {
    LineHint out;
    std::string text = description;
    std::vector<std::string> groups;
    // Bracketed groups at the end, last first.
    for (;;) {
        const auto last = text.find_last_not_of(" \t\r");
        if (last == std::string::npos || text[last] != ']') break;
        const auto open = text.rfind('[', last);
        if (open == std::string::npos) break;
        // Groups are found from the right, so each goes in front of those found before: "Fire
        // [lamp lit] [red]" gives kind lamp, words lit and red.
        groups.insert(groups.begin(), text.substr(open + 1, last - open - 1));
        text.erase(open);
    }
    for (const auto& g : groups) add_group(g, out.hint);
    const auto end = text.find_last_not_of(" \t\r");
    out.text = end == std::string::npos ? "" : text.substr(0, end + 1);
    return out;
}

std::vector<int> bitmap_ids(const std::filesystem::path& file) {
    std::vector<int> ids;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        int id = 0;
        // A line that does not begin with a number is skipped; repeated ids are kept.
        if (fields >> id) ids.push_back(id);
    }
    return ids;
}

}   // namespace panelart
