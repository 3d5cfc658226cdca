-- Every call of the script interface, on the probe modules. Run as
--   panelhost script --gauges <probe folder> script_interface.lua
local checks = 0
local function check(condition, what)
    checks = checks + 1
    if not condition then error("failed: " .. what, 2) end
end
local function raises(f, part)
    local ok, message = pcall(f)
    return not ok and tostring(message):find(part, 1, true) ~= nil
end

local p = panel.new{model = false}
local probe = p:place("probe", "Probe")
check(probe:name() == "Probe", "place returns the placed gauge")
check(raises(function() panel.new{wings = 2} end, 'unknown option "wings"'), "panel.new refuses unknown options")

-- the names of the simulator's numbers, as the modules name them
check(token.left_running == 0x196 and token.tick_count == 0x1, "token names stand for their numbers")
check(event.left_starter_on == 0x1018B, "key event names stand for their numbers")
check(raises(function() return token.left_runing end, "no token named 'left_runing'"), "a misspelt token name is an error")
check(raises(function() return event.nothing end, "no key event named 'nothing'"), "a misspelt event name is an error")
check(failure.electrical_panel == 20 and failure.stall_warning == 1, "failure names stand for their numbers")
check(raises(function() return failure.electrics end, "no failure named 'electrics'"), "a misspelt failure name is an error")
check(raises(function() token.left_running = 1 end, "cannot be changed"), "the names are read only")

-- tokens, the clock and the two reads of a cell
p:set(token.comm1_frequency, 0x1850)
p:set(token.stall_warning, 2.5)
p:step()
check(p:get(token.tick_count) == 1, "the first update sees tick 1")
check(p:get(token.comm1_frequency) == 0x1850 and math.type(p:get(token.comm1_frequency)) == "integer", "integer tokens read as integers")
check(probe:element(2).text:match("^6224/.*|0/2.5$"), "a string element shows both reads: " .. probe:element(2).text)
p:set_raw(token.stall_warning, 0x4004000000000000)
check(p:get(token.stall_warning) == 2.5, "set_raw writes the 8 bytes")
p:hold_clock(true)
p:step(2)
check(p:get(token.tick_count) == 1, "a held clock stands still")
p:hold_clock(false)
p:set(1, 10)
p:step()
check(p:get(token.tick_count) == 11, "a set clock counts on from the value set")

-- elements, failures
p:set(token.stall_warning, 50)
p:step()
local needle = probe:element(1)
check(needle.kind == "needle" and math.abs(needle.angle - 45) < 1e-9, "needle angle through the table")
p:fail(2)
p:step()
check(math.abs(probe:element(1).angle) < 1e-9 and probe:element(1).value == 50, "failure 2 zeroes what is shown")
p:unfail(2)
p:step()
check(math.abs(probe:element(1).angle - 45) < 1e-9, "unfail restores it")
check(probe:element(3).hidden and not probe:element(3).drawn, "the lamp starts hidden")

-- mouse, events, sounds, messages
p:events()
probe:click(1, 1)
local events = p:events()
check(#events == 1 and events[1].id == 0x10300 and events[1].value == 1, "a click sends its event")
local sounds = p:sounds()
check(#sounds == 1 and sounds[1].api == "PlaySoundA" and sounds[1].file == "sound\\Click4.wav"
      and sounds[1].flags == 0x20001, "the click sound is recorded")
p:fail_next("PlaySoundA")
probe:click(1, 1)
check(p:sounds()[1].failed == true, "fail_next fails the next call")
check(raises(function() p:fail_next("FlyAway") end, "is not a platform call"), "fail_next names the known calls")
probe:click(25, 25)
local messages = p:messages()
check(#messages == 1 and messages[1].caption == "Probe" and messages[1].style == 0, "message boxes are recorded")
p:events()
probe:press(112, 64)
p:step(2)
probe:release()
p:step()
local holds = 0
for _, e in ipairs(p:events()) do if e.id == 0x10302 then holds = holds + 1 end end
check(holds == 3, "a held repeat area is called at press and at every step: " .. holds)
probe:press(105, 75)
probe:drag(110, 300)
probe:release()
local dragged = p:events()
check(dragged[2].id == 0x10304 and dragged[2].value == 230, "a drag below the area passes its position on")
check(probe:tooltip(5, 5) == "string 0xAB0C", "a simulator string id tooltip")
check(probe:tooltip(120, 60) == "Probe (50 units)", "a tooltip with its live value: " .. tostring(probe:tooltip(120, 60)))
check(probe:tooltip(500, 500) == nil, "no tooltip outside the gauge")

-- kill, install, unload, named variables
probe:kill()
p:step()
probe:install()
p:events()
probe:click(1, 1)
local after = p:events()
check(#after == 1 and after[1].value == 3, "kill and install keep the module's state")
p:set_named("outside", 2.5)
check(p:get_named("outside") == 2.5 and p:get_named_raw("outside") == 0x4004000000000000, "named variables")
check(p:get_named("nobody") == nil, "an unknown name is nil")
p:unload("probe")
-- every call on a handle whose module is gone is an error at the script's line
for _, call in ipairs{"click", "press", "drag", "release", "tooltip", "element", "element_count", "kill",
                      "install", "name"} do
    local ok, message = pcall(function() return probe[call](probe, 1, 1) end)
    check(not ok and message:find("script_interface.lua:%d+: gauge \"Probe\" was unloaded with its module"),
          "g:" .. call .. " after p:unload: " .. tostring(message))
end
check(tostring(probe) == "gauge probe!Probe (unloaded)", "an unloaded gauge still prints")
local again = p:place("probe", "Probe")
p:events()
again:click(1, 1)
check(p:events()[1].value == 1, "an unloaded module comes back fresh")
p:follow(again, 1)
p:unload("probe")
check(raises(function() p:step() end, "was unloaded with its module"), "a followed gauge that was unloaded")
p = panel.new{model = false}
again = p:place("probe", "Probe")

-- a gauge follows only on its own panel, and a closed panel's gauges are gone with it
local other = panel.new{model = false}
local stranger = other:place("probe", "Probe")
check(raises(function() p:follow(stranger, 1) end, "that gauge is on another panel"), "follow on another panel")
getmetatable(other).__gc(other)
check(raises(function() stranger:element(0) end, "this gauge's panel is closed"), "a gauge of a closed panel")
check(raises(function() other:step() end, "this panel is closed"), "a closed panel")
check(tostring(stranger) == "gauge (its panel is closed)", "a gauge of a closed panel still prints")

-- files in the working folder
check(p:exists("panel.cfg"), "the working folder is a copy of aircraft/")
p:write_file("notes.txt", "hello")
check(p:read_file("NOTES.TXT") == "hello", "files match ignoring case")
p:remove("notes.txt")
check(not p:exists("notes.txt"), "remove")
check(raises(function() p:read_file("../outside") end, "not a file name inside"), "files stay in the folder")

-- a panel configuration
local cfg = p:folder() .. "/probe.cfg"
local f = assert(io.open(cfg, "w"))
f:write("[Window00]\ngauge00=probe98!Probe98, 0, 0, 30\n")
f:close()
local gauges = p:open(cfg)
check(gauges["Probe98"] ~= nil and gauges["Probe98"]:tooltip(1, 1) == "string 0xA12F", "open places a panel.cfg")
p:follow(token.stall_warning)
p:follow(gauges["Probe98"], 1)
p:step(3)
check(raises(function() p:follow(token.outside_air_temperature) end, "before the first update"), "follow comes before plotting")
p:plot(p:folder() .. "/plot.png")
check(p:exists("plot.png"), "plot draws the followed values")
p:snapshot(p:folder() .. "/out.png")
check(p:exists("out.png"), "snapshot writes a picture of the panel")

print(checks .. " checks passed")
