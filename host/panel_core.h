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
    LoadedModule* module = nullptr;            // null once its module was unloaded
    GaugeDefinition* definition = nullptr;
    std::string module_name;
    std::string gauge_name;
    bool installed = false;
    ElementTree elements;
    MouseArea* mouse_areas = nullptr;          // installed mouse list
    bool mouse_registered = false;
    Size size{};                               // root bitmap, pixels
    std::optional<PanelGaugeEntry> placement;  // where panel.cfg put it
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

    // State a Panel reads and writes.
    TokenStore tokens;
    NamedVars named;
    Recorder recorder;
    std::set<int> failures;
    std::map<std::string, int> pending_failures;
    bool clock_held = false;
    double clock = 0.0;
    std::uint64_t updates = 0;
    std::size_t events_read = 0, sounds_read = 0, messages_read = 0;
    std::vector<std::unique_ptr<PlacedGauge>> placed;      // placement order
    std::vector<std::unique_ptr<PlacedGauge>> unloaded;    // handles that outlived their module

    const WorkingFolder& folder() const { return folder_; }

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
    void record_files_written();               // what the watch saw, as of this update
    void call_mouse(MouseArea* area, Point relative, GaugeDefinition* definition, std::uint32_t flags);
    FailureAction active_failure(const FailureRecord* list) const;

    PanelOptions options_;
    std::unique_ptr<AircraftModel> model_;     // the simulator's answers; none with the model off
    WorkingFolder folder_;
    FileWatch file_watch_{folder_.path()};    // files the modules write, for the recorder
    std::map<std::string, std::unique_ptr<LoadedModule>> modules_;
    PlacedGauge* running_ = nullptr;           // the gauge whose routine is running

    struct Held {
        PlacedGauge* gauge;
        MouseArea* area;
        Box box;
        Point point;   // last position, relative to the area
    };
    std::optional<Held> held_;
};

const PanelServices& panel_services_table();

}  // namespace panelhost
