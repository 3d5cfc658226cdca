-- Feeding the right engine from the left main tank through the crossfeed.
-- The left engine runs on its own tank; the pilot opens the crossfeed with the
-- right boost pump 1 off, and the fuel panel sends the right engine's selector
-- to the left main tank. The right engine starts and runs on it: the left
-- tank feeds both engines, the right tank keeps its fuel. With the right pump
-- switched on the right engine goes back to its own tank; closing the
-- crossfeed leaves each engine on its own side.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("Crossfeed: the right engine fed from the left main tank (whole panel, aircraft model on)")
local L, R = cockpit.sides.left, cockpit.sides.right
local p = c.p
local fuel = "Taliq Fuel Panel"
local crossfeed_knob = {210, 190}
local knob_open, flag_off, flag_on = 25, 26, 27
local flow_token = {[L] = token.left_fuel_flow, [R] = token.right_fuel_flow}   -- the engines' fuel flow, lb/h

local function crossfeed_shown()
    local g = c:gauge(fuel)
    if not g:element(knob_open).hidden and not g:element(flag_on).hidden and g:element(flag_off).hidden then
        return "open"
    elseif g:element(knob_open).hidden and g:element(flag_on).hidden and not g:element(flag_off).hidden then
        return "closed"
    end
    return "a mix of open and closed pictures"
end
local function tanks()
    return string.format("left main %.1f lb, right main %.1f lb", p:get(L.main) / 10, p:get(R.main) / 10)
end
local function feed()
    return string.format("LH <- %s, RH <- %s", c:selector_name(L), c:selector_name(R))
end

-- Flies `seconds` and returns what each main tank lost and what the engines'
-- fuel flows say they burnt (tank units, tenths of a pound).
local function run_for(seconds)
    local start = {[L] = p:get(L.main), [R] = p:get(R.main)}
    local burnt = {[L] = 0.0, [R] = 0.0}
    for u = 1, seconds * cockpit.rate do
        for _, side in ipairs({L, R}) do burnt[side] = burnt[side] + p:get(flow_token[side]) * 10 / 3600 / cockpit.rate end
        c:step(1)
        if u % (30 * cockpit.rate) == 0 then c:say("%s; %s", feed(), tanks()) end
    end
    return {[L] = start[L] - p:get(L.main), [R] = start[R] - p:get(R.main)}, burnt
end
local function near(a, b) return math.abs(a - b) <= 0.01 * b + 1 end

c:step(150)
c:acknowledge_warning()
c:acknowledge_caution()
c:say("panel up: %s; crossfeed %s; %s", feed(), crossfeed_shown(), tanks())
c:check(crossfeed_shown() == "closed", "the crossfeed is closed at load")

-- The left engine on its own tank.
c:start_engine(L)
c:check(c:selector(L) == 2 and c:selector(R) == 0, "left engine on the left main, right off: %s", feed())

-- Crossfeed open with the right boost pump 1 off.
c:sounds()
c:click(fuel, crossfeed_knob)
c:check(cockpit.find(c:sounds(), {api = "PlaySoundA", file = "sound\\zolt_rsw_cl1.wav"}) ~= nil,
        "the crossfeed knob clicks")
c:wait("the right engine's selector on the left main", 3, function() return c:selector(R) == 2 end)
c:step(2)
c:say("CROSSFEED OPEN: %s; knob %s; FUEL LO PRESS RH %s", feed(), crossfeed_shown(),
      c:lamp("FUEL LO PRESS RH") and "lit" or "dark")
c:check(crossfeed_shown() == "open", "the knob and the flag show the crossfeed open")
c:check(c:selector(L) == 2, "the left engine stays on the left main, %s", feed())
c:check(not c:lamp("FUEL LO PRESS RH"), "the right engine has fuel pressure from across")
c:check(c:gauge(fuel):element(R.pump1_on_picture).hidden, "the right boost pump 1 stays off")

-- The right engine starts on the left tank; both go to full power.
c:start_engine(R, false)
c:check(c:selector(R) == 2, "the right engine still runs on the left main, %s", feed())
c:drag("Taliq Throttle", {105, 0})   -- both power levers together
c:step(20 * cockpit.rate)
c:say("both power levers FULL: %s", c:engine_line(L))
c:say("                        %s", c:engine_line(R))
local lost, burnt = run_for(120)
c:say("2 minutes across: left main lost %.1f lb (burnt by both engines %.1f), right main lost %.1f lb",
      lost[L] / 10, (burnt[L] + burnt[R]) / 10, lost[R] / 10)
c:check(lost[R] == 0, "fed across, the right main keeps its fuel; it lost %.1f", lost[R] / 10)
c:check(near(lost[L], burnt[L] + burnt[R]), "the left main feeds both engines: it lost %.1f lb, they burnt %.1f lb",
        lost[L] / 10, (burnt[L] + burnt[R]) / 10)
c:check(p:get(R.running) == 1.0 and p:get(L.running) == 1.0, "both engines run")

-- Right boost pump 1 on: the right engine goes back to its own tank.
c:click(fuel, R.pump1)
c:wait("the right engine's selector on the right main", 3, function() return c:selector(R) == 3 end)
c:step(18)
c:say("right boost pump 1 ON: %s; crossfeed %s", feed(), crossfeed_shown())
c:check(c:selector(L) == 2, "the left engine stays on the left main, %s", feed())
lost, burnt = run_for(60)
c:say("1 minute on own tanks: left main lost %.1f lb, right main lost %.1f lb", lost[L] / 10, lost[R] / 10)
c:check(near(lost[L], burnt[L]) and near(lost[R], burnt[R]), "each tank feeds its own engine again")

-- Crossfeed closed: each engine keeps its own side.
c:click(fuel, crossfeed_knob)
c:step(3)
c:say("CROSSFEED CLOSED: %s; knob %s; %s", feed(), crossfeed_shown(), tanks())
c:check(crossfeed_shown() == "closed", "the knob and the flag show the crossfeed closed")
c:check(c:selector(L) == 2 and c:selector(R) == 3, "each engine on its own main tank, %s", feed())
c:step(5 * cockpit.rate)
c:check(c:selector(L) == 2 and c:selector(R) == 3 and crossfeed_shown() == "closed",
        "the feed stays as set: %s, crossfeed %s", feed(), crossfeed_shown())
c:check(p:get(R.running) == 1.0 and p:get(L.running) == 1.0, "both engines still run")
print("the right engine ran on the left main tank through the crossfeed, then on its own again")
