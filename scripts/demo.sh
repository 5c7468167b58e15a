#!/usr/bin/env bash
# A daily run without hardware or network, in a throw-away config directory: builds what is
# needed, fetches fresh element sets from a simulated source on 127.0.0.1 into the sample
# element directory, then makes one whole updater pass against the simulated box, and shows
# the log the updater saved, every byte the box received and the file name it recorded.
# Exits non-zero when the fetch or the pass did not complete.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
pass_bound=180 # seconds; a pass with the sample files takes about 45

echo "zvu demo: builds the programs, fetches element sets from a simulated source, then runs"
echo "one updater pass against a simulated box. After the build it takes about a minute."

"$top/scripts/install-deps.sh"
cmake --preset release -S "$top" -B "$build" >/dev/null
cmake --build "$build"
zvupdate="$build/updater/zvupdate"
zvbox="$build/tools/zvbox/zvbox"
zvufetch="$build/fetch/zvufetch"
zvsource="$top/tools/zvsource/zvsource.py"

work="$(mktemp -d "${TMPDIR:-/tmp}/zvu-demo-XXXXXX")"
box_pid=""
source_pid=""
updater_pid=""
cleanup() {
    set +e # every step runs, whatever the one before returned
    if [ -n "$source_pid" ]; then
        kill "$source_pid" 2>/dev/null
        wait "$source_pid" 2>/dev/null
    fi
    if [ -n "$updater_pid" ]; then
        kill "$updater_pid" 2>/dev/null
        wait "$updater_pid" 2>/dev/null
    fi
    if [ -n "$box_pid" ]; then
        kill "$box_pid" 2>/dev/null
        wait "$box_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The settings: the box on COM2 at 9600 baud, both updates on, and a last uploaded file that
# is not in the directory, so the newest one goes out.
config="$work/config/zvu"
keps="$work/keps"
mkdir -p "$config"
# The simulated element source: the sample sets as the public source publishes them today
# (epochs of now), as orbit mean-elements messages in CSV, its default form, served on
# 127.0.0.1 with validators. They include one satellite numbered above 99,999, which its
# two-line output leaves out.
source_dir="$work/source"
mkdir -p "$source_dir"
python3 "$top/tools/zvsource/fresh_sets.py" --format csv "$top/examples/keps/orbs355n.ele" \
    >"$source_dir/amateur.csv"
python3 "$zvsource" --root "$source_dir" --ready-file "$work/source.ready" \
    --log "$work/source-requests.log" --parent-pid $$ --max-seconds 600 >/dev/null 2>&1 &
source_pid=$!
for _ in $(seq 100); do
    [ -s "$work/source.ready" ] && break
    kill -0 "$source_pid" 2>/dev/null || { echo "zvsource ended before it was ready" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/source.ready" ] || { echo "zvsource was not ready within 10 s" >&2; exit 1; }
source_url="$(head -n 1 "$work/source.ready")/amateur.csv"
echo "Simulated element source: $source_url"

printf '%s\r\n' "[Settings]" "Commport=2" "Baudrate=9600" "Rom=0" \
    "[Options]" "Kepler=1" "Time=1" \
    "[File]" "LastFile=orbs000n.ele" "PathKepler=$keps/" \
    "[Fetch]" "Source1=$source_url" >"$config/ZVU.INI"

# The sample directory; the updater takes the element file modified last.
cp -r "$top/examples/keps" "$keps"
touch -d '2 days ago' "$keps/Freq.dat" "$keps/orbs354n.ele"
touch -d '1 day ago' "$keps/orbs355n.ele"

# The box answers each line with a prompt, as the real one does; its answers show in the
# updater's monitor window.
transcript="$work/box-transcript.txt"
"$zvbox" --port 2 --config-dir "$config" --prompt '\r\n>' \
    --transcript "$transcript" --ready-file "$work/box.ready" >/dev/null &
box_pid=$!
for _ in $(seq 100); do
    [ -s "$work/box.ready" ] && [ -L "$config/ports/COM2" ] && break
    kill -0 "$box_pid" 2>/dev/null || { echo "zvbox ended before linking COM2" >&2; exit 1; }
    sleep 0.1
done
[ -L "$config/ports/COM2" ] || { echo "zvbox did not link COM2 within 10 s" >&2; exit 1; }
echo "Simulated box on COM2: $(readlink "$config/ports/COM2")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # The updater then runs offscreen and unattended by itself: nothing waits for a person.
    echo "No display: the updater runs unattended, its windows offscreen."
fi
# First the fetch, as the daily timer runs it: it writes orbs<day of the year>n.ele, which
# the pass then finds as the newest element file.
echo
echo "=== zvufetch (the element sets, fetched and checked) ==="
fetch_status=0
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" timeout 180 "$zvufetch" ||
    fetch_status=$?
echo "zvufetch ended with exit code $fetch_status"
fetched="orbs$(date -u +%j)n.ele"
# The satellite numbered 270446 has no five-digit number: the file carries it in Alpha-5.
new_number="T0446"
if [ -f "$keps/$fetched" ]; then
    echo "The satellite numbered 270446, sent as CSV, as $fetched has it:"
    tr -d '\r' <"$keps/$fetched" | grep -B1 -A1 "^1 $new_number" | sed 's/^/  /'
fi
echo

echo "Running zvupdate (the pass starts 3 s after it comes up) ..."
started=$SECONDS
XDG_CONFIG_HOME="$work/config" "$zvupdate" >"$work/zvupdate.out" 2>&1 &
updater_pid=$!
next_note=10
while kill -0 "$updater_pid" 2>/dev/null; do
    elapsed=$((SECONDS - started))
    if [ "$elapsed" -ge "$pass_bound" ]; then
        echo "zvupdate still running after ${pass_bound} s; stopping it" >&2
        kill "$updater_pid"
        break
    fi
    if [ "$elapsed" -ge "$next_note" ]; then
        received=$(grep -c '  rx  ' "$transcript" 2>/dev/null || true)
        echo "  ... ${elapsed} s, ${received} lines received by the box so far"
        next_note=$((next_note + 10))
    fi
    sleep 0.5
done
status=0
wait "$updater_pid" || status=$?
updater_pid=""
echo "zvupdate ended after $((SECONDS - started)) s with exit code $status"

# Let the box take the last bytes, then stop it (it writes its closing line).
sleep 0.5
kill "$box_pid" 2>/dev/null || true
wait "$box_pid" 2>/dev/null || true
box_pid=""

# Qt's notes on an offscreen run are noise when the pass went well.
if { [ "$status" -ne 0 ] || [ ! -f "$keps/ZVU.LOG" ]; } && [ -s "$work/zvupdate.out" ]; then
    echo
    echo "=== zvupdate's output ==="
    cat "$work/zvupdate.out"
fi
echo
echo "=== ZVU.LOG (the updater's log of the pass) ==="
log_found=0
if [ -f "$keps/ZVU.LOG" ]; then
    log_found=1
    tr -d '\r' <"$keps/ZVU.LOG"
else
    echo "(no ZVU.LOG: the pass did not complete)"
fi
echo
echo "=== What the box received (time, gap since the byte before, bytes) ==="
cat "$transcript"
echo
echo "=== LastFile in ZVU.INI now ==="
grep -i '^LastFile=' "$config/ZVU.INI" | tr -d '\r'

if [ "$log_found" -ne 1 ] || [ "$status" -ne 0 ]; then
    echo "The pass did not complete." >&2
    exit 1
fi
if [ "$fetch_status" -ne 0 ]; then
    echo "The fetch failed (exit code $fetch_status); the pass uploaded the sample file." >&2
    exit 1
fi
if ! grep -qix "LastFile=$fetched" <(tr -d '\r' <"$config/ZVU.INI"); then
    echo "The pass did not upload the fetched $fetched." >&2
    exit 1
fi
if ! grep -q "  rx  1 ${new_number}U .*<CR>" "$transcript" ||
    ! grep -q "  rx  2 $new_number .*<CR>" "$transcript"; then
    echo "The box did not get the set numbered 270446 ($new_number)." >&2
    exit 1
fi
echo
echo "The fetch and the pass completed: the box got the fetched $fetched, with the set"
echo "numbered 270446 as $new_number."
