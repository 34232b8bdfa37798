# Shared helpers of the stress runs (sourced). CURBSIDE names the binary (default build/curbside).
set -uo pipefail
STRESS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
CURBSIDE="${CURBSIDE:-$STRESS_ROOT/build/curbside}"
DEMO_SCRIPT="$STRESS_ROOT/assets/demo/headless_demo.txt"
[ -x "$CURBSIDE" ] || { echo "no game binary at $CURBSIDE (build first, or set CURBSIDE)" >&2; exit 2; }

# Reads bytes on stdin and prints how many would drive a terminal: C0 controls but tab and newline,
# DEL, bytes that are not UTF-8, C1 controls (U+0080-U+009F), bidirectional marks, embeddings,
# overrides and isolates (U+061C, U+200E-U+200F, U+202A-U+202E, U+2066-U+2069) and the line and
# paragraph separators (U+2028-U+2029). With --show each one is listed on stderr in hex.
raw_controls() {
  perl -e '
    binmode STDIN; local $/; my $s = <STDIN> // ""; my $show = ($ARGV[0] // "") eq "--show"; my $n = 0;
    my $ok = qr/[\x00-\x7F]|[\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]|[\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}|\xED[\x80-\x9F][\x80-\xBF]|\xF0[\x90-\xBF][\x80-\xBF]{2}|[\xF1-\xF3][\x80-\xBF]{3}|\xF4[\x80-\x8F][\x80-\xBF]{2}/;
    while ($s =~ /\G(?:($ok)|(.))/gs) {
      my $c = defined $1 ? $1 : $2; my $bad = !defined $1;
      $bad ||= $c =~ /^[\x00-\x08\x0B-\x1F\x7F]$/ || $c =~ /^\xC2[\x80-\x9F]$/ || $c eq "\xD8\x9C"
            || $c =~ /^\xE2\x80[\x8E\x8F\xA8-\xAE]$/ || $c =~ /^\xE2\x81[\xA6-\xA9]$/;
      if ($bad) { $n++; printf STDERR "  raw %s at byte %d\n", unpack("H*", $c), pos($s) - length($c) if $show; }
    }
    print "$n\n";' -- "$@"
}

# A fresh data folder under the run's scratch folder.
new_data_dir() { mktemp -d "${STRESS_TMP:-/tmp}/data.XXXXXX"; }
