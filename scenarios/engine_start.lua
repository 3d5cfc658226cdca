-- Starting the left engine on the whole panel, the way a pilot does it: boost
-- pump on, guard up, start switch to START, and the condition lever to the
-- idle gate once the Ng reads past 12 %. The engine lights about a second
-- later, the ITT climbs to its start peak and settles at 540 C, IGN START LH
-- is lit while the starter runs, the Ng reaches idle; the switch goes back to
-- the centre and then the power lever to full.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("Starting the left engine (whole panel, aircraft model on)")
local L = cockpit.sides.left
local p = c.p
local fuel, starter, throttle = "Taliq Fuel Panel", "Taliq Starter Panel", "Taliq Throttle"

-- Cold and dark: past the annunciator's start-up hold and the Ng gauge's pause.
c:step(150)
c:say("panel up, engines cold: %s", c:engine_line(L))
c:say("annunciator lit: %s", c:lit_lamps())
c:check(math.abs(c:ng(L) - (-2.0)) < 1e-9, "a cold engine's Ng reads -2.0 %%, it shows %.2f %%", c:ng(L))
c:check(c:itt(L) == 0.0, "a cold engine's ITT reads 0 C, it shows %.1f", c:itt(L))
c:check(c:lamp("FUEL LO PRESS LH") and c:lamp("OIL LO PRESS LH") and c:lamp("GEN LH"),
        "a cold engine shows FUEL LO PRESS, OIL LO PRESS and GEN LH; lit: %s", c:lit_lamps())
c:check(not c:lamp("BATT"), "the battery is on, BATT must be dark")
c:check(not c:lamp("IGN START LH"), "IGN START LH must be dark before the start")
c:acknowledge_warning()
c:acknowledge_caution()
c:step(1)
c:say("pilot acknowledges MASTER WARNING (the cold engines' OIL LO PRESS) and MASTER CAUTION")

-- Fuel: boost pump 1 feeds the engine from its own main tank.
c:click(fuel, L.pump1)
c:step(2)
c:say("left boost pump 1 ON: selector %s, FUEL LO PRESS LH %s", c:selector_name(L),
      c:lamp("FUEL LO PRESS LH") and "lit" or "dark")
c:check(c:selector(L) == 2, "boost pump 1 on must select the left main tank, the selector reads %d", c:selector(L))
c:check(not c:gauge(fuel):element(L.pump1_on_picture).hidden, "the pump switch must show ON")
c:check(not c:lamp("FUEL LO PRESS LH"), "with the pump on FUEL LO PRESS LH goes dark")

-- Guard up, switch to START; the condition lever stays at cut-off for now.
c:click(starter, L.guard)
c:step(1)
c:check(c:gauge(starter):element(L.guard_picture).hidden, "the start guard must be lifted")
c:sounds()
c:click(starter, L.start)
c:check(cockpit.find(c:sounds(), {api = "PlaySoundA", file = "sound\\Click4.wav"}), "the start switch clicks")
c:step(2)
c:say("guard up, start switch to START: switch token %d, starter %.1f", p:get(L.switch), p:get(token.left_starter))
c:check(p:get(L.switch) == 4, "the start switch must hold the engine at start (4), it reads %d", p:get(L.switch))
c:check(not c:gauge(starter):element(L.lever_up_picture).hidden, "the switch picture must show START")
-- The annunciator reads the switch one update after the model moved it.
c:wait("IGN START LH lit", 2, function() return c:lamp("IGN START LH") end)
c:say("IGN START LH lit")

-- Motoring on the starter, dry, until the Ng reads past 12 %.
-- A caution lamp that comes on anew sets the master caution flashing again.
local caution_lit = 0
local ign_dark_updates, ng_max_dry = 0, -2.0
local function sample()
    if not c:lamp("IGN START LH") then ign_dark_updates = ign_dark_updates + 1 end
    if c:master_caution() then caution_lit = caution_lit + 1 end
end
c:wait("Ng past 12 %", 20 * cockpit.rate, function() return c:ng(L) > cockpit.light_up_ng end, function(u)
    sample()
    if u % 36 == 0 then c:say("motoring: Ng %5.1f %%", c:ng(L)) end
end)
c:check(p:get(L.running) == 0.0, "with the condition lever at cut-off the engine must not light")

-- Condition lever up to the idle gate; the Ng gauge holds it at run (full at sea level).
c:drag(throttle, L.condition)
c:step(2)
c:say("Ng %.1f %%: condition lever to the idle gate, lever at %d", c:ng(L), p:get(L.condition_token))
c:check(p:get(L.condition_token) == 16384, "at sea level the condition lever is held at 16384, it is at %d",
        p:get(L.condition_token))

-- The fuel reaches the igniters about a second later.
local fuel_on = p:updates()
c:wait("light-off", 5 * cockpit.rate, function() return p:get(L.running) == 1.0 end, function()
    sample()
    ng_max_dry = math.max(ng_max_dry, c:ng(L))
end)
local light_off_ng = c:ng(L)
c:say("LIGHT-OFF %.1f s after the lever: the engine burns fuel, Ng %.1f %%", (p:updates() - fuel_on) / cockpit.rate,
      light_off_ng)
c:check(ng_max_dry <= 17.0, "dry motoring stops at 17 %%, the Ng reached %.1f %%", ng_max_dry)
c:check(light_off_ng >= 12.0, "light-off above 12 %% Ng is a normal start; it came at %.1f %%", light_off_ng)

-- Acceleration to idle; the ITT climbs to its start peak and settles.
local itt_peak, itt_at_540 = 0.0, false
local function watch_itt()
    sample()
    local t = c:itt(L)
    if t > itt_peak then itt_peak = t end
    if itt_peak > 600 and math.abs(t - 540.0) < 0.01 then itt_at_540 = true end
end
c:wait("idle (Ng 51.5 %)", 20 * cockpit.rate, function() return c:ng(L) >= 51.49 end, function(u)
    watch_itt()
    if u % 18 == 0 then c:say("accelerating: Ng %5.1f %%  ITT %5.1f C  %4d rpm", c:ng(L), c:itt(L), c:rpm(L)) end
end)
c:say("IDLE: %s", c:engine_line(L))
c:wait("the ITT back at 540 C after its start peak", 10 * cockpit.rate, function() return itt_at_540 end, function(u)
    watch_itt()
    if u % 9 == 0 then c:say("ITT %5.1f C", c:itt(L)) end
end)
c:say("ITT start peak %.1f C, then 540 C", itt_peak)
c:check(itt_peak > 600.0 and itt_peak < 612.0, "a normal start peaks at about 605 C, this one at %.1f C", itt_peak)
c:check(ign_dark_updates == 0, "IGN START LH must stay lit while the switch is at START (dark in %d updates)",
        ign_dark_updates)
c:check(math.abs(c:ng(L) - 51.5) < 0.05, "idle Ng is 51.5 %% at sea level, it shows %.2f %%", c:ng(L))
c:check(caution_lit > 0, "IGN START LH coming on must set MASTER CAUTION flashing")
c:say("MASTER CAUTION has been flashing since IGN START LH came on; the pilot acknowledges it")
c:acknowledge_caution()

-- Switch back to the centre; the guard closes over it.
c:click(starter, L.centre)
c:step(2)
c:click(starter, L.guard)
c:step(18)
c:say("start switch to the centre, guard down: switch token %d, starter %.1f", p:get(L.switch), p:get(token.left_starter))
c:say("annunciator lit: %s", c:lit_lamps())
c:check(p:get(L.switch) == 3, "after the start the ignition switch stays on (3), it reads %d", p:get(L.switch))
c:check(not c:lamp("IGN START LH"), "IGN START LH must go dark with the switch centred")
c:check(not c:gauge(starter):element(L.guard_picture).hidden, "the guard must be closed again")
c:check(not c:lamp("GEN LH") and not c:lamp("OIL LO PRESS LH"), "a running engine has its generator and oil pressure")
c:check(not c:lamp("FIRE LH"), "a normal start lights no FIRE lamp")
c:step(5 * cockpit.rate)
c:say("idle, settled: %s", c:engine_line(L))
c:check(c:itt(L) >= 540.0 and c:itt(L) <= 550.0, "the ITT at idle reads 540..550 C, it shows %.1f", c:itt(L))
c:check(c:rpm(L) > 1000, "the propeller turns above 1000 rpm at idle, it shows %d", c:rpm(L))
c:check(math.abs(c:fuel_flow(L) - 95) <= 3, "idle fuel flow is about 95 lb/h, it shows %.0f", c:fuel_flow(L))

-- Full power.
c:drag(throttle, L.power)
c:step(1)
c:say("power lever to full: lever at %d", p:get(L.power_token))
c:wait("full power (Ng 102.6 %)", 40 * cockpit.rate, function()
    return math.abs(c:ng(L) - 102.6) < 0.05 and c:rpm(L) == 2000
end, function(u)
    if u % 54 == 0 then c:say("spooling up: %s", c:engine_line(L)) end
end)
c:step(10 * cockpit.rate)
c:say("FULL POWER: %s", c:engine_line(L))
c:say("readout %s rpm; annunciator lit: %s", c:rpm_readout(L), c:lit_lamps())
c:check(c:rpm_readout(L) == "2000", "the rpm readout shows 2000, it shows %s", c:rpm_readout(L))
c:check(math.abs(c:fuel_flow(L) - 400) <= 3, "full-power fuel flow is about 400 lb/h, it shows %.0f", c:fuel_flow(L))
c:check(c:torque(L) > 1000 and not c:lamp("TORQUE LH"), "full power: over 1000 lb-ft and no TORQUE LH (%.0f)",
        c:torque(L))
c:check(c:itt(L) > 560 and c:itt(L) <= 580, "the ITT at full power reads 560..580 C, it shows %.1f", c:itt(L))
c:check(not c:lamp("FIRE LH"), "no FIRE LH at full power")
c:check(cockpit.find(c:events(), {id = L.failure_event}) == nil, "nothing may fail the left engine")
c:check(p:get(L.serviceable) == 1.0, "the left engine must still be serviceable")
local warning_lit = c:lit_updates(37, function() return c:master_warning() or c:master_caution() end)
c:check(warning_lit == 0, "no lamp came on anew: MASTER WARNING and CAUTION stay dark (lit in %d updates)", warning_lit)
c:say("MASTER WARNING and MASTER CAUTION dark")
print("the left engine started normally and runs at full power")
