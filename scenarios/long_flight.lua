-- Three hours in fast time (194,400 panel updates) on the whole panel with
-- the aircraft model on, and every radio worked again and again: the
-- transponder's knob holds, preset programming, recall and IDENT; the COMM,
-- NAV and ADF heads' knobs, stores, channel rockers and transfers; the RMI's
-- selector. Some rounds are flown across ticks 65532, 70000 and 131064.
-- Within a round every update is checked: each press has its effect, its
-- timed end comes N ticks later, and the radios send exactly what the
-- presses and the RMI's tuning ask for. Between rounds nothing may happen:
-- no radio click, no radio event, no preset file written. At the end every
-- preset file holds what was stored in it.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("Three hours in fast time, every radio worked again and again (whole panel, aircraft model on)")
local p = c.p
local flight = 3 * 3600 * cockpit.rate

local tiny, rocker = "Sound\\360tinytog.wav", "Sound\\360smtog.wav"
local spot = {transfer = {170, 25}, channel = {170, 68}, store = {95, 135}}

local function bcd(n) return (n // 10) * 16 + n % 10 end
local function text(name, i) return c:gauge(name):element(i).text end
local function shown(name, i) return not c:gauge(name):element(i).hidden end

-- ---- preset files ----------------------------------------------------------------------

-- The values of the first record with `key`.
local function record(file, key, count)
    local lines = {}
    for line in p:read_file(file):gmatch("[^\n]+") do lines[#lines + 1] = tonumber(line) end
    for i, v in ipairs(lines) do
        if v == key then return table.concat({table.unpack(lines, i + 1, i + count)}, " ") end
    end
    return "missing"
end

local stored = {}   -- file -> key -> values as text: what the presses stored
local function expect_record(file, key, values)
    stored[file] = stored[file] or {}
    stored[file][key] = values
end
local function check_record(file, key, values, what)
    expect_record(file, key, values)
    local found = record(file, key, select(2, values:gsub("%S+", "")))
    c:check(found == values, "%s: %s record %d must hold %s, it holds %s", what, file, key, values, found)
end

local files = {"twinadf1.dat", "twinadf2.dat", "nav1.dat", "nav2.dat", "comm1.dat", "comm2.dat"}
local function file_texts()
    local t = {}
    for _, f in ipairs(files) do t[f] = p:read_file(f) end
    return t
end

-- ---- what each update must show and send -------------------------------------------------

-- Watches run from a press to its end: `running()` holds on every update
-- before `due` and no longer at `due`.
local watches = {}
local function watch(what, ticks, running)
    watches[#watches + 1] = {what = what, due = p:get(1) + ticks, running = running}
end

local radio_events = {[event.comm1_set] = true, [event.comm2_set] = true, [event.nav1_set] = true, [event.nav2_set] = true,
                      [event.adf_set] = true, [event.adf_extension_set] = true, [event.transponder_set] = true}
local expected = {}   -- radio events the presses and the RMI's tuning send, in order
local function expect(id, value) expected[#expected + 1] = string.format("0x%X=0x%X", id, value) end

local function radio_sent()
    local sent = {}
    for _, e in ipairs(c:events()) do
        if radio_events[e.id] then sent[#sent + 1] = string.format("0x%X=0x%X", e.id, e.value) end
    end
    return table.concat(sent, " ")
end

-- The RMI tunes the simulator's ADF to the selected head's parked frequency,
-- once per change: ADF 1 with selector B on, ADF 2 otherwise.
local rmi = {b = false, parked = {}, sent = nil}
local function rmi_tuning()
    local parked = rmi.parked[rmi.b and 1 or 2]
    if parked == nil then return end
    if rmi.sent and rmi.sent.word == parked.word and rmi.sent.ext == parked.ext then return end
    expect(event.adf_set, parked.word)
    expect(event.adf_extension_set, parked.ext)
    rmi.sent = parked
end

local function tick()
    rmi_tuning()
    c:step(1)
    local now = p:get(1)
    local sent, asked = radio_sent(), table.concat(expected, " ")
    c:check(sent == asked, "at tick %d the radios sent [%s] where the presses asked for [%s]", now, sent, asked)
    expected = {}
    local still = {}
    for _, w in ipairs(watches) do
        if now < w.due then
            c:check(w.running(), "%s ended early, at tick %d of %d", w.what, now, w.due)
            still[#still + 1] = w
        else
            c:check(not w.running(), "%s still running at tick %d, its end", w.what, now)
        end
    end
    watches = still
end
local function ticks(n) for _ = 1, n do tick() end end

local function click(name, at) c:click(name, at) end

local function radio_clicks() return cockpit.count(c:sounds(), {api = "FSSound", op = "play"}) end

-- ---- the transponder ---------------------------------------------------------------------

local xpndr = {name = "xpndr", ident = {98, 145}, preset = {150, 198}, recall = {175, 198},
               left_up = {160, 120}, right_up = {160, 155}, ident_text = 2, code = 3, lamp = 4, ident_image = 5}
-- Two octal pairs; the preset code is kept in the same form.
local function pair_up(d, high, low)
    if d[low] == 7 then
        d[low] = 0
        d[high] = (d[high] + 1) % 8
    else
        d[low] = d[low] + 1
    end
end
local function code_text(d) return string.format("%d%d%d%d", d[1], d[2], d[3], d[4]) end
local function code_word(d) return d[1] * 4096 + d[2] * 256 + d[3] * 16 + d[4] end
local code, preset_code = {}, {0, 0, 0, 0}

local function read_code()
    local t = text("xpndr", xpndr.code)
    for i = 1, 4 do code[i] = tonumber(t:sub(i, i)) end
end

-- Hold the right pair's up knob for `held` updates: one step at the press
-- and one at each update while held.
local function xpndr_knob_hold(held)
    c:gauge("xpndr"):press(xpndr.right_up[1], xpndr.right_up[2])
    ticks(held)
    c:gauge("xpndr"):release()
    for _ = 0, held do pair_up(code, 3, 4) end
    tick()
    c:check(text("xpndr", xpndr.code) == code_text(code), "held %d updates the code reads %s, it reads %s", held,
            code_text(code), text("xpndr", xpndr.code))
end

-- Programming: the left pair stepped once goes into the preset code; the code
-- shown before comes back. Recall then shows the preset for 9 ticks.
local function xpndr_program_and_recall()
    local before = code_text(code)
    click("xpndr", xpndr.preset)
    click("xpndr", xpndr.left_up)
    local programmed = {table.unpack(code)}
    pair_up(programmed, 1, 2)
    preset_code[1], preset_code[2] = programmed[1], programmed[2]
    tick()
    c:check(shown("xpndr", xpndr.lamp), "the preset lamp lights while programming")
    click("xpndr", xpndr.preset)
    tick()
    c:check(text("xpndr", xpndr.code) == before, "programming ends on the code shown before, %s", before)
    click("xpndr", xpndr.recall)
    for i = 1, 4 do code[i] = preset_code[i] end
    watch("the recall's preset lamp", 9, function() return shown("xpndr", xpndr.lamp) end)
    tick()
    c:check(text("xpndr", xpndr.code) == code_text(code), "recall shows the preset code %s, it shows %s",
            code_text(code), text("xpndr", xpndr.code))
end

local function xpndr_ident()
    click("xpndr", xpndr.ident)
    expect(event.transponder_set, code_word(code))
    watch("the ident period", 270, function() return text("xpndr", xpndr.ident_text) == " id " end)
    watch("the ident button's image", 9, function() return shown("xpndr", xpndr.ident_image) end)
end

-- During the ident period the knobs and the recall button change nothing.
local function xpndr_dead_during_ident()
    click("xpndr", xpndr.left_up)
    click("xpndr", xpndr.recall)
    tick()
    c:check(text("xpndr", xpndr.code) == code_text(code), "knobs are dead during the ident period")
end

local function xpndr_alive_after_ident()
    click("xpndr", xpndr.left_up)
    pair_up(code, 1, 2)
    tick()
    c:check(text("xpndr", xpndr.code) == code_text(code), "after the ident period the knob steps the code to %s, "
            .. "it reads %s", code_text(code), text("xpndr", xpndr.code))
end

-- ---- COMM, NAV and ADF heads -------------------------------------------------------------

local mhz_kinds = {
    comm = {channels = 6, low = 118, high = 136,
            e = {channel = 2, sh = 3, sm = 4, ah = 5, am = 6, store = 7, channel_image = 8, transfer_image = 9}},
    nav = {channels = 4, low = 108, high = 117,
           e = {channel = 3, sh = 4, sm = 5, ah = 6, am = 7, store = 8, channel_image = 9, transfer_image = 10}},
}
local mhz_spot = {mhz_up = {170, 130}, hundredths_up = {170, 165}}

local heads = {
    comm1 = {kind = mhz_kinds.comm, file = "comm1.dat", event = event.comm1_set},
    comm2 = {kind = mhz_kinds.comm, file = "comm2.dat", event = event.comm2_set},
    nav1 = {kind = mhz_kinds.nav, file = "nav1.dat", event = event.nav1_set},
    nav2 = {kind = mhz_kinds.nav, file = "nav2.dat", event = event.nav2_set},
}

local function mhz_text(f) return string.format("%3d.%02d", f.mhz, f.hundredths) end
local function mhz_values(f) return string.format("%d %d", f.mhz, f.hundredths) end
local function mhz_shown(name, mhz_index, hundredths_index)
    return {mhz = tonumber(text(name, mhz_index)), hundredths = tonumber(text(name, hundredths_index))}
end

local adf_e = {sth = 8, sh = 7, st = 6, su = 5, stenths = 3, group = 11, tens = 10, units = 9, atenths = 4,
               store = 12, channel_image = 13, transfer_image = 14}
local adf_spot = {units_up = {170, 170}, tenths_up = {170, 199}}
local adfs = {adf1 = {file = "twinadf1.dat", unit = 1}, adf2 = {file = "twinadf2.dat", unit = 2}}

local function adf_standby(name)
    local function d(i) return tonumber(text(name, i)) end
    return {th = d(adf_e.sth), h = d(adf_e.sh), t = d(adf_e.st), u = d(adf_e.su),
            tenths = tonumber(text(name, adf_e.stenths):sub(2))}
end
local function adf_active(name)
    local group = text(name, adf_e.group)
    return {th = tonumber(group:sub(1, 1)), h = tonumber(group:sub(2, 2)), t = tonumber(text(name, adf_e.tens)),
            u = tonumber(text(name, adf_e.units)), tenths = tonumber(text(name, adf_e.atenths):sub(2))}
end
local function adf_text(f) return string.format("%d%d%d%d.%d", f.th, f.h, f.t, f.u, f.tenths) end
local function adf_digits(f) return string.format("%d %d %d", f.h, f.t, f.u) end
local function adf_extension(f) return 256 * f.th + f.tenths end
local function adf_word(f) return 256 * f.h + 16 * f.t + f.u end

-- The head's standby as the knobs leave it, and its display.
local standby = {}
local function tune(name, round)
    local head = heads[name]
    if head then
        local f = standby[name]
        for _ = 1, round % 3 + 1 do
            click(name, mhz_spot.mhz_up)
            f.mhz = f.mhz == head.kind.high and head.kind.low or f.mhz + 1
        end
        for _ = 1, round % 7 + 1 do
            click(name, mhz_spot.hundredths_up)
            f.hundredths = f.hundredths == 95 and 0 or f.hundredths + 5
        end
        tick()
        local e = head.kind.e
        c:check(mhz_text(mhz_shown(name, e.sm, e.sh)) == mhz_text(f), "%s's knobs tune the standby to %s, it shows %s",
                name, mhz_text(f), mhz_text(mhz_shown(name, e.sm, e.sh)))
    else
        local f = standby[name]
        for _ = 1, round % 4 + 1 do
            click(name, adf_spot.units_up)
            f.u = (f.u + 1) % 10
        end
        for _ = 1, round % 9 + 1 do
            click(name, adf_spot.tenths_up)
            f.tenths = (f.tenths + 1) % 10
        end
        tick()
        c:check(adf_text(adf_standby(name)) == adf_text(f), "%s's knobs tune the standby to %s, it shows %s", name,
                adf_text(f), adf_text(adf_standby(name)))
    end
end

local function element(name, what)
    return heads[name] and heads[name].kind.e[what] or adf_e[what]
end

-- Store armed, channel n picked with the rocker, stored: the channel record
-- holds the standby; the channel display and (NAV and COMM) the save of the
-- standby end 90 ticks after the last rocker press.
local function store_in_channel(name, channel)
    local store_image, channel_image = element(name, "store"), element(name, "channel_image")
    click(name, spot.store)
    watch(name .. "'s store button image", 7, function() return shown(name, store_image) end)
    ticks(7)
    for n = 1, channel do
        click(name, spot.channel)
        watch(name .. "'s channel rocker lock", 5, function() return shown(name, channel_image) end)
        if n < channel then ticks(5) end
    end
    local head = heads[name]
    if head then
        local e = head.kind.e
        watch(name .. "'s channel display", 90, function() return text(name, e.am) == "Ch." end)
        local saved = mhz_values(standby[name])
        watch(name .. "'s save of the last standby", 90, function() return record(head.file, 11000, 2) ~= saved end)
    else
        watch(name .. "'s channel display", 90, function() return text(name, adf_e.tens) == "h" end)
    end
    tick()
    click(name, spot.store)
    watch(name .. "'s store button image", 7, function() return shown(name, store_image) end)
    if head then
        check_record(head.file, 1000 * channel, mhz_values(standby[name]), name .. " stores channel " .. channel)
        expect_record(head.file, 11000, mhz_values(standby[name]))
    else
        local f = standby[name]
        check_record(adfs[name].file, 10 * channel, adf_digits(f), name .. " stores channel " .. channel)
        check_record(adfs[name].file, 100 * channel, tostring(adf_extension(f)), name .. " stores channel " .. channel)
    end
end

-- The transfer rocker: the standby goes to the simulator (or, for the ADF,
-- is parked for the RMI) and the shown active becomes the saved standby. A
-- second press inside the 5-tick rocker lock does nothing.
local function transfer(name)
    local head = heads[name]
    local transfer_image = element(name, "transfer_image")
    local standby_sent = standby[name]
    click(name, spot.transfer)
    watch(name .. "'s transfer rocker lock", 5, function() return shown(name, transfer_image) end)
    if head then
        local e, f = head.kind.e, standby[name]
        expect(head.event, bcd(f.mhz - 100) * 256 + bcd(f.hundredths))
        local active = mhz_shown(name, e.am, e.ah)
        standby[name] = active
        check_record(head.file, 11000, mhz_values(active), name .. "'s transfer")
    else
        local adf = adfs[name]
        local f = standby[name]
        local active = adf_active(name)
        rmi.parked[adf.unit] = {word = adf_word(f), ext = adf_extension(f)}
        standby[name] = active
        check_record(adf.file, 11, adf_digits(active), name .. "'s transfer")
        check_record(adf.file, 110, tostring(adf_extension(active)), name .. "'s transfer")
    end
    ticks(3)
    click(name, spot.transfer)   -- locked: nothing
    ticks(3)
    if head then
        local e, sent = head.kind.e, standby_sent
        c:check(mhz_text(mhz_shown(name, e.am, e.ah)) == mhz_text(sent), "%s's active row shows the sent %s, it shows %s",
                name, mhz_text(sent), mhz_text(mhz_shown(name, e.am, e.ah)))
    else
        c:check(adf_text(adf_active(name)) == adf_text(standby_sent), "%s's active row shows %s, it shows %s", name,
                adf_text(standby_sent), adf_text(adf_active(name)))
    end
end

-- ---- rounds ----------------------------------------------------------------------------

local rmi_b = {35, 176}
local round = 0

-- One round of work on every radio from tick `t0`: about 350 updates, the
-- IDENT at t0 + 20, the channel rockers from t0 + 150, the transfers from
-- t0 + 331.
local function work_round(t0)
    round = round + 1
    local quiet = file_texts()
    p:step(t0 - p:get(1))
    c:check(radio_clicks() == 0, "in cruise before tick %d no radio clicked", t0)
    c:check(radio_sent() == "", "in cruise before tick %d no radio sent anything", t0)
    for f, t in pairs(file_texts()) do c:check(t == quiet[f], "in cruise before tick %d %s was written", t0, f) end

    local unit = round % 2 + 1
    local comm, nav, adf = "comm" .. unit, "nav" .. unit, "adf" .. unit
    xpndr_knob_hold(round % 4 + 1)
    xpndr_program_and_recall()
    ticks(20 - (p:get(1) - t0))
    xpndr_ident()
    click("rmi", rmi_b)
    rmi.b = not rmi.b
    watch("the RMI's button image", 9, function() return shown("rmi", 1) end)
    ticks(80)
    xpndr_dead_during_ident()
    for _, name in ipairs({comm, nav, adf}) do tune(name, round) end
    ticks(150 - (p:get(1) - t0))
    store_in_channel(comm, round % 6 + 1)
    store_in_channel(nav, round % 4 + 1)
    store_in_channel(adf, round % 4 + 1)
    ticks(330 - (p:get(1) - t0))
    c:check(#watches == 0, "the ident period and the channel displays are over by tick %d", p:get(1))
    xpndr_alive_after_ident()
    for _, name in ipairs({comm, nav, adf}) do transfer(name) end
    ticks(10)
    c:check(#watches == 0, "every timed end came")
    c:sounds()
end

-- The left engine runs all flight: its generator keeps the battery charged,
-- so the radios keep their power for three hours.
c:start_engine(cockpit.sides.left)
c:step(200)
read_code()
for name, head in pairs(heads) do standby[name] = mhz_shown(name, head.kind.e.sm, head.kind.e.sh) end
for name in pairs(adfs) do standby[name] = adf_standby(name) end
c:events()
c:sounds()
c:say("radios up: xpndr %s, comm1 stby %s, nav1 stby %s, adf1 stby %s", code_text(code), mhz_text(standby.comm1),
      mhz_text(standby.nav1), adf_text(standby.adf1))

-- Every 20 minutes, and just before the counter passes 65532, 70000 and
-- 131064 with the IDENT, the channel displays, the saves and the transfer
-- locks running across them.
local across = {65532 - 200, 70000 - 332, 131064 - 160}
local starts = {table.unpack(across)}
for t = p:get(1) + 600, flight - 1000, 20 * 60 * cockpit.rate do
    local clear = true
    for _, a in ipairs(across) do clear = clear and math.abs(t - a) > 1000 end
    if clear then starts[#starts + 1] = t end
end
table.sort(starts)
for _, t0 in ipairs(starts) do
    work_round(t0)
    c:say("round %2d from tick %6d: xpndr %s, %s stby %s, %s stby %s, %s stby %s", round, t0, code_text(code),
          "comm" .. round % 2 + 1, mhz_text(standby["comm" .. round % 2 + 1]), "nav" .. round % 2 + 1,
          mhz_text(standby["nav" .. round % 2 + 1]), "adf" .. round % 2 + 1, adf_text(standby["adf" .. round % 2 + 1]))
end

local quiet = file_texts()
p:step(flight - p:get(1))
c:check(radio_clicks() == 0 and radio_sent() == "", "in the last cruise no radio clicked or sent anything")
for f, t in pairs(file_texts()) do c:check(t == quiet[f], "in the last cruise %s was written", f) end

local records = 0
for file, keys in pairs(stored) do
    for key, values in pairs(keys) do
        local found = record(file, key, select(2, values:gsub("%S+", "")))
        c:check(found == values, "after the flight %s record %d must hold %s, it holds %s", file, key, values, found)
        records = records + 1
    end
end
c:check(p:get(1) == flight, "the flight lasted %d updates", p:get(1))
c:say("three hours flown: %d rounds, %d preset records hold what was stored", round, records)
print(string.format("%d rounds on every radio in three hours; every press had its effect and its timed end", round))
