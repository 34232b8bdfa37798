#!/usr/bin/env bash
# Single-byte flips inside a real save store, each followed by `prefs list` (and every GAME_EVERY-th
# one also by a start of the game), counting silent losses.
#   tools/stress/flips.sh [MASKS="01 10 80 ff"] [WORKERS=6] [GAME_EVERY=8]
# The store is made by playing: twenty Classic levels, then three levels of five other modes (about
# 90 entries). Every offset of the file is flipped with each XOR mask in turn.
# A flip is SILENT when the command exits 0, says nothing on stderr (the game: nothing but [info]
# lines), moves no file aside, and yet what it then lists differs from the unflipped store: an entry
# gone, a key that was not there, or a value or kind changed. Counted apart: entries gone; keys made up;
# keys renamed (as many gone as made up) and values changed while every key stays — SQLite keeps no
# checksum of a row's bytes, so a flip inside a stored key or value that keeps the keys in order reads
# as another key or value. Exit codes of 128 and above (a crash) are faults.
source "$(dirname "$0")/common.sh"; source "$(dirname "$0")/long_play.sh"
MASKS=(${1:-01 10 80 ff}); WORKERS="${2:-6}"; GAME_EVERY="${3:-8}"
export STRESS_TMP="$(mktemp -d /tmp/stress-flips.XXXXXX)"
SEED_DIR="$STRESS_TMP/seed"; mkdir "$SEED_DIR"
long_play_script 20 >"$STRESS_TMP/long_play.txt"
"$CURBSIDE" run --headless --input "$STRESS_TMP/long_play.txt" --run-for 1000 --data-dir "$SEED_DIR" >/dev/null 2>&1
for m in ModernMode SnowMode QuickMode MissionMode TimeAttackMode; do
  for l in 1 2 3; do "$CURBSIDE" play --headless --mode "$m" --level "$l" --autoplay --data-dir "$SEED_DIR" >/dev/null 2>&1; done
done
PRISTINE="$STRESS_TMP/prefs.db"; cp "$SEED_DIR/prefs.db" "$PRISTINE"
SIZE="$(stat -c %s "$PRISTINE")"; SIZE="${FLIP_BYTES:-$SIZE}"  # FLIP_BYTES: only the first N bytes (a quick look)
start_game() { "$CURBSIDE" run --headless --run-for 1 --seed 1 --data-dir "$1" >/dev/null 2>"$1/game.err"; }
base="$STRESS_TMP/base"; mkdir "$base"; cp "$PRISTINE" "$base/"
"$CURBSIDE" prefs list --data-dir "$base" >"$STRESS_TMP/listing" || { echo "the unflipped store does not list" >&2; exit 1; }
start_game "$base"; "$CURBSIDE" prefs list --data-dir "$base" >"$STRESS_TMP/listing-after-start"
echo "store: $SIZE bytes, $(wc -l <"$STRESS_TMP/listing") entries; flips: $SIZE offsets x ${#MASKS[@]} masks" >&2
BYTES=($(od -An -tu1 -v "$PRISTINE"))

# compare LISTING EXPECTED: prints "same", "value" (same keys, a value or kind changed), "renamed"
# (keys gone and as many made up: a flip inside a key's text), "gone" (more keys gone than made up)
# or "made-up" (more made up than gone: a renamed key the game then wrote again under its name).
compare() {
  cmp -s "$1" "$2" && { echo same; return; }
  cmp -s <(cut -f1 "$1") <(cut -f1 "$2") && { echo value; return; }
  local gone made
  gone="$(comm -23 <(cut -f1 "$2" | sort) <(cut -f1 "$1" | sort) | wc -l)"
  made="$(comm -13 <(cut -f1 "$2" | sort) <(cut -f1 "$1" | sort) | wc -l)"
  if ((gone > made)); then echo gone; elif ((gone == made)); then echo renamed; else echo made-up; fi
}
tally() { echo "$1" >>"$2"; }

worker() {
  local id="$1" t; t="$(mktemp -d "$STRESS_TMP/w$id.XXXX")"; local log="$STRESS_TMP/tally-$id"
  for ((off = id; off < SIZE; off += WORKERS)); do
    for mask in "${MASKS[@]}"; do
      local v=$((BYTES[off] ^ 16#$mask))
      rm -rf "$t"/*; cp "$PRISTINE" "$t/prefs.db"
      printf "\\x$(printf %02x "$v")" | dd of="$t/prefs.db" bs=1 seek="$off" count=1 conv=notrunc status=none
      "$CURBSIDE" prefs list --data-dir "$t" >"$t/list.out" 2>"$t/list.err"; local rc=$?
      if ((rc >= 128)); then tally "list crash" "$log"; echo "list crash rc=$rc at offset $off mask $mask" >>"$STRESS_TMP/faults"
      elif ((rc != 0)) || [ -s "$t/list.err" ] || compgen -G "$t/*.corrupt-*" >/dev/null; then tally "list reported" "$log"
      else
        local c; c="$(compare "$t/list.out" "$STRESS_TMP/listing")"; tally "list $c" "$log"
        [ "$c" = same ] || echo "list silent $c at offset $off mask $mask" >>"$STRESS_TMP/silent"
      fi
      if (((off * ${#MASKS[@]} + ${#MASKS[@]}) % GAME_EVERY == 0)) && [ "$mask" = "${MASKS[0]}" ]; then
        rm -rf "$t"/*; cp "$PRISTINE" "$t/prefs.db"
        printf "\\x$(printf %02x "$v")" | dd of="$t/prefs.db" bs=1 seek="$off" count=1 conv=notrunc status=none
        start_game "$t"; rc=$?
        if ((rc >= 128)); then tally "game crash" "$log"; echo "game crash rc=$rc at offset $off mask $mask" >>"$STRESS_TMP/faults"
        elif ((rc != 0)) || grep -qv '^\[info\]' "$t/game.err" || compgen -G "$t/*.corrupt-*" >/dev/null; then tally "game reported" "$log"
        else
          "$CURBSIDE" prefs list --data-dir "$t" >"$t/list.out" 2>/dev/null
          local c; c="$(compare "$t/list.out" "$STRESS_TMP/listing-after-start")"; tally "game $c" "$log"
          [ "$c" = same ] || echo "game silent $c at offset $off mask $mask" >>"$STRESS_TMP/silent"
        fi
      fi
    done
  done
}
for ((w = 0; w < WORKERS; w++)); do worker "$w" & done
wait
[ -f "$STRESS_TMP/faults" ] && cat "$STRESS_TMP/faults"
cat "$STRESS_TMP"/tally-* | sort | uniq -c
lists="$(cat "$STRESS_TMP"/tally-* | grep -c '^list')"; games="$(cat "$STRESS_TMP"/tally-* | grep -c '^game')"
entries="$(cat "$STRESS_TMP"/tally-* | grep -c ' gone$')"; values="$(cat "$STRESS_TMP"/tally-* | grep -c ' value$')"
madeup="$(cat "$STRESS_TMP"/tally-* | grep -c ' made-up$')"
renamed="$(cat "$STRESS_TMP"/tally-* | grep -c ' renamed$')"
crashes="$(cat "$STRESS_TMP"/tally-* | grep -c ' crash$')"
echo "flips: $lists flips listed, $games games started; silent: entries gone=$entries, keys made up=$madeup," \
     "keys renamed=$renamed, values changed=$values; crashes=$crashes (details $STRESS_TMP/silent)"
((entries == 0 && crashes == 0))
