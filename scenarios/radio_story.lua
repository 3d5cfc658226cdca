-- The two ADF heads and the RMI among the model's stations. With adf1 and
-- adf2 both on the panel neither head tunes the simulator's single ADF
-- receiver: each keeps its transferred frequency parked, and the RMI's
-- selector buttons choose which of the two the receiver follows (ADF 2
-- normally, ADF 1 with the left button B on). Then a flight past a VOR.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("Two ADF heads and the RMI (whole panel, aircraft model on)")
local p = c.p
if c.gauges["rmi"] == nil then
    c.gauges["rmi"] = p:place("brel_radiostack", "rmi")   -- aircraft/panel.cfg does not place it yet
end
local adf_spot = {transfer = {170, 25}, hundreds_up = {170, 110}, tenths_up = {170, 199}}
local rmi_a, rmi_b = {180, 176}, {35, 176}
local adf_word, adf_extension = token.adf_frequency, token.adf_extension
local tune_word, tune_extension = event.adf_set, event.adf_extension_set
-- Unlit picture set (panel lighting off by day): pointer 1 and 2, B on, A on.
local pointer1, pointer2, b_on, a_on, b_pressed = 16, 18, 10, 6, 1
local flag_lit, flag_unlit = 19, 20

local function adf(name)
    local g = c:gauge(name)
    local function t(i) return g:element(i).text end
    return t(11) .. t(10) .. t(9) .. t(4), t(8) .. t(7) .. t(6) .. t(5) .. t(3)   -- active, standby
end
local function heads()
    local a1, s1 = adf("adf1")
    local a2, s2 = adf("adf2")
    return string.format("adf1 %s (stby %s), adf2 %s (stby %s)", a1, s1, a2, s2)
end
local function receiver()
    return string.format("receiver word 0x%03X ext %d", p:get(adf_word), p:get(adf_extension))
end
local function rmi_line()
    local g = c:gauge("rmi")
    return string.format("RMI pointer 1 %3.0f, pointer 2 %3.0f", g:element(pointer1).value, g:element(pointer2).value)
end
local function flag_shown()
    local g = c:gauge("rmi")
    return not g:element(flag_lit).hidden or not g:element(flag_unlit).hidden
end
local function tuned(events)
    local w, x = cockpit.find(events, {id = tune_word}), cockpit.find(events, {id = tune_extension})
    if w == nil and x == nil then return nil end
    return string.format("0x%03X/%d", w and w.value or -1, x and x.value or -1)
end
local function click(name, spot, n)
    for _ = 1, n or 1 do
        c:click(name, spot)
        c:step(1)
    end
end

-- The model's stations around the start: VOR TLQ on NAV 1's 110.50 lies at
-- 023 degrees, NDB TQ on the receiver's 350.0 at 329. The aircraft stands
-- heading 030 (the heading is the script's, no gauge sets it), so pointer 1
-- shows TLQ at 353 and pointer 2 TQ at 299, relative to the nose.
p:set(token.heading, 30)
c:step(5)
c:events()
c:say("%s; %s", heads(), receiver())
c:say("%s (TLQ at 353, TQ at 299)", rmi_line())
c:check(select(1, adf("adf1")) == "0350.0", "adf1 shows the receiver's 0350.0 before its first transfer")
c:check(c:gauge("rmi"):element(pointer1).value == 353 and c:gauge("rmi"):element(pointer2).value == 299,
        "with neither selector the RMI shows VOR TLQ at 353 and NDB TQ at 299: %s", rmi_line())
c:check(not flag_shown(), "the RMI's flag is out of view while NAV 1 and the ADF hear their stations")

-- adf1: 0379.0 tuned to 0479.5 and transferred. It only parks it.
click("adf1", adf_spot.hundreds_up)
click("adf1", adf_spot.tenths_up, 5)
click("adf1", adf_spot.transfer)
c:step(6)
local events = c:events()
c:say("adf1 tuned to 0479.5 and transferred: %s; %s", heads(), receiver())
c:check(select(1, adf("adf1")) == "0479.5", "adf1's active row shows its own 0479.5, it shows %s", select(1, adf("adf1")))
c:check(tuned(events) == nil, "with both heads on the panel adf1 tunes nothing (sent %s)", tuned(events))
c:check(p:get(adf_word) == 0x350, "the receiver stays on 0350: %s", receiver())

-- adf2: 0415.0 tuned to 1015.5 and transferred; the RMI passes ADF 2 on.
click("adf2", adf_spot.hundreds_up, 6)
click("adf2", adf_spot.tenths_up, 5)
click("adf2", adf_spot.transfer)
c:step(6)
events = c:events()
c:say("adf2 tuned to 1015.5 and transferred: %s", heads())
c:say("the RMI tunes the receiver to ADF 2: sent %s; %s", tuned(events) or "nothing", receiver())
c:check(select(1, adf("adf2")) == "1015.5", "adf2's active row shows 1015.5, it shows %s", select(1, adf("adf2")))
c:check(tuned(events) == "0x015/261", "the RMI sends ADF 2's 1015.5 as 0x015 and 261, it sent %s", tuned(events))
c:check(cockpit.count(events, {id = tune_word}) == 1, "the RMI sends ADF 2's frequency once")
c:check(p:get(adf_word) == 0x15 and p:get(adf_extension) == 261, "the receiver is on 1015.5: %s", receiver())
c:say("%s (NDB ZO on 1015.5 at 218, relative 188)", rmi_line())
c:check(c:gauge("rmi"):element(pointer2).value == 188, "pointer 2 swings to NDB ZO at 188: %s", rmi_line())

-- Button B: pointer 1 shows the second bearing and the receiver follows ADF 1.
click("rmi", rmi_b)
local pressed = not c:gauge("rmi"):element(b_pressed).hidden
c:step(10)
events = c:events()
c:say("RMI button B: sent %s; %s; %s", tuned(events) or "nothing", receiver(), rmi_line())
c:check(pressed, "button B shows pressed after the click")
c:check(c:gauge("rmi"):element(b_pressed).hidden, "button B's pressed picture goes after 9 ticks")
c:check(not c:gauge("rmi"):element(b_on).hidden, "button B shows ON")
c:check(tuned(events) == "0x479/5", "with B on the RMI tunes ADF 1's 0479.5 (0x479 and 5), it sent %s", tuned(events))
c:check(c:gauge("rmi"):element(pointer1).value == 30,
        "with B on pointer 1 shows ADF 1's NDB MX (479.5, at 061) at 030: %s", rmi_line())

-- Button A while B is on: only the pressed picture, the selection stays B.
click("rmi", rmi_a)
c:step(10)
events = c:events()
c:say("RMI button A with B on: sent %s; A %s, B %s", tuned(events) or "nothing",
      c:gauge("rmi"):element(a_on).hidden and "off" or "on", c:gauge("rmi"):element(b_on).hidden and "off" or "on")
c:check(tuned(events) == nil and c:gauge("rmi"):element(a_on).hidden and not c:gauge("rmi"):element(b_on).hidden,
        "at most one selector is on: A must stay off and B on")

-- B off again: back to ADF 2. Then A on: pointer 2 takes the second bearing,
-- the receiver stays on ADF 2 (already sent).
click("rmi", rmi_b)
c:step(10)
events = c:events()
c:say("RMI button B off: sent %s; %s; %s", tuned(events) or "nothing", receiver(), rmi_line())
c:check(tuned(events) == "0x015/261", "B off returns the receiver to ADF 2, it sent %s", tuned(events))
click("rmi", rmi_a)
c:step(10)
events = c:events()
c:say("RMI button A: sent %s; %s; %s", tuned(events) or "nothing", receiver(), rmi_line())
c:check(tuned(events) == nil, "A keeps the receiver on ADF 2, already tuned; it sent %s", tuned(events))
c:check(c:gauge("rmi"):element(pointer2).value == 188 and c:gauge("rmi"):element(pointer1).value == 353,
        "with A on pointer 2 shows ADF 2's ZO at 188 and pointer 1 the VOR at 353: %s", rmi_line())
c:check(p:get(adf_word) == 0x15, "the receiver stays on 1015.5: %s", receiver())

-- Flying on: 180 knots on heading 030 for ten minutes takes the aircraft past
-- TLQ (abeam after five minutes, under 2 NM to the left): pointer 1 turns
-- from ahead to behind. ZO, 40 NM range, drops behind: the ADF loses it,
-- pointer 2 parks at 90 and the RMI's flag comes into view.
p:set(token.airspeed, 180)
local first = c:gauge("rmi"):element(pointer1).value
for minute = 1, 10 do
    c:step(60 * cockpit.rate)
    c:say("minute %2d: %s, flag %s", minute, rmi_line(), flag_shown() and "in view" or "out of view")
end
local last = c:gauge("rmi"):element(pointer1).value
c:check(first == 353 and last >= 180 and last <= 195, "flying past TLQ turns pointer 1 from 353 to behind, it shows %d",
        last)
c:check(c:gauge("rmi"):element(pointer2).value == 90, "out of ZO's range pointer 2 parks at 90: %s", rmi_line())
c:check(flag_shown(), "without the ADF's station the RMI's flag is in view")
print("the RMI's buttons chose which ADF head the receiver followed; flying past TLQ turned its bearing")
