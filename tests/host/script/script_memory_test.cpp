// A script's Lua state has an allocation limit: a runaway script ends with
// one line naming it and status 2, and the panel goes on working up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/script/lua_panel.h"
#include "tests/support/temp_folder.h"

namespace panelhost::script {
namespace {

namespace fs = std::filesystem;

class ScriptMemoryTest : public ::testing::Test {
protected:
    struct Ending {
        int code;
        std::string output;
    };
    Ending run(const std::string& text, std::size_t limit) {
        const fs::path file = dir_ / "runaway.lua";
        std::ofstream(file) << text;
        ::testing::internal::CaptureStderr();
        const int code = run_script(file, {}, {.gauge_dir = PROBE_GAUGE_DIR, .memory_limit = limit});
        return {code, ::testing::internal::GetCapturedStderr()};
    }
    panel_testing::TempFolder folder_{"panelhost-memory"};
    const fs::path dir_ = folder_.path;
};

TEST_F(ScriptMemoryTest, ARunawayScriptEndsWithOneLineNamingIt) {
    constexpr std::size_t limit = std::size_t{24} << 20;
    const char* runaways[] = {
        "local t = {}\nfor i = 1, 1e9 do t[i] = {i} end\n",   // many small blocks
        "local s = string.rep('x', 100 * 1024 * 1024)\n",     // one large block
        // with a panel open
        "local p = panel.new{}\np:place('probe', 'Probe')\nlocal t = {}\nwhile true do t[#t + 1] = p:events() end\n",
    };
    for (const char* text : runaways) {
        const Ending ending = run(text, limit);
        EXPECT_EQ(ending.code, 2) << text;
        EXPECT_EQ(
            ending.output.rfind((dir_ / "runaway.lua").string() + ": stopped: the script needs more than its 24 MB", 0),
            0u)
            << ending.output;
        EXPECT_EQ(std::count(ending.output.begin(), ending.output.end(), '\n'), 1) << ending.output;
    }
}

TEST_F(ScriptMemoryTest, AScriptWithinTheLimitRunsAndCanCatchARefusal) {
    const Ending ending =
        run("local p = panel.new{}\np:place('probe', 'Probe')\np:step(3)\n"
            "local t = {}\nfor i = 1, 1e5 do t[i] = {i} end\n"
            "assert(not pcall(string.rep, 'x', 64 * 1024 * 1024))\n"
            "assert(#p:events() >= 0)\nos.exit(5)\n",
            std::size_t{32} << 20);
    EXPECT_EQ(ending.code, 5) << ending.output;
    EXPECT_EQ(ending.output, "");
}

}   // namespace
}   // namespace panelhost::script
