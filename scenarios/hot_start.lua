-- Two bad starts of the left engine. Each time the pilot pushes the power
-- lever up right after light-off, before the engine has reached idle: the Ng
-- gauge judges that a damaging start and the ITT climbs to a far higher start
-- peak. The first such start leaves the engine damaged but running; the
-- second destroys it: FIRE LH lights, the engine is failed, the master warning
-- flashes with its looping 1000 Hz tone until the pilot clicks the lamp.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("Two damaging starts of the left engine (whole panel, aircraft model on)")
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

-- One start with the power lever pushed up right after light-off.
local function bad_start(n)
    c:drag(throttle, L.condition)
    c:click(starter, L.guard)
    c:click(starter, L.start)
    c:say("start %d: condition lever to run, guard up, START", n)
    c:wait("light-off", 25 * cockpit.rate, function() return p:get(L.running) == 1.0 end)
    c:say("start %d: light-off at Ng %.1f %%", n, c:ng(L))
    c:step(5)
    local ng = c:ng(L)
    c:drag(throttle, L.power)
    c:say("start %d: power lever to FULL at Ng %.1f %%, before idle", n, ng)
    local peak, fire_at, centred = 0.0, nil, false
    c:wait("the ITT back from its start peak", 20 * cockpit.rate, function()
        return peak > 700 and c:itt(L) < 600 or fire_at ~= nil
    end, function(u)
        peak = math.max(peak, c:itt(L))
        if c:lamp("FIRE LH") then fire_at = p:updates() end
        if u % 27 == 0 then c:say("start %d: %s", n, c:engine_line(L)) end
        if c:ng(L) >= 51.5 and not centred then
            c:click(starter, L.centre)
            c:click(starter, L.guard)
            centred = true
            c:say("start %d: idle passed, start switch to the centre, guard down", n)
        end
    end)
    return peak, fire_at
end

local peak = bad_start(1)
c:say("start 1: ITT start peak %.0f C; %s", peak, c:engine_line(L))
c:check(peak > 700, "an early power-lever advance must raise the start peak above 700 C, it peaked at %.0f", peak)
c:check(not c:lamp("FIRE LH"), "a first damaging start does not destroy the engine: FIRE LH must stay dark")
c:check(cockpit.find(c:events(), {id = L.failure_event}) == nil, "the first damaging start must not fail the engine")
c:check(p:get(L.running) == 1.0, "the damaged engine keeps running")

-- Shut down: power to idle, condition lever to cut-off. OIL LO PRESS LH comes
-- on again as the engine runs down; the pilot acknowledges its warning.
c:drag(throttle, L.power_idle)
c:step(2 * cockpit.rate)
c:drag(throttle, L.condition_cutoff)
c:say("shutdown: power lever to idle, condition lever to CUT-OFF")
c:wait("the engine stopping", 3 * cockpit.rate, function() return p:get(L.running) == 0.0 end)
c:wait("OIL LO PRESS LH", 20 * cockpit.rate, function() return c:lamp("OIL LO PRESS LH") end)
c:step(2)
c:acknowledge_warning()
c:step(10 * cockpit.rate)
c:sounds()
c:say("engine stopped, OIL LO PRESS LH acknowledged: %s", c:engine_line(L))
c:check(not c:master_warning(), "MASTER WARNING must stay dark after its acknowledge")

-- The second damaging start destroys the engine.
local fire_at
peak, fire_at = bad_start(2)
c:check(fire_at ~= nil, "the second damaging start must destroy the engine; FIRE LH stayed dark (ITT peak %.0f C)",
        peak)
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

-- As the engine runs down its oil pressure goes too; then the pilot clicks the lamp.
c:wait("OIL LO PRESS LH", 20 * cockpit.rate, function() return c:lamp("OIL LO PRESS LH") end)
c:step(2)
c:say("OIL LO PRESS LH lit too: %s", c:lit_lamps())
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
print("the second damaging start destroyed the left engine; the warning was acknowledged")
