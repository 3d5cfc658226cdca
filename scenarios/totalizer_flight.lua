-- A short flight and the fuel totalizer. Both engines are started and run at
-- full power for five simulated minutes; every minute the totalizer's drums
-- are read against what the four tanks have lost. At the end the gauge is
-- removed from the panel and its count is found in "fueltotalizer.dat".
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("A five-minute flight on the fuel totalizer (whole panel, aircraft model on)")
local L, R = cockpit.sides.left, cockpit.sides.right
local p = c.p
local totalizer = "Taliq fuel totalizer for FS2K2"
local tank_tokens = {L.main, R.main, L.external, R.external}

local function drums()
    local g = c:gauge(totalizer)
    local d = {}
    for i = 1, 4 do d[i] = g:element(i).value end
    return d[1] * 1000 + d[2] * 100 + d[3] * 10 + d[4], string.format("%d %d %d %d", d[1], d[2], d[3], d[4])
end
local function tanks_lb()
    local sum = 0
    for _, t in ipairs(tank_tokens) do sum = sum + p:get(t) end
    return sum / 10
end

c:step(150)   -- past the totalizer's settling (96 updates) and the annunciator's hold
c:acknowledge_warning()
c:acknowledge_caution()
local full = tanks_lb()
local count, shown = drums()
c:say("panel up: tanks %.1f lb (total fuel %.1f lb), totalizer %s", full, p:get(token.total_fuel), shown)
c:check(math.abs(full - p:get(token.total_fuel)) < 0.05, "the total fuel is the four tanks' sum: %.1f and %.1f", full, p:get(token.total_fuel))
c:check(count == 0, "the totalizer starts from fueltotalizer.dat's 0.000000, it shows %s", shown)

c:start_engine(L)
c:start_engine(R)
c:drag("Taliq Throttle", {105, 0})   -- both power levers
c:step(10 * cockpit.rate)
p:set(token.airspeed, 160)     -- the model flies nothing: the script holds the flight's speed and height
p:set(token.altitude, 900)
c:say("airborne, full power: 160 kt, 900 m; %s", c:engine_line(L))
c:say("                                   %s", c:engine_line(R))

for minute = 1, 5 do
    c:step(60 * cockpit.rate)
    local lost = full - tanks_lb()
    count, shown = drums()
    c:say("minute %d: tanks lost %6.2f lb, totalizer %s  (flows %3.0f + %3.0f lb/h)", minute, lost, shown,
          c:fuel_flow(L), c:fuel_flow(R))
    -- The totalizer adds each simulated second's burn and shows whole pounds.
    c:check(count <= lost and lost - count < 1.25, "the drums show %s for %.2f lb lost", shown, lost)
end
local lost = full - tanks_lb()
c:check(lost > 60, "five minutes at full power burn more than 60 lb, the tanks lost %.1f", lost)

-- The count is kept when the gauge goes: the kill writes it to the file.
c:gauge(totalizer):kill()
local saved = p:read_file("fueltotalizer.dat")
c:say("totalizer removed: fueltotalizer.dat holds \"%s\"", saved)
c:check(saved:match("^%d+%.%d%d%d%d%d%d$") ~= nil, "the file holds the count as \"%%f\", it holds \"%s\"", saved)
c:check(math.abs(tonumber(saved) - lost) < 1.25, "the file's %s is what the tanks lost, %.2f lb", saved, lost)
c:gauge(totalizer):install()
c:step(2)
local again
again, shown = drums()
c:say("totalizer back on the panel: %s", shown)
c:check(again >= count, "the count goes on from where it was (%d), it shows %s", count, shown)
print(string.format("the totalizer counted %d lb of the %.1f lb the tanks lost", again, full - tanks_lb()))
