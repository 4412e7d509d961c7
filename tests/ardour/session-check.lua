-- Ardour 7 without its GUI (ardour7-lua, Dummy backend): a session with the LV2 on a track. The
-- host's value of every control at load must be the plug-in's default; values changed through
-- the host must reach the plug-in (its latency follows OVERSAMPLING); after save and reopen the
-- host must show what was saved and the plug-in must run with it. Then the key: Ardour must take
-- the two key ports as a side-chain (the track stays stereo) that another track can be sent into.
--   CHECKS_DIR=<this folder> SESSION_DIR=/tmp/x LV2_PATH=<folder with Vantorel.lv2>:/usr/lib/lv2 ardour7-lua session-check.lua
io.stdout:setvbuf("no")
ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""))
local dir = assert(os.getenv("SESSION_DIR"))
local failures = 0

local function check(ok, what)
  if not ok then failures = failures + 1; print("FAIL: " .. what) end
end

-- The host's controls by name: value and the plug-in's declared default.
local function controls(route)
  local processor = route:nth_plugin(0)
  local plugin = processor:to_insert():plugin(0)
  local out = {}
  for n = 0, plugin:parameter_count() - 1 do
    local id, refs = plugin:nth_parameter(n, false)
    if refs[2] and plugin:parameter_is_input(id) and plugin:parameter_is_control(id) then
      local control = processor:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, id), false)
      local _, d = plugin:get_parameter_descriptor(id, ARDOUR.ParameterDescriptor())
      out[plugin:parameter_label(id)] = { value = control:get_value(), default = d[2].normal, index = n }
    end
  end
  return out, processor:signal_latency()
end

local function show(when, c, latency)
  print(when .. ": latency " .. latency)
  local names = {}
  for name in pairs(c) do names[#names + 1] = name end
  table.sort(names)
  for _, name in ipairs(names) do print(string.format("  %-16s %s", name, tostring(c[name].value))) end
end

local function near(a, b) return math.abs(a - b) < 1e-4 end

local session = assert(create_session(dir, "lv2check", 48000))
local route = session:new_audio_track(2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(session, "urn:halvaric:vantorel", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "urn:halvaric:vantorel not found")
assert(route:add_processor_by_index(plugin, 0, nil, true) == 0)
ARDOUR.LuaAPI.usleep(300000)

local c, latency = controls(route)
show("at load", c, latency)
local count = 0
for name, v in pairs(c) do
  count = count + 1
  check(near(v.value, v.default), name .. " shows " .. v.value .. " at load, default " .. v.default)
end
check(count == 26, "expected 24 parameters, free-wheeling and enabled; found " .. count)
check(latency == 960, "latency at load " .. latency)

local changes = { ["Target Level"] = -20, ["Oversampling"] = 2, ["Detector Mode"] = 2, ["Attack"] = 0.02 }
for name, value in pairs(changes) do
  assert(c[name], "no control " .. name)
  assert(ARDOUR.LuaAPI.set_processor_param(route:nth_plugin(0), c[name].index, value), "cannot set " .. name)
end
ARDOUR.LuaAPI.usleep(500000)
c, latency = controls(route)
show("after changes through the host", c, latency)
check(latency == 1200, "the plug-in did not take OVERSAMPLING from the host: latency " .. latency)
session:save_state("", false, false, false, false, false)
-- Lua's references to the session's objects go before the session does (closing waits for them).
route, plugin, c = nil, nil, nil
collectgarbage()
close_session()

session = assert(load_session(dir, "lv2check"))
ARDOUR.LuaAPI.usleep(500000)
c, latency = controls(session:route_by_name("Track"))
show("after reopening", c, latency)
for name, v in pairs(c) do
  local expected = changes[name] or v.default
  check(near(v.value, expected), name .. " shows " .. v.value .. " after reopening, saved " .. expected)
end
check(latency == 1200, "latency after reopening " .. latency)

-- The key ports are a side-chain.
local checkSidechain = dofile(assert(os.getenv("CHECKS_DIR")) .. "/sidechain-checks.lua")
checkSidechain(session, session:route_by_name("Track"), check)
session, c = nil, nil
collectgarbage()
close_session()
if failures == 0 then print("ALL CHECKS PASSED") else print(failures .. " CHECKS FAILED") end
quit()
