-- What both Ardour checks ask of the plug-in's key input, whichever format carries it: the insert
-- takes the track's two channels while the plug-in has four inputs, the side-chain input Ardour
-- adds for it has the key's two ports, and a second track can be sent into it.
--   local checkSidechain = dofile(os.getenv("CHECKS_DIR") .. "/sidechain-checks.lua")
--   checkSidechain(session, track, check)
return function (session, track, check)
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
end
