#include "host/panel_core.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "host/host_error.h"
#include "host/input_text.h"
#include "host/mouse.h"
#include "host/run_stop.h"
#include "frame/sim_ids.h"

namespace panelhost {

namespace {

// The core of the innermost Scope, or null outside any. Plain function callbacks that carry no
// context find their panel through it.
PanelCore* active_core = nullptr;

// The platform calls fail_next can make fail, one call at a time, so that
// every error path of a module can be reached.
// clang-format off
constexpr const char* failable_calls[] = {
    "PlaySoundA", "mmioOpenA", "mmioDescend", "mmioAscend", "mmioRead", "mmioSeek", "mmioGetInfo",
    "mmioAdvance", "mmioSetInfo", "acmMetrics", "GlobalAlloc", "GlobalLock", "DirectSoundCreate",
    "SetCooperativeLevel", "CreateSoundBuffer", "Lock", "Unlock", "SetVolume", "SetPan", "GetCaps",
    "GetStatus", "Play", "Stop", "SetCurrentPosition", "FSSound_load", "FSSound_play", "FSSound_release",
    "CreateFileA", "FlushFileBuffers", "MoveFileExA",
};
// clang-format on

// The owner window modules get from GetActiveWindow.
constexpr std::uintptr_t simulator_window = 0x1000;

std::string quoted_list(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + quoted_input(n);
    return out.empty() ? "none" : out;
}

// Save temporaries kept to be told from files written.
constexpr std::size_t most_save_temporaries = 64;

// The longest file name a folder holds, less ".gau".
constexpr std::size_t most_module_name = 251;

}   // namespace

PanelCore* PanelCore::active() { return active_core; }

PanelCore::Scope::Scope(PanelCore& core)
    : core_(core), previous_(active_core), previous_sink_(standin::sink()), folder_(core.folder_) {
    // What was written in the folder before module code runs is not theirs.
    // Entering the folder made a system call, on whose return the watch's
    // ring holds a completion for anything written until then: read only then.
    if (previous_ != &core && core.file_watch_.may_have_written()) core.file_watch_.forget();
    active_core = &core;
    standin::set_sink(&core);
}

PanelCore::Scope::~Scope() {
    if (previous_ != &core_ && core_.file_watch_.may_have_written()) core_.record_files_written();
    active_core = previous_;
    standin::set_sink(previous_sink_);
}

PanelCore::PanelCore(const PanelOptions& options)
    : options_(options),
      folder_(options.folder, options.aircraft_dir.empty() ? default_aircraft_folder() : options.aircraft_dir) {
    if (options_.gauge_dir.empty()) options_.gauge_dir = default_gauge_folder();
    if (options_.model) model_ = std::make_unique<AircraftModel>(tokens_, named_);
}

void PanelCore::close() {
    for (auto& gauge : placed_) {
        if (gauge->installed) kill(*gauge);
    }
}

PanelCore::~PanelCore() {
    // The simulator kills every gauge when it closes: modules save their files here.
    try {
        close();
    } catch (...) {}
    placed_.clear();
    modules_.clear();
}

LoadedModule& PanelCore::module(const std::string& name) {
    auto it = modules_.find(name);
    if (it != modules_.end()) return *it->second;
    // A NUL would end the file name early; a name is one file's, without a folder.
    if (name.empty() || name.size() > most_module_name || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || has_control_character(name)) {
        throw HostError(quoted_input(name) + " is not a module name (a module is named by its file without .gau)");
    }
    auto loaded = std::make_unique<LoadedModule>(options_.gauge_dir / (name + ".gau"), panel_services_table());
    return *modules_.emplace(name, std::move(loaded)).first->second;
}

// Must pass before a gauge is placed: place() reads the first element and the size of its bitmap
// without testing either pointer again.
void PanelCore::validate(const LoadedModule& module, GaugeDefinition& definition) const {
    const std::string where = module.file().string() + ": gauge \"" + definition.name + "\"";
    if (definition.version != header_fs2002 && definition.version != header_fs2000 &&
        definition.version != header_fs98) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(definition.version));
        throw HostError(where + " has header version " + text + " (0x320, 0x2BC or 0x262 expected)");
    }
    if (definition.elements == nullptr || definition.elements[0] == nullptr) {
        throw HostError(where + " has no element list");
    }
    const std::int32_t root_bitmap = definition.elements[0]->bitmap;
    if (module.bitmaps().find(root_bitmap) == nullptr) {
        throw HostError(module.bitmaps().file().string() + ": no size for bitmap " + std::to_string(root_bitmap) +
                        ", the root of gauge \"" + definition.name + "\" (add a line: id WIDTHxHEIGHT what it shows)");
    }
}

Gauge& PanelCore::place(const std::string& module_name, const std::string& gauge_name) {
    LoadedModule& loaded = module(module_name);
    GaugeDefinition* definition = loaded.find_gauge(gauge_name);
    if (definition == nullptr) {
        throw HostError(loaded.file().string() + ": no gauge named " + quoted_input(gauge_name) + " (the module has " +
                        quoted_list(loaded.gauge_names()) + ")");
    }
    validate(loaded, *definition);
    auto gauge = std::make_unique<PlacedGauge>();
    gauge->module = &loaded;
    gauge->definition = definition;
    gauge->module_name = module_name;
    gauge->gauge_name = definition->name;
    gauge->size = loaded.bitmaps().find(definition->elements[0]->bitmap)->size;
    gauge->handle.reset(new Gauge(*this, *gauge));
    PlacedGauge& placed_gauge = *gauge;
    placed_.push_back(std::move(gauge));
    install(placed_gauge);
    return *placed_gauge.handle;
}

std::vector<std::pair<std::string, Gauge*>> PanelCore::open(const std::filesystem::path& panel_cfg) {
    PanelConfig config = read_panel_config(panel_cfg);
    // What the file holds that no window shows is said, never dropped in silence.
    for (const std::string& note : config.notes) std::cerr << "panelhost: " << note << '\n';
    if (config.notes_left_out > 0) {
        std::cerr << "panelhost: " << panel_cfg.string() << ": and " << counted(config.notes_left_out)
                  << " more like these\n";
    }
    std::vector<std::pair<std::string, Gauge*>> gauges;
    for (const PanelWindow& window : config.windows) {
        for (const PanelGaugeEntry& entry : window.gauges) {
            Gauge* gauge = nullptr;
            try {
                gauge = &place(entry.module, entry.gauge);
            } catch (const HostError& error) {
                throw HostError(panel_cfg.string() + ":" + std::to_string(entry.line) + ": " + error.what());
            }
            gauge->placed_->placement = entry;
            gauge->placed_->window = window.section;
            gauges.emplace_back(entry.gauge, gauge);
        }
        windows_.push_back(window);
        windows_.back().gauges.clear();
    }
    return gauges;
}

// The version is tested before the callback is read, since an FS98 definition has none.
void PanelCore::call_service(PlacedGauge& gauge, GaugeService service) {
    GaugeDefinition* d = gauge.definition;
    if (d->version != header_fs98 && d->callback != nullptr) d->callback(d, static_cast<std::int32_t>(service), 0);
}

void PanelCore::install(PlacedGauge& gauge) {
    if (gauge.module == nullptr) throw HostError("gauge \"" + gauge.gauge_name + "\" was unloaded with its module");
    if (gauge.installed) return;
    Scope scope(*this);
    GaugeDefinition* d = gauge.definition;
    // Services called from the gauge's routines learn from this which gauge they serve; with null
    // they do nothing.
    running_ = &gauge;
    call_service(gauge, GaugeService::before_query);
    if (d->query) d->query();
    call_service(gauge, GaugeService::after_query);
    call_service(gauge, GaugeService::before_install);
    if (d->install) d->install(0);
    // The list in the definition replaces one set during query or install. The routines that
    // follow can still change it through the mouse list services.
    if (d->version != header_fs98 && d->mouse_areas != nullptr) {
        gauge.mouse_areas = d->mouse_areas;
        gauge.mouse_registered = true;
    }
    call_service(gauge, GaugeService::after_install);
    call_service(gauge, GaugeService::before_initialize);
    if (d->initialize) d->initialize();
    call_service(gauge, GaugeService::after_initialize);
    running_ = nullptr;
    // Set last, so step() and press() pass over a gauge that has not finished initializing.
    gauge.installed = true;
}

void PanelCore::kill(PlacedGauge& gauge) {
    // Makes a second kill harmless: close(), unload() and the destructor may all reach the same
    // gauge.
    if (!gauge.installed) return;
    Scope scope(*this);
    // A hold left behind would let step() go on sending repeat calls to a killed gauge.
    if (held_ && held_->gauge == &gauge) held_.reset();
    GaugeDefinition* d = gauge.definition;
    running_ = &gauge;
    call_service(gauge, GaugeService::before_kill);
    if (d->kill) d->kill();
    call_service(gauge, GaugeService::after_kill);
    running_ = nullptr;
    gauge.installed = false;
    gauge.mouse_registered = false;
}

void PanelCore::unload(const std::string& module_name) {
    auto it = modules_.find(module_name);
    if (it == modules_.end()) throw HostError("module \"" + module_name + "\" is not loaded");
    LoadedModule& loaded = *it->second;
    // Every gauge of the module is killed while its code is still loaded, and before the list is
    // changed.
    for (auto& gauge : placed_) {
        if (gauge->module == &loaded) kill(*gauge);
    }
    for (auto g = placed_.begin(); g != placed_.end();) {
        if ((*g)->module == &loaded) {
            (*g)->module = nullptr;
            (*g)->mouse_areas = nullptr;
            // Kept rather than destroyed, because handles already given out point to this record.
            // Its null module is what loaded() reports and what install() refuses.
            unloaded_.push_back(std::move(*g));
            g = placed_.erase(g);
        } else {
            ++g;
        }
    }
    // Must run before the module is erased: the last values are copied out of the module's own
    // variables.
    named_.forget_owner([&](const void* cell) { return loaded.owns(cell); });
    modules_.erase(it);
}

void PanelCore::record_files_written() {
    for (const std::string& name : file_watch_.written()) {
        const auto temporary = std::find(save_temporaries_.begin(), save_temporaries_.end(), name);
        if (temporary != save_temporaries_.end()) {
            save_temporaries_.erase(temporary);
        } else {
            file_written(name);
        }
    }
}

void PanelCore::step(int count) {
    if (count <= 0) return;
    // The folder is entered once for all the updates; the files each update
    // wrote are recorded at its end, under its number.
    Scope scope(*this);
    for (int i = 0; i < count; ++i) {
        throw_if_stopped();   // Ctrl-C in a long run: the panel closes on the way out
        // Asking the watch costs no system call; it is read only when a file may have been written.
        if (i > 0 && file_watch_.may_have_written()) record_files_written();
        ++updates_;
        if (!clock_held_) clock_ += 1.0;
        tokens_.set(token::tick_count, clock_);
        if (model_) model_->step();
        if (held_ && (held_->area->event_flags & mouse_repeat) != 0) {
            call_mouse(held_->area, held_->point, held_->gauge->definition, mouse_repeat);
        }
        for (std::size_t g = 0; g < placed_.size(); ++g) {
            if (placed_[g]->installed) run_update(*placed_[g]);
        }
    }
}

void PanelCore::run_update(PlacedGauge& gauge) {
    GaugeDefinition* d = gauge.definition;
    running_ = &gauge;
    // The gauge callback is looked up once for the update's six services
    // (FS98 gauges have none); module data does not change it.
    const GaugeCallback callback = d->version != header_fs98 ? d->callback : nullptr;
    auto service = [&](GaugeService s) {
        if (callback != nullptr) callback(d, static_cast<std::int32_t>(s), 0);
    };
    service(GaugeService::before_update);
    if (d->update) d->update();
    service(GaugeService::after_update);
    service(GaugeService::before_generate);
    if (d->generate) d->generate(0);
    service(GaugeService::after_generate);
    service(GaugeService::before_draw);
    if (d->draw) d->draw();
    service(GaugeService::after_draw);
    running_ = nullptr;
}

// The list ends at a record whose failure is 0. Its order is the priority: with 3 and 7 both
// failed, a list of 7, 3, 0 gives the action of 7.
FailureAction PanelCore::active_failure(const FailureRecord* list) const {
    if (failures_.empty()) return FailureAction::none;
    for (const FailureRecord* f = list; f->failure != 0; ++f) {
        if (failures_.contains(f->failure)) return f->action;
    }
    return FailureAction::none;
}

// ---- mouse ---------------------------------------------------------------------

void PanelCore::call_mouse(MouseArea* area, Point relative, GaugeDefinition* definition, std::uint32_t flags) {
    if (area->function == nullptr) return;
    ClickContext context{.position = relative, .area = area, .gauge = definition};
    area->function(&context, flags);
}

void PanelCore::press(PlacedGauge& gauge, Point point) {
    if (!gauge.installed) throw HostError("gauge \"" + gauge.gauge_name + "\" is not installed (install it first)");
    // Dropped before the hit test, so a press that misses every area also ends the earlier hold.
    held_.reset();
    if (!gauge.mouse_registered) return;
    const auto hit = hit_child_area(gauge.mouse_areas, gauge.size, point);
    if (!hit) return;
    // Areas get positions relative to their own box: a press at (45, 22) in a box at (40, 20)
    // arrives as (5, 2).
    const Point relative{point.x - hit->box.x, point.y - hit->box.y};
    // Held even if the area does not ask for presses, since it may ask for drags or repeats alone.
    // It is set before the callback runs, so a kill from there can clear it.
    held_ = Held{&gauge, hit->area, hit->box, relative};
    if ((hit->area->event_flags & mouse_left_press) != 0) {
        Scope scope(*this);
        call_mouse(hit->area, relative, gauge.definition, mouse_left_press);
    }
}

void PanelCore::drag(PlacedGauge& gauge, Point point) {
    // The drag belongs to the gauge that was pressed; on another gauge, or with nothing held, it
    // does nothing.
    if (!held_ || held_->gauge != &gauge) return;
    // Positions outside the pressed area are passed on as they are.
    held_->point = {point.x - held_->box.x, point.y - held_->box.y};
    // The point above is stored even when the area takes no drags, because step() sends it with
    // repeat calls.
    if ((held_->area->event_flags & mouse_left_drag) != 0) {
        Scope scope(*this);
        call_mouse(held_->area, held_->point, gauge.definition, mouse_left_drag);
    }
}

// The area is not told of the release; drags and repeats just stop.
void PanelCore::release() { held_.reset(); }

std::optional<std::string> PanelCore::tooltip(PlacedGauge& gauge, Point point) {
    if (!gauge.installed || !gauge.mouse_registered) return std::nullopt;
    // Needed because filling the placeholders calls the gauge's value callbacks. It also sets the
    // active core, which the lambda below relies on: it captures nothing, so that it can be passed
    // as a plain function pointer.
    Scope scope(*this);
    return tooltip_at(gauge.mouse_areas, gauge.size, point, gauge.definition,
                      [](TokenVar* var) { PanelCore::active()->lookup(var); });
}

// ---- services ------------------------------------------------------------------

void PanelCore::set_token(std::uint32_t token, double value) {
    tokens_.set(token, value);
    // Without this the next step() would write the old count over the new one. The value is read
    // back from the store, so clock_ takes it as the token holds it.
    if (token == 0x1) clock_ = tokens_.get(token::tick_count);
}

void PanelCore::set_token_bits(std::uint32_t token, std::uint64_t bits) {
    // Goes past the token's type; set_token() is the way that converts.
    tokens_.cell(token).bits = bits;
    if (token == 0x1) clock_ = tokens_.get(token::tick_count);
}

namespace {
template <class Record>
std::vector<Record> since(const std::vector<Record>& all, std::size_t& read) {
    std::vector<Record> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(read, all.size())), all.end());
    read = all.size();
    return out;
}
}   // namespace

std::vector<KeyEventRecord> PanelCore::new_key_events() { return since(recorder_.key_events(), events_read_); }

std::vector<SoundRecord> PanelCore::new_sounds() {
    // Only the records not read yet are made: a script may ask every update.
    std::vector<SoundRecord> out = recorder_.sounds(sounds_read_);
    sounds_read_ = recorder_.sound_count();
    return out;
}

std::vector<MessageRecord> PanelCore::new_messages() { return since(recorder_.messages(), messages_read_); }

void PanelCore::lookup(TokenVar* var) { tokens_.refresh(*var); }

void PanelCore::key_event(std::uint32_t event, std::uint32_t value) {
    recorder_.key_event({.id = event, .value = value, .update = updates_});
    if (model_) model_->key_event(event, value);
}

void PanelCore::register_named(void* variable, const char* name) {
    if (name != nullptr) named_.register_variable(name, variable);
}

void PanelCore::bind_named(TokenVar* var, const char* name) {
    if (name == nullptr) return;
    // Null while nobody has registered the name, and then the record is not refreshed. Otherwise
    // it gets its first value at once.
    var->binding = named_.bind(name);
    if (var->binding != nullptr) lookup(var);
}

void PanelCore::unregister_named(const char* name) {
    if (name != nullptr) named_.unregister(name);
}

void PanelCore::element_list_install() {
    if (running_ == nullptr) return;
    PlacedGauge& gauge = *running_;
    gauge.elements.build(gauge_root(gauge.definition));
    // The size goes into the module's own definition, where the gauge's code can read it.
    gauge.definition->size = gauge.size;
    for (ElementSlot& slot : gauge.elements.slots()) {
        ElementHeader* e = slot.element;
        // An element that already names its gauge keeps it.
        if (e->gauge == nullptr) e->gauge = gauge.definition;
        if (e->kind == ElementKind::string) {
            // The cast rests on `kind`, which says that this header begins a StringElement. The
            // element's own text_size sets how large a buffer is asked for.
            auto* text = reinterpret_cast<StringElement*>(e);
            text->text = gauge.module->text_buffer(text, text->text_size);
        }
    }
}

void PanelCore::element_list_update() {
    if (running_ == nullptr) return;
    running_->elements.update({.tokens = &tokens_,
                               .context = this,
                               .active_failure =
                                   [](const void* core, const FailureRecord* list) {
                                       return static_cast<const PanelCore*>(core)->active_failure(list);
                                   },
                               .any_failure = !failures_.empty()});
}

void PanelCore::mouse_list_install(MouseArea* areas) {
    if (running_ != nullptr) running_->mouse_areas = areas;
}

void PanelCore::mouse_list_register(bool registered) {
    // Registering without a list leaves the flag false, so press() and tooltip() need to test only
    // the flag.
    if (running_ != nullptr) running_->mouse_registered = registered && running_->mouse_areas != nullptr;
}

// ---- platform sink ---------------------------------------------------------------

bool PanelCore::take_failure(const char* call) {
    auto it = pending_failures_.find(call);
    if (it == pending_failures_.end()) return false;
    // The entry counts the calls still to fail: at 2, two calls fail, and the third finds no entry
    // and goes through.
    if (--it->second == 0) pending_failures_.erase(it);
    return true;
}

void PanelCore::sound(const standin::SoundCall& call) {
    recorder_.sound({.api = call.api,
                     .op = call.op,
                     .file = call.file,
                     .flags = call.flags,
                     .looping = call.looping,
                     .value = call.value,
                     .failed = call.failed,
                     .update = updates_});
}

void PanelCore::message_box(const standin::MessageBoxCall& call) {
    recorder_.message(
        {.owner = call.owner, .caption = call.caption, .text = call.text, .style = call.style, .update = updates_});
}

void PanelCore::file_written(const std::string& name) { recorder_.file({.name = name, .update = updates_}); }

void PanelCore::file_call(const standin::FileCall& call) {
    if (call.op == "create" && !call.failed) {
        // Windows panelhost sees no write of them; the oldest go.
        if (save_temporaries_.size() >= most_save_temporaries) save_temporaries_.erase(save_temporaries_.begin());
        save_temporaries_.emplace_back(call.file);
    }
    recorder_.file_call({.op = std::string(call.op),
                         .file = std::string(call.file),
                         .from = std::string(call.from),
                         .failed = call.failed,
                         .update = updates_});
}

std::uintptr_t PanelCore::active_window() { return simulator_window; }

bool is_failable_call(const std::string& call) {
    // The match is exact, case included: "Play" is known, "play" is not.
    return std::find_if(std::begin(failable_calls), std::end(failable_calls),
                        [&](const char* name) { return call == name; }) != std::end(failable_calls);
}

std::string failable_call_list() {
    std::string out;
    for (const char* name : failable_calls) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

}   // namespace panelhost
