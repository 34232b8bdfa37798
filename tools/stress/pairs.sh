#!/usr/bin/env bash
# Two games on one data folder, and `prefs set` loops beside a running game.
#   tools/stress/pairs.sh [PAIRS=20] [ROUNDS=20]
# A pair: game A plays twenty Classic levels headless (about a second, a store write per level); B
# starts on the same folder once A has printed its first line, or (the other half of the pairs) at
# the same moment as A. Exactly one of them may play: the other must exit 1 with "another Curbside
# is using DIR". LOST when the stored Coins after both ends is not the winner's END coins.
# A round: while one such game runs, two loops each `prefs set` their own keys (LoopA<N>, LoopB<N>)
# to N. A set that exits 0 must be found with its value once the game has ended (else LOST); one
# that exits 1 must say why on stderr; any other exit is a fault. Last, three sets against a store
# another connection holds for 4 s: each must fail with 1 and a reason and store nothing.
source "$(dirname "$0")/common.sh"; source "$(dirname "$0")/long_play.sh"
PAIRS="${1:-20}"; ROUNDS="${2:-20}"
export STRESS_TMP="$(mktemp -d /tmp/stress-pairs.XXXXXX)"
SCRIPT="$STRESS_TMP/long_play.txt"; long_play_script 20 >"$SCRIPT"
game() { "$CURBSIDE" run --headless --input "$SCRIPT" --run-for 1000 --data-dir "$1" >"$2.out" 2>"$2.err"; echo $? >"$2.rc"; }
end_coins() { grep -oE '^END coins=[0-9]+' "$1.out" | grep -oE '[0-9]+$'; }
wait_first_line() { local w; for ((w = 0; w < 1000; w++)); do [ -s "$1.out" ] && return; sleep 0.002; done; }
fault() { echo "$*" >>"$STRESS_TMP/faults"; }

refused=0; lost=0; bad=0
for ((p = 0; p < PAIRS; p++)); do
  dir="$(new_data_dir)"; a="$STRESS_TMP/pair$p.a"; b="$STRESS_TMP/pair$p.b"
  if ((p % 2 == 0)); then
    game "$dir" "$a" & ga=$!
    wait_first_line "$a"
    game "$dir" "$b"; wait "$ga"
  else
    game "$dir" "$a" & ga=$!; game "$dir" "$b" & gb=$!; wait "$ga" "$gb"
  fi
  ra="$(cat "$a.rc")"; rb="$(cat "$b.rc")"
  if [ "$ra" = 0 ] && [ "$rb" = 1 ] && grep -q "another Curbside is using $dir" "$b.err"; then win="$a"; ((refused++))
  elif [ "$rb" = 0 ] && [ "$ra" = 1 ] && grep -q "another Curbside is using $dir" "$a.err"; then win="$b"; ((refused++))
  else win=""; ((bad++)); fault "pair $p: exits A=$ra B=$rb, not one played and one refused ($a.*, $b.*)"; fi
  stored="$("$CURBSIDE" prefs get Coins --data-dir "$dir" 2>/dev/null)"
  if [ -n "$win" ] && [ "$stored" != "$(end_coins "$win")" ]; then
    ((lost++)); fault "pair $p: stored Coins=$stored, the game ended with $(end_coins "$win")"; fi
done

sets_ok=0; sets_failed=0; sets_lost=0; sets_bad=0; game_lost=0
set_loop() {  # set_loop DIR PREFIX LOG: sets PREFIX<N>=N until the game's rc file appears
  local n=0
  while [ ! -f "$4.rc" ]; do
    n=$((n + 1)); "$CURBSIDE" prefs set "$2$n" int "$n" --data-dir "$1" >/dev/null 2>"$3.err.$n"; echo "$n $?" >>"$3"
  done
}
for ((r = 0; r < ROUNDS; r++)); do
  dir="$(new_data_dir)"; g="$STRESS_TMP/round$r"
  game "$dir" "$g" & gg=$!
  wait_first_line "$g"
  set_loop "$dir" LoopA "$g.loopA" "$g" & la=$!; set_loop "$dir" LoopB "$g.loopB" "$g" & lb=$!
  wait "$gg" "$la" "$lb"
  [ "$(cat "$g.rc")" = 0 ] || fault "round $r: the game exited $(cat "$g.rc")"
  stored="$("$CURBSIDE" prefs get Coins --data-dir "$dir" 2>/dev/null)"
  [ "$stored" = "$(end_coins "$g")" ] || { ((game_lost++)); fault "round $r: stored Coins=$stored, the game ended with $(end_coins "$g")"; }
  for loop in A B; do
    while read -r n rc; do
      if [ "$rc" = 0 ]; then
        ((sets_ok++))
        [ "$("$CURBSIDE" prefs get "Loop$loop$n" --data-dir "$dir" 2>/dev/null)" = "$n" ] ||
          { ((sets_lost++)); fault "round $r: Loop$loop$n was set (exit 0) and is not stored"; }
      elif [ "$rc" = 1 ] && [ -s "$g.loop$loop.err.$n" ]; then ((sets_failed++))
      else ((sets_bad++)); fault "round $r: prefs set Loop$loop$n exited $rc ($(cat "$g.loop$loop.err.$n"))"; fi
    done <"$g.loop$loop"
  done
done
# A writer that holds the store past the busy time-out (3 s): the set must wait, fail with 1 and a
# reason, and store nothing.
held_ok=0
for ((r = 0; r < 3; r++)); do
  dir="$(new_data_dir)"; "$CURBSIDE" prefs set Before int 1 --data-dir "$dir"
  sqlite3 "$dir/prefs.db" "BEGIN IMMEDIATE;" ".shell sleep 4" "COMMIT;" & holder=$!; sleep 0.3
  "$CURBSIDE" prefs set Held int "$r" --data-dir "$dir" >/dev/null 2>"$STRESS_TMP/held$r.err"; rc=$?; wait "$holder"
  if [ "$rc" = 1 ] && [ -s "$STRESS_TMP/held$r.err" ] && ! "$CURBSIDE" prefs get Held --data-dir "$dir" >/dev/null 2>&1; then
    ((held_ok++)); else fault "held store $r: prefs set exited $rc ($(cat "$STRESS_TMP/held$r.err"))"; fi
done

[ -f "$STRESS_TMP/faults" ] && cat "$STRESS_TMP/faults"
echo "pairs: $PAIRS pairs, second refused=$refused, not one-played-one-refused=$bad, lost=$lost"
echo "prefs set beside a game: $ROUNDS games, sets exit0=$sets_ok exit1-with-reason=$sets_failed other=$sets_bad" \
     "silently lost=$sets_lost, game coins lost=$game_lost"
echo "prefs set against a store held past the time-out: $held_ok of 3 failed with 1 and a reason, storing nothing (scratch $STRESS_TMP)"
((bad == 0 && lost == 0 && sets_lost == 0 && sets_bad == 0 && game_lost == 0 && held_ok == 3))
