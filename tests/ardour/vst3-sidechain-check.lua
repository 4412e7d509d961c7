-- Ardour 7 without its GUI (ardour7-lua, Dummy backend) with the VST3, found through the cache
-- Ardour's own VST3 scanner wrote: the plug-in's "Sidechain" bus must be taken as a side-chain
-- (the track stays stereo, the plug-in has four inputs) that another track can be sent into.
--   CHECKS_DIR=<this folder> HOME=<home with .vst3/Vantorel.vst3 scanned> SESSION_DIR=/tmp/x ardour7-lua vst3-sidechain-check.lua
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

local checkSidechain = dofile(assert(os.getenv("CHECKS_DIR")) .. "/sidechain-checks.lua")
checkSidechain(session, track, check)
track, plugin = nil, nil
session = nil
collectgarbage()
close_session()
if failures == 0 then print("ALL CHECKS PASSED") else print(failures .. " CHECKS FAILED") end
quit()
