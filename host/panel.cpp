#include "host/panel.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/host_error.h"
#include "host/panel_core.h"

namespace panelhost {

// Both are defined in host/panel_core.cpp, beside the table of call names they search, so the
// signatures must match there.
bool is_failable_call(const std::string& call);
std::string failable_call_list();

namespace fs = std::filesystem;

// ---- Gauge -----------------------------------------------------------------------

const std::string& Gauge::module() const { return placed_->module_name; }
const std::string& Gauge::name() const { return placed_->gauge_name; }
const std::string& Gauge::window() const { return placed_->window; }
bool Gauge::installed() const { return placed_->installed; }
bool Gauge::loaded() const { return placed_->module != nullptr; }

// The hold ends before any update can run, so an area that asks for repeat calls gets none from a
// click; press(), step() and release() are needed for that.
void Gauge::click(int x, int y) {
    press(x, y);
    release();
}
void Gauge::press(int x, int y) { core_->press(*placed_, {x, y}); }
void Gauge::drag(int x, int y) { core_->drag(*placed_, {x, y}); }
void Gauge::release() { core_->release(); }

std::optional<std::string> Gauge::tooltip(int x, int y) const { return core_->tooltip(*placed_, {x, y}); }

int Gauge::element_count() const { return static_cast<int>(placed_->elements.slots().size()); }

ElementView Gauge::element(int index) const {
    if (!loaded()) {
        throw HostError("gauge \"" + placed_->gauge_name + "\" was unloaded with its module \"" + placed_->module_name +
                        "\" (place it again)");
    }
    const auto& slots = placed_->elements.slots();
    if (index < 0 || index >= static_cast<int>(slots.size())) {
        throw HostError("gauge \"" + placed_->gauge_name + "\" has no element " + std::to_string(index) + " (it has " +
                        std::to_string(slots.size()) + ", numbered from 0)");
    }
    const ElementSlot& slot = slots[static_cast<std::size_t>(index)];
    const ElementHeader* e = slot.element;
    ElementView view;
    view.kind = static_cast<int>(e->kind);
    view.hidden = (e->image_flags & image_hidden) != 0;
    view.drawn = slot.updated ? slot.shown.drawn : !view.hidden;
    view.value = slot.value;
    switch (e->kind) {
        case ElementKind::needle: view.angle = slot.shown.angle; break;
        case ElementKind::string: view.text = std::string(slot.shown.text.data()); break;
        case ElementKind::slider:
        case ElementKind::moving_image:
            view.x = slot.shown.x;
            view.y = slot.shown.y;
            break;
        case ElementKind::sprite:
            view.x = slot.shown.x;
            view.y = slot.shown.y;
            view.angle = slot.shown.angle;
            break;
        case ElementKind::icon:
        case ElementKind::static_image: break;
    }
    return view;
}

void Gauge::kill() { core_->kill(*placed_); }
void Gauge::install() { core_->install(*placed_); }

// ---- Panel -----------------------------------------------------------------------

Panel::Panel(const PanelOptions& options) : core_(std::make_unique<PanelCore>(options)) {}
Panel::~Panel() = default;

void Panel::close() { core_->close(); }

Gauge& Panel::place(std::string_view module, std::string_view gauge) {
    return core_->place(std::string(module), std::string(gauge));
}

std::vector<std::pair<std::string, Gauge*>> Panel::open(const fs::path& panel_cfg) { return core_->open(panel_cfg); }

void Panel::step(int updates) { core_->step(updates); }
std::uint64_t Panel::updates() const { return core_->updates(); }
void Panel::hold_clock(bool held) { core_->hold_clock(held); }

namespace {
void check_known(std::uint32_t token) {
    if (!TokenStore::is_known(token)) {
        char text[96];
        std::snprintf(text, sizeof text, "token 0x%X is not one the panel uses (see host/token_table.cpp)", token);
        throw HostError(text);
    }
}
}   // namespace

void Panel::set(std::uint32_t token, double value) {
    check_known(token);
    core_->set_token(token, value);
}

// Stores the bits unconverted, where set() goes by the token's type.
void Panel::set_raw(std::uint32_t token, std::uint64_t bits) {
    check_known(token);
    core_->set_token_bits(token, bits);
}

double Panel::get(std::uint32_t token) const {
    check_known(token);
    return core_->tokens().get(token);
}

std::uint64_t Panel::get_raw(std::uint32_t token) const {
    check_known(token);
    return core_->tokens().cell(token).bits;
}

void Panel::set_named(const std::string& name, double value) { core_->named().set(name, value); }

// Empty means that nobody has the name registered, which is not the same as a value of 0. The
// number is read through the slot's pointer, so it is the owner's variable as it stands now.
std::optional<double> Panel::get_named(const std::string& name) const {
    const auto* slot = core_->named().find(name);
    if (slot == nullptr) return std::nullopt;
    return slot->cell->number;
}

std::optional<std::uint64_t> Panel::get_named_raw(const std::string& name) const {
    const auto* slot = core_->named().find(name);
    if (slot == nullptr) return std::nullopt;
    return slot->cell->bits;
}

void Panel::fail(int failure) { core_->fail(failure); }
void Panel::unfail(int failure) { core_->unfail(failure); }

// A misspelled name is refused at once; otherwise the failure would wait for a call that never
// comes and the test would pass for the wrong reason.
void Panel::fail_next(const std::string& call) {
    if (!is_failable_call(call)) {
        throw HostError("\"" + call + "\" is not a platform call that can fail (known: " + failable_call_list() + ")");
    }
    core_->fail_next(call);
}

std::vector<KeyEventRecord> Panel::events() { return core_->new_key_events(); }
std::vector<SoundRecord> Panel::sounds() { return core_->new_sounds(); }
std::vector<MessageRecord> Panel::messages() { return core_->new_messages(); }
const Recorder& Panel::recorder() const { return core_->recorder(); }

// ---- files in the working folder -------------------------------------------------------

namespace {

// A name inside the working folder, Windows or Unix style; never outside it.
fs::path inside(const fs::path& folder, const std::string& name) {
    // On Unix a backslash is an ordinary character, so it must become a slash before the path is
    // taken apart; otherwise a Windows style name would count as one single part.
    std::string unix_name = name;
    for (char& c : unix_name) {
        if (c == '\\') c = '/';
    }
    // Normalizing folds inner ".." parts: "a/../b.txt" becomes "b.txt" and is accepted, while
    // "a/../../b.txt" becomes "../b.txt" and is refused by its first part.
    const fs::path relative = fs::path(unix_name).lexically_normal();
    if (unix_name.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
        throw HostError("\"" + name + "\" is not a file name inside the working folder");
    }
    // Match an existing file ignoring case, as Windows does.
    fs::path path = folder;
    // Each part is matched by itself, so folder names ignore case too. An exact match wins over
    // one that differs in case. A part that matches nothing stays as written, which is how
    // write_file() can name a new file.
    for (const auto& part : relative) {
        fs::path candidate = path / part;
        if (!fs::exists(candidate) && fs::is_directory(path)) {
            for (const auto& entry : fs::directory_iterator(path)) {
                if (::strcasecmp(entry.path().filename().string().c_str(), part.string().c_str()) == 0) {
                    candidate = entry.path();
                    break;
                }
            }
        }
        path = candidate;
    }
    return path;
}

}   // namespace

std::string Panel::read_file(const std::string& name) const {
    const fs::path path = inside(folder(), name);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostError(name + ": no such file in the working folder " + folder().string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Panel::write_file(const std::string& name, const std::string& text) {
    const fs::path path = inside(folder(), name);
    // Folders named on the way to the file are created if they do not exist yet.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw HostError(name + ": cannot write it in the working folder " + folder().string());
}

bool Panel::exists(const std::string& name) const { return fs::exists(inside(folder(), name)); }

void Panel::remove(const std::string& name) {
    // Removing a file that is not there is no error, but a name that inside() refuses still
    // throws.
    std::error_code ignored;
    fs::remove(inside(folder(), name), ignored);
}

const fs::path& Panel::folder() const { return core_->folder().path(); }

void Panel::unload(const std::string& module) { core_->unload(module); }

// Gauges of an unloaded module have left the placed list and are not returned, though handles to
// them still exist.
std::vector<Gauge*> Panel::gauges() {
    std::vector<Gauge*> out;
    for (auto& g : core_->placed()) out.push_back(g->handle.get());
    return out;
}

}   // namespace panelhost
