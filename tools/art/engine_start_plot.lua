-- Draws the left engine's start as curves for the README:
--   panelhost script tools/art/engine_start_plot.lua OUT.png
-- The pilot turns boost pump 1 on, lifts the guard and holds the switch at
-- START; once the Ng gauge reads past 12 % the condition lever goes to the
-- idle gate (earlier would be a hot start). At idle the switch goes back to
-- the centre, and later the power lever is pushed forward.
local out = assert(arg[1], "usage: engine_start_plot.lua OUT.png")
local p = panel.new{model = true}
local g = p:open("aircraft/panel.cfg")
local starter, fuel, throttle = g["Taliq Starter Panel"], g["Taliq Fuel Panel"], g["Taliq Throttle"]
local ng = g["Taliq L-NG"]

-- Steps until `ready()` holds, for at most `limit` updates.
local function step_until(what, limit, ready)
    for _ = 1, limit do
        if ready() then return end
        p:step(1)
    end
    error("no " .. what .. " after " .. limit .. " updates")
end

p:step(150)   -- past the instruments' start-up pauses
p:follow(token.left_starter, "0 off, 1 on")
p:follow(token.left_running, "0 off, 1 burning fuel")
p:follow(token.left_engine_temperature, "of a full scale of 16384")
p:follow(token.left_propeller_rpm, "rpm")
p:follow(ng, 1, "tenths of a percent")
p:follow(g["Taliq L-ITT"], 1, "\u{B0}C")
p:follow(g["Taliq L-Torque"], 1, "lb-ft")

fuel:click(100, 92)          -- boost pump 1
p:step(18)
starter:click(10, 60)        -- lift the guard
starter:click(55, 20)        -- switch to START
step_until("Ng past 12 %", 20 * 18, function() return ng:element(1).value > 125 end)
throttle:press(356, 130)     -- condition lever to the idle gate (the top of its travel)
throttle:release()
step_until("idle", 40 * 18, function() return ng:element(1).value >= 514.9 end)
p:step(36)
starter:click(55, 70)        -- back to the centre
p:step(300)
throttle:press(50, 0)        -- power lever fully forward (the top of its area)
throttle:release()
p:step(300)
p:plot(out)
print("the left engine's start drawn in " .. out)
