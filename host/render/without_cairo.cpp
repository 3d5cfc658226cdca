// The drawing calls of a panelhost built without cairo (the win32
// panelhost.exe): everything runs, recorded as ever, but pictures are made
// only by the Linux panelhost.
#include "host/host_error.h"
#include "host/render/plot.h"
#include "host/render/snapshot_file.h"

namespace panelhost::render {

namespace {
[[noreturn]] void no_drawing(const std::filesystem::path& file) {
    throw HostError(file.string() +
                    ": this panelhost draws nothing (it is built without cairo); "
                    "make pictures with the Linux panelhost");
}
}   // namespace

void write_plot(const std::vector<Series>&, std::uint64_t, const std::filesystem::path& file) { no_drawing(file); }

void write_snapshot(const PanelCore&, const std::filesystem::path& file, const SnapshotOptions&) { no_drawing(file); }
void write_snapshot(const Panel&, const std::filesystem::path& file, const SnapshotOptions&) { no_drawing(file); }

}   // namespace panelhost::render
