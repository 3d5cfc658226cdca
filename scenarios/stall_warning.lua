-- The stall warning light follows the simulator's stall-warning state
-- (token.stall_warning) from one update to the next, with no delay of its own.
local p = panel.new{model = false}
local gauges = p:open("aircraft/panel.cfg")
local light = gauges["Taliq Stall Warning Light"]

local function lamp()
    local face = light:element(1)
    return face.drawn and "LIT" or "dark"
end

local story = {
    {0.0, "level flight, no stall warning", "dark"},
    {1.0, "nose high, the stall warning sounds", "LIT"},
    {0.001, "a faint warning still counts", "LIT"},
    {-0.5, "any nonzero state lights it", "LIT"},
    {0.0, "recovered", "dark"},
}

local failed = 0
for _, row in ipairs(story) do
    local state, what, expected = row[1], row[2], row[3]
    p:set(token.stall_warning, state)
    p:step()
    local shown = lamp()
    print(string.format("update %3d  token 0x43 = %-6g  lamp %-4s  %s", p:updates(), state, shown, what))
    if shown ~= expected then
        print("  expected the lamp " .. expected)
        failed = failed + 1
    end
end

-- The stall warning failure shows the lamp as for the value zero: it keeps its face.
p:set(token.stall_warning, 1.0)
p:fail(failure.stall_warning)
p:step()
print(string.format("update %3d  failure 1 active         lamp %s", p:updates(), lamp()))
p:unfail(failure.stall_warning)

if failed > 0 then
    print(failed .. " step(s) of the story went wrong")
    os.exit(1)
end
print("the stall warning light followed token 0x43 at every update")
