# Prints an input script for `run`: from the splash scenes into ClassicMode level 1 and on through
# LEVELS levels with the autopilot (NextBtn after each), then back to the menu and quit.
long_play_script() {
  local levels="${1:-20}" t=7
  printf '4 press StartBtn\n5 press ClassicMode\n6 press Level1\n7 autoplay\n'
  for ((k = 1; k < levels; k++)); do t=$((t + 20)); printf '%d press NextBtn\n%d autoplay\n' "$t" $((t + 1)); done
  printf '%d press MenuBtn\n%d press QuitBtn\n%d press YesBtn\n' $((t + 33)) $((t + 36)) $((t + 37))
}
