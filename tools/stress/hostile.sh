#!/usr/bin/env bash
# Hostile strings through every path that prints a value, counting the bytes that reach stdout or
# stderr raw (see raw_controls in common.sh; tab and newline are the listings' own separators).
#   tools/stress/hostile.sh [-v]      (-v: each case with its raw bytes)
# The strings: ESC with an OSC title sequence and BEL, CR, DEL, C1 controls (U+009B, U+0085), bytes
# that are not UTF-8 (a lone 0x9b, 0xff 0xfe, an overlong 0xc0 0xaf), and bidirectional overrides
# and isolates (U+202A, U+202E, U+2066, U+2069). Each goes through: stored prefs (keys and values) and
# `prefs list/get/delete`; analytics events (time, network, name, parameter keys and values, reason)
# and `analytics list`; notifications (channel, title, body) and `notifications list`; level files
# (object names, tags, kinds, meshes, finish paths, JSON keys, raw bytes in the JSON, the file's own
# name) through `levels check`, `levels stats` and `play --level-file`; input-script lines (pressed
# names, malformed words, values) through `run` and `play`; and command-line words (commands,
# options, values, paths) of every command.
source "$(dirname "$0")/common.sh"
VERBOSE=0; [ "${1:-}" = -v ] && VERBOSE=1
export STRESS_TMP="$(mktemp -d /tmp/stress-hostile.XXXXXX)"
HOSTILE=($'\e]0;pwned\a' $'a\rb\x7f' $'\xc2\x9b31m\xc2\x85' $'\x9b' $'\xff\xfe\xc0\xaf' $'\xe2\x80\xaa\xe2\x80\xaeevil\xe2\x81\xa6\xe2\x81\xa9')
# The same as JSON escapes (the bytes that are not UTF-8 cannot be written so; they go in raw below).
HOSTILE_JSON=('\u001b]0;pwned\u0007' 'a\rb\u007f' '\u009b31m\u0085' '\u202a\u202eevil\u2066\u2069')
LEVEL="$STRESS_ROOT/assets/levels/scene_03.json"
cases=0; total=0; dirty=0; shown=0

# check NAME CMD...: runs the command, counts the raw controls on its stdout and stderr together.
check() {
  local name="$1"; shift
  "$@" >"$STRESS_TMP/out" 2>"$STRESS_TMP/err" </dev/null
  local n; n="$(cat "$STRESS_TMP/out" "$STRESS_TMP/err" | raw_controls)"
  cases=$((cases + 1)); total=$((total + n)); ((n > 0)) && dirty=$((dirty + 1))
  # Whether the hostile value reached the output at all (raw, or escaped as \xNN / \uNNNN).
  if ((n > 0)) || grep -qaE '\\x[0-9a-f]{2}|\\u[0-9a-f]{4}' "$STRESS_TMP/out" "$STRESS_TMP/err"; then shown=$((shown + 1))
  elif ((VERBOSE)); then echo "$name: the value did not show"; fi
  if ((n > 0)) || ((VERBOSE)); then
    echo "$name: raw=$n ($(cat "$STRESS_TMP/out" "$STRESS_TMP/err" | head -c 300 | cat -v | tr '\n' '|'))"
    ((VERBOSE)) && cat "$STRESS_TMP/out" "$STRESS_TMP/err" | raw_controls --show >/dev/null
  fi
}
hex() { printf %s "$1" | xxd -p | tr -d '\n'; }
game() { "$CURBSIDE" "$@"; }

# --- the stores ---------------------------------------------------------------------------------
for i in "${!HOSTILE[@]}"; do
  h="${HOSTILE[i]}"; d="$STRESS_TMP/store$i"; mkdir -p "$d"
  game prefs set "k$i" string "$h" --data-dir "$d"
  game prefs set "$h" int 7 --data-dir "$d"
  check "prefs list ($i)" game prefs list --data-dir "$d"
  check "prefs get absent ($i)" game prefs get "$h$h" --data-dir "$d"
  check "prefs delete absent ($i)" game prefs delete "x$h" --data-dir "$d"
  if command -v script >/dev/null; then  # on a terminal `prefs get` escapes as the listings do
    # (stty -onlcr: the terminal's own CR before each newline is not the game's)
    check "prefs get on a terminal ($i)" script -qec "stty -onlcr; $(printf '%q ' "$CURBSIDE" prefs get "k$i" --data-dir "$d")" /dev/null
  fi
  game run --headless --run-for 1 --data-dir "$d" >/dev/null 2>&1  # the game makes events.db and notifications.db
  hx="$(hex "$h")"; t="CAST(X'$hx' AS TEXT)"
  sqlite3 "$d/events.db" "INSERT INTO events(time, network, name, parameters, rejected) VALUES
    ($t, 'firebase', 'ok', NULL, NULL), ('2027-01-01T00:00:00.000Z', $t, 'ok', NULL, NULL),
    ('2027-01-01T00:00:00.000Z', 'firebase', $t, NULL, NULL),
    ('2027-01-01T00:00:00.000Z', 'firebase', 'p', '{\"' || $t || '\":\"' || $t || '\"}', NULL),
    ('2027-01-01T00:00:00.000Z', 'firebase', 'p', $t, $t)"
  check "analytics list ($i)" game analytics list --data-dir "$d"
  check "analytics list --rejected ($i)" game analytics list --rejected --data-dir "$d"
  sqlite3 "$d/notifications.db" "INSERT INTO notifications(channel, title, body, small_icon, large_icon, reschedule, due)
    VALUES ($t, $t, $t, $t, $t, 0, 1799132654798), ('game_channel0', 'x' || $t, $t || 'y', 'icon_0', 'icon_1', 0, 1)"
  check "notifications list ($i)" game notifications list --data-dir "$d"
  check "game start on hostile stores ($i)" game run --headless --run-for 3 --data-dir "$d"
done

# --- level files --------------------------------------------------------------------------------
level_case() {  # level_case NAME FILE: the file through every command that reads level files
  check "levels check: $1" game levels check "$2" --threads 1
  check "levels stats: $1" game levels stats "$2" --threads 1
  check "play --level-file: $1" game play --headless --mode ClassicMode --level 1 --level-file "$2" --data-dir "$STRESS_TMP/levels-data"
}
src="$(cat "$LEVEL")"
for i in "${!HOSTILE_JSON[@]}"; do
  h="${HOSTILE_JSON[i]}"; f="$STRESS_TMP/level$i.json"
  declare -A edits=(
    [name]="${src/\"name\":\"Cone0\",\"position\":\[-2.6,0.0,6.0\]/\"name\":\"$h\",\"position\":[-2.6,\"x\",6.0]}"
    [tag]="${src/\"tag\":\"crash\"/\"tag\":\"$h\"}"
    [kind]="${src/\"kind\":\"straight\"/\"kind\":\"$h\"}"
    [mesh]="${src/\"mesh\":\"cone\"/\"mesh\":\"$h\"}"
    [finish]="${src/\"finishPoint\":\"SpotHolder\/ParkingSpot\"/\"finishPoint\":\"$h\"}"
    [key]="${src/\"tag\":\"crash\"/\"$h\":1}"
    [level-name]="${src/\"name\":\"Level1\"/\"name\":\"$h\",\"$h\":2}"
    [component]="${src/\"type\":\"LevelsObjects\"/\"type\":\"$h\"}"
  )
  for e in "${!edits[@]}"; do printf '%s' "${edits[$e]}" >"$f"; level_case "$e ($i)" "$f"; done
done
for i in "${!HOSTILE[@]}"; do  # raw bytes inside the JSON text, and in the file's own name
  h="${HOSTILE[i]}"; f="$STRESS_TMP/raw$i.json"
  printf '%s' "${src/\"tag\":\"crash\"/\"tag\":\"$h\"}" >"$f"; level_case "raw bytes in a string ($i)" "$f"
  printf '%s' "${src/\"tag\":\"crash\"/$h}" >"$f"; level_case "raw bytes between tokens ($i)" "$f"
  f="$STRESS_TMP/named$h$i.json"; printf '%s' "${src/\"kind\":\"straight\"/\"kind\":1}" >"$f"; level_case "file name ($i)" "$f"
  level_case "missing file ($i)" "$STRESS_TMP/none$h.json"
done

# --- input scripts ------------------------------------------------------------------------------
for i in "${!HOSTILE[@]}"; do
  h="${HOSTILE[i]}"
  for line in "1 press $h" "1 hold $h 2" "1 tap $h" "1 $h" "1 throttle $h" "$h press StartBtn" "1 press StartBtn $h" "1 steer 0.5 $h"; do
    f="$STRESS_TMP/script$i.txt"; printf '0.5 press Nothing\n%s\n' "$line" >"$f"
    check "run --input '$(printf %q "$line")'" game run --headless --input "$f" --run-for 3 --data-dir "$STRESS_TMP/script-data"
    check "play --input '$(printf %q "$line")'" game play --headless --mode ClassicMode --level 1 --input "$f" --data-dir "$STRESS_TMP/script-data"
  done
  check "run --input missing ($i)" game run --headless --input "$STRESS_TMP/none$h" --data-dir "$STRESS_TMP/script-data"
done

# --- command lines ------------------------------------------------------------------------------
P=(--headless --mode ClassicMode --level 1 --data-dir "$STRESS_TMP/cli-data")
for h in "${HOSTILE[@]}"; do touch "$STRESS_TMP/file$h"; done  # a file where a data folder should be
for i in "${!HOSTILE[@]}"; do
  h="${HOSTILE[i]}"
  while IFS= read -r -d '' words; do
    eval "args=($words)"
    check "cli: $words" game "${args[@]}"
  done < <(printf '%s\0' \
    '"$h"' 'prefs "$h"' 'analytics "$h"' 'notifications "$h"' 'levels "$h"' 'play "--$h"' 'play "$h"' 'run "--x$h"' \
    'play --headless --mode "$h" --level 1' 'play --headless --mode ClassicMode --level "$h"' 'play "${P[@]}" --car "$h"' \
    'play "${P[@]}" --seed "$h"' 'play "${P[@]}" --bet "$h"' 'run --headless --run-for "$h"' 'run --headless --width "$h" --height 2' \
    'play "${P[@]}" --ad-network "$STRESS_TMP/none$h"' 'play "${P[@]}" --level-file "$STRESS_TMP/none$h"' \
    'prefs list --data-dir "$STRESS_TMP/none$h/x"' 'prefs set k "$h" v --data-dir "$STRESS_TMP/cli-data"' \
    'prefs set k int "$h" --data-dir "$STRESS_TMP/cli-data"' 'prefs set k float "$h" --data-dir "$STRESS_TMP/cli-data"' \
    'analytics list --network "$h" --data-dir "$STRESS_TMP/store0"' 'analytics list --name "$h" --data-dir "$STRESS_TMP/store0"' \
    'analytics list --data-dir "$STRESS_TMP/none$h"' 'notifications list --data-dir "$STRESS_TMP/none$h"' \
    'levels check --threads "$h"' 'screenshot --mode "$h" --level 1 --frames 1 --out "$STRESS_TMP/x.png"' \
    'screenshot --scene "$h" --frames 1 --out "$STRESS_TMP/x.png"' 'window --mode "$h" --level 1' 'layout --ad "$h"' \
    'run --headless --data-dir "$STRESS_TMP/file$h/x"')
  printf '{"formats": %s' "$h" >"$STRESS_TMP/ads$i.json"
  check "cli: --ad-network with raw bytes ($i)" game play "${P[@]}" --ad-network "$STRESS_TMP/ads$i.json"
done

for i in "${!HOSTILE_JSON[@]}"; do  # the ad network's settings file
  h="${HOSTILE_JSON[i]}"
  printf '{"formats": {"banner": {"fill": "%s"}}}' "$h" >"$STRESS_TMP/ads$i.json"
  check "--ad-network with a hostile value ($i)" game play "${P[@]}" --ad-network "$STRESS_TMP/ads$i.json"
  printf '{"initialization": {"adapters": {"%s": "ready"}}, "%s": 1}' "$h" "$h" >"$STRESS_TMP/ads$i.json"
  check "--ad-network with a hostile key ($i)" game play "${P[@]}" --ad-network "$STRESS_TMP/ads$i.json"
done

echo "hostile strings: $cases cases ($shown of them printed the value, raw or escaped), $dirty with raw controls," \
     "$total raw control bytes (scratch $STRESS_TMP)"
((total == 0))
