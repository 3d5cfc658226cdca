-- What the stories share: the whole panel with the aircraft model on, where a
-- pilot clicks on each gauge, how to read what the gauges show, and the
-- story's own log, checks and bounded waits.
--
-- Click spots are gauge pixels of each gauge's root bitmap, inside the mouse
-- areas the gauges declare (modules/taliq/*/*.cpp, modules/radiostack/*.cpp, modules/instruments/*/*.cpp).
local cockpit = {}
cockpit.__index = cockpit

cockpit.rate = 18   -- panel updates per simulated second
-- The Ng the starter must show before the condition lever goes to the idle
-- gate: the engine lights about a second later, past the 12 % below which
-- the Ng gauge judges a hot start.
cockpit.light_up_ng = 12.5

-- Annunciator lamps by caption: the cover element whose hidden flag lights it.
cockpit.lamps = {
    ["BETA LH"] = 22, ["BETA RH"] = 21, ["FIRE LH"] = 20, ["FIRE RH"] = 19,
    ["OIL LO PRESS LH"] = 18, ["OIL LO PRESS RH"] = 17, ["TORQUE LH"] = 16, ["TORQUE RH"] = 15,
    ["LP COCK LH"] = 14, ["LP COCK RH"] = 13, ["FUEL LO PRESS LH"] = 12, ["FUEL LO PRESS RH"] = 11,
    ["EXT.TANK TRANS LH"] = 10, ["EXT.TANK TRANS RH"] = 9, ["IGN START LH"] = 8, ["IGN START RH"] = 7,
    ["PITOT HTR 1"] = 6, ["BATT"] = 5, ["GEN LH"] = 4, ["GEN RH"] = 3,
}
local lamp_order = {}
for caption, cover in pairs(cockpit.lamps) do lamp_order[#lamp_order + 1] = {caption, cover} end
table.sort(lamp_order, function(a, b) return a[2] > b[2] end)

-- One engine's controls and instruments; left and right differ only here.
cockpit.sides = {
    left = {
        name = "left", tag = "LH",
        ng = "Taliq L-NG", itt = "Taliq L-ITT", rpm = "Taliq L-RPM", torque = "Taliq L-Torque", ff = "Taliq L-FF",
        pump1 = {100, 92},               -- fuel panel, boost pump 1
        pump1_on_picture = 22,
        guard = {10, 60}, start = {55, 20}, centre = {55, 70},    -- starter panel
        guard_picture = 6, lever_up_picture = 5,
        -- throttle: the condition lever at the top of its travel, or dragged from
        -- the bottom below it; the power lever at the top of its own area, or
        -- dragged from its bottom edge below it
        condition = {356, 130}, condition_cutoff = {{356, 299}, {356, 330}},
        power = {50, 0}, power_idle = {{50, 242}, {50, 260}},
        running = token.left_running, switch = token.left_start_switch, condition_token = token.left_condition_lever, power_token = token.left_power_lever,
        selector = token.left_fuel_selector, main = token.left_main_fuel, external = token.left_external_fuel, serviceable = token.left_engine_serviceable,
        failure_event = event.left_engine_failure,
    },
    right = {
        name = "right", tag = "RH",
        ng = "Taliq R-NG", itt = "Taliq R-ITT", rpm = "Taliq R-RPM", torque = "Taliq R-Torque", ff = "Taliq R-FF",
        pump1 = {306, 95},
        pump1_on_picture = 20,
        guard = {217, 60}, start = {157, 20}, centre = {157, 70},
        guard_picture = 3, lever_up_picture = 2,
        condition = {430, 130}, condition_cutoff = {{430, 299}, {430, 330}},
        power = {160, 0}, power_idle = {{160, 242}, {160, 260}},
        running = token.right_running, switch = token.right_start_switch, condition_token = token.right_condition_lever, power_token = token.right_power_lever,
        selector = token.right_fuel_selector, main = token.right_main_fuel, external = token.right_external_fuel, serviceable = token.right_engine_serviceable,
        failure_event = event.right_engine_failure,
    },
}

-- Fuel selector values as the simulator keeps them.
cockpit.selector_names = {[0] = "off", [1] = "all", [2] = "left main", [3] = "right main",
                          [6] = "left ext", [7] = "right ext"}

-- A fresh panel from aircraft/panel.cfg with the model on; `title` opens the log.
function cockpit.open(title)
    local p = panel.new{model = true}
    local self = setmetatable({p = p, gauges = p:open("aircraft/panel.cfg"), event_log = {}, sound_log = {}}, cockpit)
    print(title)
    return self
end

function cockpit:gauge(name)
    local g = self.gauges[name]
    if g == nil then self:fail("the panel has no gauge \"%s\" (aircraft/panel.cfg)", name) end
    return g
end

-- ---- the log and the checks --------------------------------------------------------------

function cockpit:seconds() return self.p:updates() / cockpit.rate end

function cockpit:say(format, ...)
    print(string.format("%5d %6.1f s  ", self.p:updates(), self:seconds()) .. string.format(format, ...))
end

function cockpit:fail(format, ...)
    print(string.format("%5d %6.1f s  FAILED: ", self.p:updates(), self:seconds()) .. string.format(format, ...))
    os.exit(1)
end

function cockpit:check(ok, format, ...)
    if not ok then self:fail(format, ...) end
end

-- Steps until `condition()` holds, at most `limit` updates; fails naming `what`.
-- `each(u)` runs after every update. Returns the updates it took.
function cockpit:wait(what, limit, condition, each)
    for u = 0, limit do
        if condition() then return u end
        if u == limit then break end
        self:step(1)
        if each then each(u + 1) end
    end
    self:fail("after %d updates (%.1f s) still waiting for %s", limit, limit / cockpit.rate, what)
end

-- Steps n updates, keeping the key events and sounds of every update.
function cockpit:step(n)
    for _ = 1, n or 1 do
        self.p:step(1)
        for _, e in ipairs(self.p:events()) do self.event_log[#self.event_log + 1] = e end
        for _, s in ipairs(self.p:sounds()) do self.sound_log[#self.sound_log + 1] = s end
    end
end

-- Key events and sounds recorded since the last call (a click's own are included).
function cockpit:events()
    for _, e in ipairs(self.p:events()) do self.event_log[#self.event_log + 1] = e end
    local log = self.event_log
    self.event_log = {}
    return log
end

function cockpit:sounds()
    for _, s in ipairs(self.p:sounds()) do self.sound_log[#self.sound_log + 1] = s end
    local log = self.sound_log
    self.sound_log = {}
    return log
end

function cockpit.find(list, fields)
    for _, item in ipairs(list) do
        local all = true
        for k, v in pairs(fields) do
            if item[k] ~= v then all = false break end
        end
        if all then return item end
    end
    return nil
end

function cockpit.count(list, fields)
    local n = 0
    for _, item in ipairs(list) do
        local all = true
        for k, v in pairs(fields) do
            if item[k] ~= v then all = false break end
        end
        if all then n = n + 1 end
    end
    return n
end

-- ---- hands on the controls ---------------------------------------------------------------

function cockpit:click(name, spot)
    self:gauge(name):click(spot[1], spot[2])
end

-- A lever moved by pressing at `from` and dragging to `to` (gauge pixels);
-- `from` may be a pair {from, to}.
function cockpit:drag(name, from, to)
    local g = self:gauge(name)
    if type(from[1]) == "table" then from, to = from[1], from[2] end
    g:press(from[1], from[2])
    if to then g:drag(to[1], to[2]) end
    g:release()
end

-- ---- what the gauges show ----------------------------------------------------------------

function cockpit:ng(side) return self:gauge(side.ng):element(1).value / 10 end        -- percent
function cockpit:itt(side) return self:gauge(side.itt):element(1).value end           -- degrees C
function cockpit:rpm(side) return self:gauge(side.rpm):element(2).value end
function cockpit:rpm_readout(side) return self:gauge(side.rpm):element(1).text end
function cockpit:torque(side) return self:gauge(side.torque):element(1).value end     -- lb-ft
function cockpit:fuel_flow(side) return self:gauge(side.ff):element(1).value end      -- lb/h

function cockpit:lamp(caption)
    local cover = cockpit.lamps[caption]
    if cover == nil then error("no annunciator lamp \"" .. caption .. "\"", 2) end
    return self:gauge("Taliq annunciator"):element(cover).hidden
end

function cockpit:lit_lamps()
    local lit = {}
    for _, lamp in ipairs(lamp_order) do
        if self:lamp(lamp[1]) then lit[#lit + 1] = lamp[1] end
    end
    return #lit > 0 and table.concat(lit, ", ") or "none"
end

-- The pilot's acknowledge clicks on the master lamps.
function cockpit:acknowledge_warning() self:click("Taliq warning", {100, 25}) end
function cockpit:acknowledge_caution() self:click("Taliq warning", {100, 95}) end

function cockpit:master_warning() return self:gauge("Taliq warning"):element(3).drawn end
function cockpit:master_caution() return self:gauge("Taliq warning"):element(1).drawn end

-- Steps n updates and counts those in which `shown()` held (a flashing lamp).
function cockpit:lit_updates(n, shown)
    local lit = 0
    for _ = 1, n do
        self:step(1)
        if shown() then lit = lit + 1 end
    end
    return lit
end

function cockpit:selector(side) return self.p:get(side.selector) end
function cockpit:selector_name(side)
    local v = self:selector(side)
    return cockpit.selector_names[v] or tostring(v)
end

function cockpit:engine_line(side)
    return string.format("%s: Ng %5.1f %%  ITT %5.1f C  %4d rpm  %4.0f lb-ft  %3.0f lb/h", side.tag, self:ng(side),
        self:itt(side), self:rpm(side), self:torque(side), self:fuel_flow(side))
end

-- ---- the first road: starting an engine -------------------------------------------------

-- Starts one engine as the pilot does and leaves it at idle with the start
-- switch back in the centre: START first, and the condition lever to the
-- idle gate only once the Ng reads past 12 % (earlier is a hot start). Prints
-- a few lines; the engine-start story tells the same road in detail. With
-- `own_pump` false the engine's boost pump 1 stays as it is (the engine is
-- fed across).
function cockpit:start_engine(side, own_pump)
    local fuel = "Taliq Fuel Panel"
    if own_pump ~= false and self:gauge(fuel):element(side.pump1_on_picture).hidden then
        self:click(fuel, side.pump1)
        self:step(1)
    end
    self:click("Taliq Starter Panel", side.guard)
    self:click("Taliq Starter Panel", side.start)
    self:say("%s engine: %sguard up, START", side.tag, own_pump ~= false and "boost pump 1 on, " or "")
    self:wait(side.tag .. " Ng past 12 %", 20 * cockpit.rate, function() return self:ng(side) > cockpit.light_up_ng end)
    self:drag("Taliq Throttle", side.condition)
    self:say("%s Ng %.1f %%: condition lever to the idle gate", side.tag, self:ng(side))
    self:wait(side.tag .. " light-off", 20 * cockpit.rate, function() return self.p:get(side.running) == 1.0 end)
    self:say("%s light-off at Ng %.1f %%", side.tag, self:ng(side))
    self:wait(side.tag .. " idle (Ng 51.5 %)", 20 * cockpit.rate, function() return self:ng(side) >= 51.49 end)
    self:click("Taliq Starter Panel", side.centre)
    self:step(1)
    self:click("Taliq Starter Panel", side.guard)
    self:step(1)
    self:say("%s idle, start switch back, guard down: %s", side.tag, self:engine_line(side))
end
return cockpit
