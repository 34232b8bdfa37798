#!/usr/bin/env bash
# Kills saving games with SIGKILL at random moments and checks the store after each kill.
#   tools/stress/kills.sh [RUNS=500] [WORKERS=6] [SEED=1]
# Each worker plays on its own data folder: the headless demo (two Classic levels, 100 coins) or one
# level of a single-player mode with the autopilot (level = the mode's stored progress + 1), killed
# after a random delay between 0 and about the length of a whole run (measured as it goes). Output goes line-buffered to a file,
# so every line the game wrote before the kill is read.
# A run LOSES when, after the kill, the stored Coins is below the coins of the last line the game
# printed ("parked/complete/fail/crash ... coins=N", END or RESULT; each printed after the store
# took the write), or a mode's stored progress is below its value before the run, or below what a
# printed "complete" of level L must have stored (progress + 1 when progress < L).
# The store opens clean when `prefs list` exits 0 with nothing on stderr, a copy of the files passes
# SQLite's full integrity_check, no *.corrupt-* file appears, and the next start neither refuses the
# folder (a killed game's lock is let go) nor reports damage or "saved=no".
source "$(dirname "$0")/common.sh"
RUNS="${1:-500}"; WORKERS="${2:-6}"; SEED="${3:-1}"
export STRESS_TMP="$(mktemp -d /tmp/stress-kills.XXXXXX)"
MODES=(ClassicMode ModernMode SnowMode QuickMode ChallengeMode)

stored() { "$CURBSIDE" prefs get "$1" --data-dir "$2" 2>/dev/null || echo 0; }

worker() {
  local id="$1" runs="$2"; RANDOM=$((SEED * 1000 + id))
  local dir; dir="$(new_data_dir)"; local out="$dir.out" err="$dir.err"
  local killed=0 finished=0 lost=0 unclean=0 after_complete=0 unstarted=0
  declare -A spans=([demo]=250 [play]=140)  # kill delays in ms: up to about a whole run
  for ((i = 0; i < runs; i++)); do
    local coins_before; coins_before="$(stored Coins "$dir")"
    declare -A before=(); for m in "${MODES[@]}"; do before[$m]="$(stored "${m}Levels" "$dir")"; done
    local mode="" level=0 cmd span
    if ((RANDOM % 3 == 0)); then
      cmd=(run --headless --input "$DEMO_SCRIPT" --run-for 60)
    else
      mode="${MODES[RANDOM % ${#MODES[@]}]}"; level=$((before[$mode] + 1)); ((level > 20)) && level=$((RANDOM % 20 + 1))
      cmd=(play --headless --mode "$mode" --level "$level" --autoplay)
    fi
    local kind="${mode:+play}"; kind="${kind:-demo}"; span="${spans[$kind]}"
    local t0; t0="$(date +%s%3N)"; rm -f "$out" "$err"  # no earlier run's lines may be read as this one's
    stdbuf -oL "$CURBSIDE" "${cmd[@]}" --seed "$((i + 1))" --data-dir "$dir" >"$out" 2>"$err" &
    local pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % span)))"
    kill -KILL "$pid" 2>/dev/null; wait "$pid"; local rc=$?
    # The delay follows the length of a whole run on this machine now: a run that ended first sets
    # it to that length; each kill lets it grow a little.
    if [ ! -e "$out" ]; then  # killed before the shell had opened the output: the game never ran
      ((unstarted++)); ((i--)); continue
    elif ((rc == 137)); then
      ((killed++)); grep -q " complete coins=" "$out" && ((after_complete++))
      spans[$kind]=$((span + span / 20 + 1)); ((spans[$kind] > 999)) && spans[$kind]=999
    else
      ((finished++)); local took=$(($(date +%s%3N) - t0)); ((took < 20)) && took=20; ((took > 999)) && took=999
      spans[$kind]=$took
    fi
    local why=""
    grep -q "another Curbside is using" "$err" && why+=" refused-after-kill"
    grep -qiE "damaged|corrupt|moved aside|CANNOT BE SAVED" "$err" && why+=" damage-reported"
    grep -q "saved=no" "$out" && why+=" saved=no"
    ((rc != 137 && rc != 0)) && why+=" exit=$rc"
    local lerr; lerr="$("$CURBSIDE" prefs list --data-dir "$dir" 2>&1 >/dev/null)" || why+=" prefs-list-failed"
    [ -n "$lerr" ] && why+=" prefs-list-stderr"
    compgen -G "$dir/*.corrupt-*" >/dev/null && why+=" moved-aside"
    rm -rf "$dir.copy"; mkdir "$dir.copy"; cp "$dir"/prefs.db* "$dir.copy"/ 2>/dev/null
    [ "$(sqlite3 "$dir.copy/prefs.db" 'PRAGMA integrity_check' 2>&1)" = ok ] || why+=" integrity"
    [ -n "$why" ] && ((unclean++))
    # Losses.
    local coins_after; coins_after="$(stored Coins "$dir")"; local loss=""
    local printed; printed="$(grep -oE '(parked|complete|fail|crash penalty=[0-9]+|revive offer|^END|^RESULT outcome=[a-z]+) coins=[0-9]+' "$out" | tail -1 | grep -oE '[0-9]+$')"
    [ -n "$printed" ] && ((coins_after < printed)) && loss+=" coins $coins_after<$printed"
    for m in "${MODES[@]}"; do
      local p; p="$(stored "${m}Levels" "$dir")"; local want="${before[$m]}"
      if [ "$m" = "$mode" ] && grep -q " complete coins=" "$out" && ((want < level)); then want=$((want + 1)); fi
      ((p < want)) && loss+=" ${m}Levels $p<$want"
    done
    if [ -z "$mode" ]; then  # the demo: Level1 then Level2 of ClassicMode
      local want="${before[ClassicMode]}" n; n="$(grep -c " complete coins=" "$out")"
      ((n >= 1 && want < 1)) && want=1; ((n >= 2 && want < 2)) && want=2
      local p; p="$(stored ClassicModeLevels "$dir")"; ((p < want)) && loss+=" ClassicModeLevels $p<$want"
    fi
    [ -n "$loss" ] && ((lost++))
    if [ -n "$why$loss" ]; then
      local keep="$STRESS_TMP/fault-$id-$i"; mkdir -p "$keep"; cp -r "$dir" "$out" "$err" "$keep"/
      echo "worker $id run $i (${cmd[*]}, rc=$rc, before: coins=$coins_before):$why$loss (kept in $keep)" >>"$STRESS_TMP/faults"
    fi
  done
  echo "$killed $finished $lost $unclean $after_complete $unstarted"
}

per=$(((RUNS + WORKERS - 1) / WORKERS))
for ((w = 0; w < WORKERS; w++)); do worker "$w" "$per" >"$STRESS_TMP/worker-$w" 2>/dev/null & done
wait
read -r k f l u c n < <(cat "$STRESS_TMP"/worker-* | awk '{k+=$1; f+=$2; l+=$3; u+=$4; c+=$5; n+=$6} END {print k, f, l, u, c, n}')
if [ -f "$STRESS_TMP/faults" ]; then
  cat "$STRESS_TMP/faults"
  echo "findings by kind:"; sed -E 's/^[^)]*\)[^:]*: *//; s/ \(kept in.*//' "$STRESS_TMP/faults" | tr ' ' '\n' | grep -v '^$' |
    sed -E 's/[0-9]+<[0-9]+$/</' | sort | uniq -c
fi
echo "kills: runs=$((k + f)) killed=$k (after a printed complete: $c) finished-before-the-kill=$f lost=$l unclean=$u" \
     "(not counted: $n kills that came before the game started; scratch $STRESS_TMP)"
((l == 0 && u == 0))
