-- A start the pilot botches: the condition lever goes to the idle gate before
-- the start switch, so the engine lights as soon as the starter turns it, far
-- below 12 % Ng. The Ng gauge judges a hot start, the ITT climbs to a far
-- higher start peak, and one hot start destroys the engine: FIRE LH lights,
-- the engine is failed, the master warning flashes with its looping 1000 Hz
-- tone until the pilot clicks the lamp.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("A hot start of the left engine (whole panel, aircraft model on)")
local L = cockpit.sides.left
local p = c.p
local starter, throttle = "Taliq Starter Panel", "Taliq Throttle"
local tone = ".\\Sound\\1000Hz.wav"

local function tone_started(sounds)
    return cockpit.find(sounds, {api = "DirectSound", op = "play", file = tone, looping = true}) ~= nil
end
local function tone_stopped(sounds)
    return cockpit.find(sounds, {api = "DirectSound", op = "stop", file = tone}) ~= nil
end

-- Cold engines have no oil pressure: OIL LO PRESS is a warning, so the master
-- warning is flashing when the annunciator comes alive. The pilot clears it.
c:step(150)
local sounds = c:sounds()
c:say("panel up: %s; MASTER WARNING %s", c:lit_lamps(), c:master_warning() and "lit" or "dark")
c:check(tone_started(sounds), "the cold engines' OIL LO PRESS must start the looping warning tone")
c:acknowledge_warning()
c:acknowledge_caution()
c:step(2)
c:check(tone_stopped(c:sounds()), "the acknowledge click must stop the tone")
c:check(not c:master_warning(), "the acknowledge click must darken MASTER WARNING")
c:say("pilot acknowledges MASTER WARNING and MASTER CAUTION: tone off, lamps dark")
c:click("Taliq Fuel Panel", L.pump1)
c:step(2)
c:say("left boost pump 1 ON: selector %s", c:selector_name(L))

-- The botched start: the condition lever goes to the idle gate before the
-- start switch, so the fuel is waiting when the starter begins to turn.
c:drag(throttle, L.condition)
c:step(2)
c:click(starter, L.guard)
c:click(starter, L.start)
c:say("condition lever to the idle gate first, then guard up and START")
c:wait("light-off", 10 * cockpit.rate, function() return p:get(L.running) == 1.0 end)
local light_off_ng = c:ng(L)
c:say("light-off at Ng %.1f %%, far below 12 %%: a hot start", light_off_ng)
c:check(light_off_ng < 12.0, "fuel waiting at the igniters lights the engine below 12 %% Ng, it lit at %.1f %%",
        light_off_ng)

-- The ITT climbs far past the normal 605 C toward the hot start's peak, and
-- the Ng gauge destroys the engine once its simulated peak is reached.
local peak, fire_at, centred = 0.0, nil, false
c:wait("FIRE LH", 20 * cockpit.rate, function() return fire_at ~= nil end, function(u)
    peak = math.max(peak, c:itt(L))
    if c:lamp("FIRE LH") then fire_at = p:updates() end
    if u % 18 == 0 then c:say("hot start: %s", c:engine_line(L)) end
    if c:ng(L) >= 51.5 and not centred then
        c:click(starter, L.centre)
        c:click(starter, L.guard)
        centred = true
        c:say("idle passed, start switch to the centre, guard down")
    end
end)
if not centred then
    c:click(starter, L.centre)
    c:click(starter, L.guard)
    c:say("FIRE LH: the pilot lets the start switch back to the centre, guard down")
end
c:step(18)
peak = math.max(peak, c:itt(L))
c:say("ITT start peak %.0f C", peak)
c:check(peak > 1000, "a hot start's ITT peak is far above 605 C, this one reached %.0f C", peak)
c:say("FIRE LH lit: %s", c:lit_lamps())
c:step(2)
local events, sounds_now = c:events(), c:sounds()
c:check(cockpit.find(events, {id = L.failure_event, value = 0}) ~= nil, "a destroyed engine is failed with 0x10309")
c:check(tone_started(sounds_now), "FIRE LH must start the looping 1000 Hz tone (DirectSound play, looping)")
c:check(cockpit.find(sounds_now, {api = "DirectSound", op = "set_volume", file = tone, value = -500.0}) ~= nil,
        "the warning tone plays 5 dB below full (volume -500)")
c:wait("the failed engine to stop", 2 * cockpit.rate, function() return p:get(L.running) == 0.0 end)
c:check(p:get(L.serviceable) == 0.0, "the failed engine is no longer serviceable")
c:say("engine failed (0x10309), it runs down; 1000 Hz tone looping")

-- As the engine runs down its oil pressure goes too, which lights one more
-- warning lamp and starts the flashing afresh.
c:wait("OIL LO PRESS LH", 20 * cockpit.rate, function() return c:lamp("OIL LO PRESS LH") end)
c:step(2)
c:say("OIL LO PRESS LH lit too: %s", c:lit_lamps())

-- The master warning's double pulse: 37 updates, lit 10, dark 7, lit 11, dark 9.
local runs, last, length = {}, nil, 0
for _ = 1, 3 * 37 do
    c:step(1)
    local lit = c:master_warning()
    if lit == last then length = length + 1 else
        if last ~= nil then runs[#runs + 1] = (last and "lit " or "dark ") .. length end
        last, length = lit, 1
    end
end
local seen = table.concat(runs, ", ", 2, 5)
local pattern = "lit 10, dark 7, lit 11, dark 9, "
c:say("MASTER WARNING flashing: %s ...", seen)
c:check((pattern .. pattern):find(seen .. ", ", 1, true) ~= nil,
        "the master warning flashes lit 10, dark 7, lit 11, dark 9; it showed %s", table.concat(runs, ", "))
c:check(not tone_stopped(c:sounds()), "the tone must go on while the warning flashes")

-- The pilot clicks the lamp.

c:sounds()
c:acknowledge_warning()
local click = c:sounds()
c:check(cockpit.find(click, {api = "PlaySoundA", file = "sound\\ZOLT_Click2.wav"}) ~= nil,
        "the acknowledge click plays sound\\ZOLT_Click2.wav")
c:step(1)
c:check(tone_stopped(c:sounds()), "the acknowledge click must stop the tone in the next update")
c:check(not c:master_warning(), "MASTER WARNING must go dark in the next update")
c:say("pilot clicks MASTER WARNING: tone stopped, lamp dark")
local lit_again = 0
for _ = 1, 4 * 37 do
    c:step(1)
    if c:master_warning() then lit_again = lit_again + 1 end
end
c:check(lit_again == 0, "MASTER WARNING must stay dark after the acknowledge (lit in %d updates)", lit_again)
c:check(not tone_started(c:sounds()), "the tone must not start again")
c:check(c:lamp("FIRE LH"), "FIRE LH stays lit: a destroyed engine stays destroyed")
c:say("8 s later: %s; MASTER WARNING dark, no tone", c:lit_lamps())
print("the hot start destroyed the left engine; the warning was acknowledged")
