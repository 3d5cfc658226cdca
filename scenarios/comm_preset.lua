-- Storing a COMM preset on comm1, then using the transfer rocker. The pilot
-- tunes the standby frequency with the knobs (only the head's own copy
-- changes, every click plays through FSSound), arms the store button, picks
-- channel 3 with the channel rocker and presses store again: the head rewrites
-- channel 3 in "comm1.dat". The transfer rocker then makes the standby active:
-- the radio is tuned with a BCD frequency word and the old active frequency
-- becomes the standby kept in the file's last-standby record.
local cockpit = require("scenarios.lib.cockpit")

local c = cockpit.open("Storing a COMM 1 preset and transferring it (whole panel, aircraft model on)")
local p = c.p
local comm = "comm1"
local spot = {
    transfer = {170, 25}, channel = {170, 68}, store = {95, 135},
    mhz_down = {130, 130}, mhz_up = {170, 130}, hundredths_down = {130, 165}, hundredths_up = {170, 165},
}
local frequency_token, frequency_event = token.comm1_frequency, event.comm1_set

local function text(i) return c:gauge(comm):element(i).text end
local function upper() return text(6) .. "." .. text(5) end         -- active, or "Ch." and the channel
local function lower() return text(4) .. "." .. text(3) end         -- standby
local function channel_row() return text(6) .. text(2) end

-- The records of a preset file: key -> {values...}, for the keys asked.
local function records(file, keys, per_record)
    local lines = {}
    for line in p:read_file(file):gmatch("[^\n]+") do lines[#lines + 1] = tonumber(line) end
    local found = {}
    for _, key in ipairs(keys) do
        for i, v in ipairs(lines) do
            if v == key then
                found[key] = {table.unpack(lines, i + 1, i + per_record)}
                break
            end
        end
    end
    return found, lines
end
local function record_text(r) return r and table.concat(r, " ") or "missing" end

local function press(what, n)
    for _ = 1, n or 1 do
        c:click(comm, spot[what])
        c:step(7)   -- past the rocker lock (5 ticks) and the store button's picture (7)
    end
end

c:step(5)
local before_text = p:read_file("comm1.dat")
local comm2_before = c:gauge("comm2"):element(6).text .. "." .. c:gauge("comm2"):element(5).text
c:say("COMM 1 shows active %s, standby %s (the last standby kept in comm1.dat)", upper(), lower())
c:check(upper() == "122.80", "the active row shows the radio's 122.80, it shows %s", upper())
c:check(lower() == "121.50", "the standby row shows the file's last standby 121.50, it shows %s", lower())
c:events()
c:sounds()

-- Tuning the standby: MHz up twice, hundredths down once: 123.45.
press("mhz_up", 2)
press("hundredths_down")
local sounds, events = c:sounds(), c:events()
c:say("knobs: MHz up, MHz up, hundredths down: standby %s, active %s", lower(), upper())
c:check(lower() == "123.45", "the knobs tune the standby to 123.45, it shows %s", lower())
c:check(upper() == "122.80", "the knobs leave the active frequency, it shows %s", upper())
local clicks = cockpit.count(sounds, {api = "FSSound", op = "play", file = "Sound\\360tinytog.wav"})
c:check(clicks == 3 and cockpit.count(sounds, {api = "PlaySoundA"}) == 0,
        "each knob click plays Sound\\360tinytog.wav through FSSound: %d played", clicks)
c:check(cockpit.find(events, {id = frequency_event}) == nil, "the knobs send nothing to the radio")
c:check(p:get(frequency_token) == 0x2280, "the radio stays on 122.80, its word is 0x%X", p:get(frequency_token))
c:check(p:read_file("comm1.dat") == before_text, "the knobs write nothing to comm1.dat")

-- Store armed, channel 3 chosen, store again within 90 ticks.
local armed_at = p:updates()
press("store")
c:say("STORE pressed once: armed (comm1.dat unchanged)")
c:check(p:read_file("comm1.dat") == before_text, "the first store press only arms the store")
press("channel", 3)
c:say("channel rocker three times: upper row \"%s\", standby %s", channel_row(), lower())
c:check(channel_row() == "Ch.3", "the upper row shows Ch.3, it shows \"%s\"", channel_row())
c:check(lower() == "123.45", "with the store armed the rocker keeps the tuned standby, it shows %s", lower())
press("store")
c:check(p:updates() - armed_at < 90, "the second store press came within 90 ticks of the first")
local after, lines = records("comm1.dat", {1000, 2000, 3000, 4000, 5000, 6000, 11000}, 2)
c:say("STORE pressed again %d ticks after the first: channel 3 record in comm1.dat: %s", p:updates() - 7 - armed_at,
      record_text(after[3000]))
c:check(record_text(after[3000]) == "123 45", "channel 3 must hold 123 45, comm1.dat has %s", record_text(after[3000]))
c:check(not p:exists("test.dat"), "the save must not leave test.dat behind")
-- Every other line of the file is as it was.
local old_lines = {}
for line in before_text:gmatch("[^\n]+") do old_lines[#old_lines + 1] = tonumber(line) end
c:check(#old_lines == #lines, "comm1.dat keeps its %d lines, it has %d", #old_lines, #lines)
local changed = {}
for i = 1, #lines do if lines[i] ~= old_lines[i] then changed[#changed + 1] = i end end
c:check(#changed == 2 and old_lines[changed[1] - 1] == 3000, "only the two value lines of channel 3 change")

-- The channel display ends 90 ticks after the last rocker press; the head
-- saves its standby as the last standby then.
c:wait("the channel display to end", 90, function() return upper() == "122.80" end)
c:step(2)
after = records("comm1.dat", {11000}, 2)
c:say("channel display over: active %s, standby %s; last standby in comm1.dat: %s", upper(), lower(),
      record_text(after[11000]))
c:check(record_text(after[11000]) == "123 45", "the head saves the standby 90 ticks after the rocker, file has %s",
        record_text(after[11000]))

-- The transfer rocker: 123.45 becomes active, 122.80 the standby.
c:events()
c:sounds()
c:click(comm, spot.transfer)
events, sounds = c:events(), c:sounds()
local sent = cockpit.find(events, {id = frequency_event})
c:say("TRANSFER: event 0x%X with 0x%X", frequency_event, sent and sent.value or 0)
c:check(sent ~= nil and sent.value == 0x2345, "the transfer sends 0x100AB with the BCD word 0x2345, it sent %s",
        sent and string.format("0x%X", sent.value) or "nothing")
c:check(cockpit.find(sounds, {api = "FSSound", op = "play", file = "Sound\\360smtog.wav"}) ~= nil,
        "the rocker clicks Sound\\360smtog.wav through FSSound")
after = records("comm1.dat", {11000, 3000}, 2)
c:check(record_text(after[11000]) == "122 80", "the new standby 122.80 is kept as the last standby, file has %s",
        record_text(after[11000]))
c:check(record_text(after[3000]) == "123 45", "channel 3 keeps its preset, file has %s", record_text(after[3000]))
c:step(2)
c:say("the radio answers: word 0x%X; COMM 1 shows active %s, standby %s", p:get(frequency_token), upper(), lower())
c:check(p:get(frequency_token) == 0x2345, "the radio is on 123.45, its word is 0x%X", p:get(frequency_token))
c:check(upper() == "123.45" and lower() == "122.80", "after the transfer: active 123.45, standby 122.80")
local comm2_after = c:gauge("comm2"):element(6).text .. "." .. c:gauge("comm2"):element(5).text
c:check(comm2_after == comm2_before, "COMM 2 is untouched: it showed %s, now %s", comm2_before, comm2_after)
print("channel 3 of comm1.dat holds 123.45, and 123.45 is the active COMM 1 frequency")
