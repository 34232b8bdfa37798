#!/bin/bash
# Lets the autopilot play every level of every mode with one car and reports how many completed
# and the slowest (game seconds to the complete panel).
#   tools/autoplay_all.sh [CAR] [BINARY]      (CAR 0..6, default 4, the largest; BINARY build/curbside)
#   JOBS=N runs N levels at a time (default: one per core).
# Each level starts with 500 coins, enough for a race's bet.
set -euo pipefail
car=${1:-4}
bin=${2:-$(dirname "$0")/../build/curbside}
export bin car
out=$(for m in ClassicMode:40 ModernMode:40 MissionMode:40 TimeAttackMode:20 SnowMode:20 QuickMode:40 ChallengeMode:40 MultiPlayerParking:20; do
  for l in $(seq 1 "${m##*:}"); do echo "${m%%:*} $l"; done
done | xargs -P "${JOBS:-$(nproc)}" -n 2 sh -c 'd=$(mktemp -d); "$bin" --data-dir "$d" prefs set Coins int 500 >/dev/null; r=$("$bin" --data-dir "$d" play --headless --mode "$0" --level "$1" --car "$car" --autoplay | grep RESULT); rm -rf "$d"; echo "$0 $1 $r"')
echo "$out" | grep -v "outcome=complete" || true
total=$(echo "$out" | wc -l)
done=$(echo "$out" | grep -c "outcome=complete" || true)
slowest=$(echo "$out" | grep "outcome=complete" | sed 's/.* \([A-Za-z]*\) \([0-9]*\) RESULT.*time=\([0-9.]*\).*/\3 \1 \2/; s/^\([A-Za-z]*\) \([0-9]*\) RESULT.*time=\([0-9.]*\).*/\3 \1 \2/' | sort -n | tail -1)
echo "car $car: $done of $total levels completed; slowest: $slowest s"
