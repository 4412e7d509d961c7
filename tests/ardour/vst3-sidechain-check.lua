-- Ardour 7 without its GUI (ardour7-lua, Dummy backend) with the VST3, found through the cache
-- Ardour's own VST3 scanner wrote: the plug-in's "Sidechain" bus must be taken as a side-chain
-- (the track stays stereo, the plug-in has four inputs) that another track can be sent into.
--   HOME=<home with .vst3/Vantorel.vst3 scanned> SESSION_DIR=/tmp/x ardour7-lua vst3-sidechain-check.lua
io.stdout:setvbuf("no")
ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""))
local dir = assert(os.getenv("SESSION_DIR"))
local failures = 0

local function check(ok, what)
  if not ok then failures = failures + 1; print("FAIL: " .. what) end
end

local session = assert(create_session(dir, "vst3check", 48000))
local track = session:new_audio_track(2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(session, "Vantorel", ARDOUR.PluginType.VST3, "")
assert(not plugin:isnil(), "the VST3 Vantorel not found")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0)

local insert = track:nth_plugin(0):to_plugininsert()
check(insert:input_streams():n_audio() == 2, "the insert takes " .. insert:input_streams():n_audio() .. " channels")
check(insert:natural_input_streams():n_audio() == 4, "the plug-in has " .. insert:natural_input_streams():n_audio() .. " audio inputs")
check(insert:sidechain_input():isnil(), "a side-chain input before one was added")
assert(track:add_sidechain(track:nth_plugin(0)))
local sidechain = insert:sidechain_input()
check(not sidechain:isnil() and sidechain:n_ports():n_audio() == 2, "no two-port side-chain input")

local keyTrack = session:new_audio_track(2, 2, nil, 1, "Key", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local send = ARDOUR.LuaAPI.new_send(session, keyTrack, keyTrack:amp()):to_send()
for i = 0, 1 do
  check(send:output():nth(i):connect(sidechain:nth(i):name()) == 0 and sidechain:nth(i):connected(),
        "cannot connect the send to the side-chain")
end
track, plugin, insert, sidechain, keyTrack, send = nil, nil, nil, nil, nil, nil
session = nil
collectgarbage()
close_session()
if failures == 0 then print("ALL CHECKS PASSED") else print(failures .. " CHECKS FAILED") end
quit()
