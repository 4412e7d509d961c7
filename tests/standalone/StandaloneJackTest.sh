#!/usr/bin/env bash
# The standalone app through a JACK server of its own (dummy backend, no sound card): its stereo
# ports, audio through them processed and delayed by the plug-in's latency, and its settings under
# XDG_CONFIG_HOME, saved when a signal ends it; then whether it hears its input, from a fresh
# configuration and as the command line chooses. Everything started here is stopped here.
#   StandaloneJackTest.sh APP PROBE VST3 WORKDIR
set -euo pipefail
app=$1 probe=$2 vst3=$3 work=$4
rm -rf "$work"
mkdir -p "$work/config/Vantorel" "$work/home"
export JACK_DEFAULT_SERVER="vantorel-test-$$" XDG_CONFIG_HOME="$work/config" HOME="$work/home" JACK_NO_AUDIO_RESERVATION=1
unset DISPLAY WAYLAND_DISPLAY # headless: the app plays without a window

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# The device choice, as the framework remembers it: JACK, the server's system ports; and whether
# the input is muted.
write_settings() {
  mkdir -p "$(dirname "$1")"
  cat > "$1" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="$2"/>
</PROPERTIES>
XML
}
settings="$work/config/Vantorel/Vantorel.settings"
write_settings "$settings" 0

# A long client timeout: on a loaded machine without real-time scheduling a slow cycle must not
# get a client thrown out of the graph.
jackd --no-realtime --timeout 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait --wait --timeout 10 >/dev/null 2>&1 || { cat "$work/jackd.log"; exit 1; }

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

if ! "$probe" Vantorel "$vst3"; then
  echo "--- app log"; cat "$work/app.log"; echo "--- jackd log"; cat "$work/jackd.log"; exit 1
fi
jack_lsp 2>/dev/null | grep '^Vantorel:' | sort | tr '\n' ' '; echo

# SIGTERM (what a session logout or a service manager sends) ends it with everything saved.
kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "the app did not quit on SIGTERM"; exit 1; fi
grep -q 'name="filterState"' "$settings" || { echo "no plug-in state saved in $settings"; cat "$settings"; exit 1; }
grep -q 'deviceType="JACK"' "$settings" || { echo "the device choice was lost"; cat "$settings"; exit 1; }
leftover=$(find "$work/home" -mindepth 1 -name '*Vantorel*' | head -1)
[ -z "$leftover" ] || { echo "settings written outside XDG_CONFIG_HOME: $leftover"; exit 1; }
echo "standalone through JACK: ports, latency, processing and settings on SIGTERM ok"

# Input muting. Nothing saved: on JACK the app hears its input. A saved choice stays; the command
# line overrides either.
#   name        saved mute   arguments         what comes out
cases=(
  "fresh        -            -                 heard"
  "fresh-muted  -            --mute-input      muted"
  "saved-muted  1            -                 muted"
  "unmuted      1            --unmute-input    heard"
)
for row in "${cases[@]}"; do
  read -r name saved args expect <<<"$row"
  export XDG_CONFIG_HOME="$work/$name/config"
  mkdir -p "$XDG_CONFIG_HOME"
  [ "$saved" = - ] || write_settings "$XDG_CONFIG_HOME/Vantorel/Vantorel.settings" "$saved"
  [ "$args" = - ] && args=""
  # shellcheck disable=SC2086 # the arguments are words
  "$app" $args >"$work/$name.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  probe_args=()
  [ "$expect" = muted ] && probe_args=(--muted)
  if ! "$probe" Vantorel "$vst3" "${probe_args[@]}"; then
    echo "case $name: expected the input $expect"; echo "--- app log"; cat "$work/$name.log"; exit 1
  fi
  kill -TERM "$app_pid"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then echo "case $name: the app did not quit on SIGTERM"; exit 1; fi
  echo "case $name: input $expect ok"
done
