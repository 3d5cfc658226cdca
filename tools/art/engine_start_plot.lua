-- Draws the left engine's start as curves for the README:
--   panelhost script tools/art/engine_start_plot.lua OUT.png
-- The pilot turns boost pump 1 on, puts the condition lever in run, lifts the
-- guard, holds the switch at START until the engine has lit off and spooled
-- up, lets it back to the centre, and later pushes the power lever forward.
local out = assert(arg[1], "usage: engine_start_plot.lua OUT.png")
local p = panel.new{model = true}
local g = p:open("aircraft/panel.cfg")
local starter, fuel, throttle = g["Taliq Starter Panel"], g["Taliq Fuel Panel"], g["Taliq Throttle"]

p:step(150)   -- past the instruments' start-up pauses
for _, token in ipairs{0x191, 0x196, 0x90, 0x2BC} do p:follow(token) end
p:follow(g["Taliq L-NG"], 1)
p:follow(g["Taliq L-ITT"], 1)
p:follow(g["Taliq L-Torque"], 1)

fuel:click(100, 92)          -- boost pump 1
throttle:press(356, 130)     -- condition lever to run (the top of its travel)
throttle:release()
p:step(18)
starter:click(10, 60)        -- lift the guard
starter:click(55, 20)        -- switch to START
p:step(300)
starter:click(55, 70)        -- back to the centre
p:step(300)
throttle:press(50, 0)        -- power lever fully forward (the top of its area)
throttle:release()
p:step(300)
p:plot(out)
print("the left engine's start drawn in " .. out)
