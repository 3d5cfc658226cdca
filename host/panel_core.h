// The inside of a Panel: modules, placed gauges, the update cycle, the
// services the modules call, and the platform stand-in's sink.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/element_tree.h"
#include "host/file_watch.h"
#include "host/loaded_module.h"
#include "host/model/aircraft_model.h"
#include "host/named_vars.h"
#include "host/panel.h"
#include "host/panel_config.h"
#include "host/recorder.h"
#include "host/token_store.h"
#include "host/working_folder.h"
#include "platform/standin/sink.h"

namespace panelhost {

// One gauge on the panel.
class PlacedGauge {
public:
    LoadedModule* module = nullptr;   // null once its module was unloaded
    GaugeDefinition* definition = nullptr;
    std::string module_name;
    std::string gauge_name;
    bool installed = false;
    ElementTree elements;
    MouseArea* mouse_areas = nullptr;   // installed mouse list
    bool mouse_registered = false;
    Size size{};                                // root bitmap, pixels
    std::optional<PanelGaugeEntry> placement;   // where panel.cfg put it
    std::string window;
    std::unique_ptr<Gauge> handle;
};

class PanelCore final : public standin::Sink {
public:
    explicit PanelCore(const PanelOptions& options);
    ~PanelCore() override;

    // The panel whose module code is running; the services act on it.
    static PanelCore* active();

    Gauge& place(const std::string& module, const std::string& gauge);
    std::vector<std::pair<std::string, Gauge*>> open(const std::filesystem::path& panel_cfg);
    void step(int updates);
    void install(PlacedGauge& gauge);
    void kill(PlacedGauge& gauge);
    // The simulator closing the panel: every installed gauge is killed (modules
    // save their files and close their sounds), recorded as ever.
    void close();
    void unload(const std::string& module);

    // Mouse, on a placed gauge.
    void press(PlacedGauge& gauge, Point point);
    void drag(PlacedGauge& gauge, Point point);
    void release();
    std::optional<std::string> tooltip(PlacedGauge& gauge, Point point);

    // Services the modules call (through the table in services.cpp).
    void lookup(TokenVar* var);
    void key_event(std::uint32_t event, std::uint32_t value);
    void register_named(void* variable, const char* name);
    void bind_named(TokenVar* var, const char* name);
    void unregister_named(const char* name);
    void element_list_install();
    void element_list_update();
    void mouse_list_install(MouseArea* areas);
    void mouse_list_register(bool registered);

    // standin::Sink
    bool take_failure(const char* call) override;
    void sound(const standin::SoundCall& call) override;
    void message_box(const standin::MessageBoxCall& call) override;
    void file_written(const std::string& name) override;
    void file_call(const standin::FileCall& call) override;
    std::uintptr_t active_window() override;

    // Tokens: anyone reads them; a write goes through the core, which keeps
    // the clock with the tick counter (token 0x1): a write of it sets the
    // clock, which counts on from there.
    const TokenStore& tokens() const { return tokens_; }
    void set_token(std::uint32_t token, double value);              // as the token's type
    void set_token_bits(std::uint32_t token, std::uint64_t bits);   // the cell's 8 bytes
    void hold_clock(bool held) { clock_held_ = held; }
    std::uint64_t updates() const { return updates_; }   // panel updates since the start

    // Simulator failures, and platform calls made to fail (each name once per
    // call of fail_next).
    void fail(int failure) { failures_.insert(failure); }
    void unfail(int failure) { failures_.erase(failure); }
    const std::set<int>& failures() const { return failures_; }
    void fail_next(const std::string& call) { ++pending_failures_[call]; }

    NamedVars& named() { return named_; }
    const NamedVars& named() const { return named_; }

    // The record, whole, and what of it came since the last call of each.
    const Recorder& recorder() const { return recorder_; }
    std::vector<KeyEventRecord> new_key_events();
    std::vector<SoundRecord> new_sounds();
    std::vector<MessageRecord> new_messages();

    // Gauges in placement order.
    const std::vector<std::unique_ptr<PlacedGauge>>& placed() const { return placed_; }

    // The windows of every panel.cfg opened (their gauges are in placed()).
    const std::vector<PanelWindow>& windows() const { return windows_; }

    const WorkingFolder& folder() const { return folder_; }
    const AircraftModel* model() const { return model_.get(); }   // null with the model off

    // Enter the panel: services, sink and current folder point at it.
    class Scope {
    public:
        explicit Scope(PanelCore& core);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PanelCore& core_;
        PanelCore* previous_;
        standin::Sink* previous_sink_;
        CurrentFolder folder_;
    };

private:
    LoadedModule& module(const std::string& name);
    void validate(const LoadedModule& module, GaugeDefinition& definition) const;
    void call_service(PlacedGauge& gauge, GaugeService service);
    void run_update(PlacedGauge& gauge);
    void record_files_written();   // what the watch saw, as of this update
    void call_mouse(MouseArea* area, Point relative, GaugeDefinition* definition, std::uint32_t flags);
    FailureAction active_failure(const FailureRecord* list) const;

    TokenStore tokens_;
    NamedVars named_;
    Recorder recorder_;
    std::set<int> failures_;
    std::map<std::string, int> pending_failures_;
    bool clock_held_ = false;
    double clock_ = 0.0;
    std::uint64_t updates_ = 0;
    std::size_t events_read_ = 0, sounds_read_ = 0, messages_read_ = 0;
    std::vector<std::unique_ptr<PlacedGauge>> placed_;     // placement order
    std::vector<std::unique_ptr<PlacedGauge>> unloaded_;   // handles that outlived their module
    std::vector<PanelWindow> windows_;                     // of every panel.cfg opened

    PanelOptions options_;
    std::unique_ptr<AircraftModel> model_;   // the simulator's answers; none with the model off
    WorkingFolder folder_;
    FileWatch file_watch_{folder_.path()};   // files the modules write, for the recorder
    // A save's temporary (platform/saved_file.h) is made under a fresh random
    // name and moved over its file: the record names the file, not the temporary.
    std::vector<std::string> save_temporaries_;
    std::map<std::string, std::unique_ptr<LoadedModule>> modules_;
    PlacedGauge* running_ = nullptr;   // the gauge whose routine is running

    struct Held {
        PlacedGauge* gauge;
        MouseArea* area;
        Box box;
        Point point;   // last position, relative to the area
    };
    std::optional<Held> held_;
};

const PanelServices& panel_services_table();

}   // namespace panelhost
