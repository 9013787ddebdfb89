#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Each test program is
# built once:
#   build-asan/  every test program that needs no peer, and the program they
#                start, under AddressSanitizer + UndefinedBehaviorSanitizer
#                (clang: about half of gcc's compile time with the sanitizers)
#   build/       the program, the benchmarks (built, not run), and the test
#                programs that talk to real peers and the end-to-end ones,
#                plain (gcc, as the program ships)
#   build-tsan/  every threaded test program (label "threads": engine, audio
#                layers, host, windows) under ThreadSanitizer, built alone
#   build-fuzz/  the libFuzzer targets, run for a bounded time as a whole
# The unit tests run beside the plain, ThreadSanitizer and fuzz builds, which
# run at the lowest priority (their output in background-builds.log); the
# peer tests follow, one at a time, beside what is left of them.
# The test builds carry no debug information beyond the line tables the
# sanitizers' reports need: it is most of the compile time and no test reads it.
# Sized for a 2-core machine: `taskset -c 0,1 ./scripts/test.sh` from a fresh
# clone with an empty compiler cache (see the README for the measured time).
# Ends with one line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/setup.sh || { echo "set-up failed"; exit 1; }

JOBS=$(nproc)
START=$(date +%s)
# Most unit tests wait on real time (audio paced by a clock, peers, timers)
# for much of their run, so a few more run at once than there are cores; the
# ThreadSanitizer and fuzz tests keep to the cores, the peer tests run one at
# a time (three at a time, the JACK and sound-server tests disturbed each
# other).
UNIT_JOBS=$(( JOBS < 4 ? JOBS * 2 : JOBS + 2 ))
# The libFuzzer targets share one time budget (seconds of wall time on JOBS
# cores), so more targets never lengthen the run; each gets 5 to 60 s.
FUZZ_BUDGET=${FUZZ_BUDGET:-150}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zuvo-ccache}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/tsan.supp}

passed=0
failed=0
status=0

# Each stage's wall time and the CPU its programs used, printed with the
# summary, and the name of every test that failed, so that the last lines of
# a long run say what went wrong.
stages=""
failures=""
cpu_file=$(mktemp)
background_pid=""
# An interrupted run takes the background builds with it.
kill_tree() { # pid: the process and every process below it
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    kill_tree "$child"
  done
  kill "$1" 2>/dev/null
}
stop_background() {
  [ -z "$background_pid" ] || kill_tree "$background_pid"
  rm -f "$cpu_file"
}
trap stop_background EXIT
trap 'exit 130' INT TERM
children_cpu() { # sets cpu to the user and system seconds of every finished child so far
  times >"$cpu_file"  # a builtin with a redirection: no subshell, so the shell's own children
  cpu=$(awk 'END { split($1, u, "m"); split($2, s, "m");
                   printf "%d %d", u[1] * 60 + u[2], s[1] * 60 + s[2] }' "$cpu_file")
}
children_cpu
stage_cpu=$cpu
stage_done() { # what, start seconds
  local user sys user0 sys0
  children_cpu
  read -r user sys <<<"$cpu"
  read -r user0 sys0 <<<"$stage_cpu"
  stage_cpu=$cpu
  stages+="  $1: $(( $(date +%s) - $2 )) s ($((user - user0)) s user, $((sys - sys0)) s system CPU)"$'\n'
}

build() { # dir, cmake options...  (BUILD_TARGET, when set, builds that target or list of targets only)
  local dir=$1; shift
  local began
  began=$(date +%s)
  cmake -S "$ROOT" -B "$ROOT/$dir" "${GEN[@]}" "$@" >"$ROOT/$dir.configure.log" 2>&1 \
    || { cat "$ROOT/$dir.configure.log"; echo "configure of $dir failed"; return 1; }
  # shellcheck disable=SC2086 # the target list splits into words
  cmake --build "$ROOT/$dir" -j "$JOBS" ${BUILD_TARGET:+--target $BUILD_TARGET} \
    || { echo "build of $dir failed"; stage_done "build of $dir (failed)" "$began"; return 1; }
  stage_done "build of $dir" "$began"
}

run_ctest() { # dir, ctest options...
  local dir=$1; shift
  local log="$ROOT/$dir.ctest.log"
  local began
  began=$(date +%s)
  # No retry: a test that fails once in a while hides a fault in the test or
  # in the code, and a retry would hide it too.
  (cd "$ROOT/$dir" && ctest --output-on-failure --no-tests=ignore "$@") 2>&1 | tee "$log"
  stage_done "tests in $dir ($*)" "$began"
  local line
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local total fail
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    fail=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - fail))
    failed=$((failed + fail))
    [ "$fail" -eq 0 ] || status=1
    local names
    names=$(sed -n '/The following tests FAILED:/,/^$/p' "$log" \
              | grep -E '^[[:space:]]+[0-9]+ - ' | sed "s|^[[:space:]]*|  $dir: |")
    [ -z "$names" ] || failures+="$names"$'\n'
  elif grep -q "Errors while running CTest" "$log"; then
    status=1
  fi
}

fuzz_targets=$(find "$ROOT/tests/fuzz" -name 'fuzz_*.cpp' | wc -l)
fuzz_seconds=$(( FUZZ_BUDGET * JOBS / (fuzz_targets > 0 ? fuzz_targets : 1) ))
[ "$fuzz_seconds" -ge 5 ] || fuzz_seconds=5
[ "$fuzz_seconds" -le 60 ] || fuzz_seconds=60

# The plain, ThreadSanitizer and fuzz builds, one after the other. Each
# build that succeeds leaves DIR.built; their stage lines go to
# background-builds.stages.
background_builds() {
  stages=""
  cpu_file=$(mktemp)  # its own: the main shell reads its children's times beside it
  trap 'rm -f "$cpu_file"' EXIT
  children_cpu
  stage_cpu=$cpu
  # The tests' own code at -O1 (the program's code keeps -O2): test files
  # compile in two thirds of the time at -O1.
  build build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
      -DZUVO_TEST_CODE_FLAGS=-O1 -DZUVO_TEST_PROGRAMS=peer \
    && touch "$ROOT/build.built"
  # The whole tree is configured, but only the threaded test programs are built.
  BUILD_TARGET=threads_tests build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DZUVO_SANITIZE=thread -DZUVO_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    && touch "$ROOT/build-tsan.built"
  build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DZUVO_ENGINE_ONLY=ON -DZUVO_TESTS=OFF -DZUVO_FUZZ=ON -DZUVO_FUZZ_SECONDS="$fuzz_seconds" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    && touch "$ROOT/build-fuzz.built"
  printf "%s" "$stages" >"$ROOT/background-builds.stages"
}

# A background build that did not finish counts as a failed test.
built() { # dir
  [ -f "$ROOT/$1.built" ] && return 0
  echo "build of $1 failed (see background-builds.log)"
  status=1; failed=$((failed + 1))
  return 1
}
background_waited=0
wait_background() { # collects the background builds once they are done
  [ -n "$background_pid" ] || return 0
  local began
  began=$(date +%s)
  wait "$background_pid"
  background_pid=""
  background_waited=$(( $(date +%s) - began ))
  stages+=$(cat "$ROOT/background-builds.stages" 2>/dev/null)$'\n'
  children_cpu  # their CPU is in their own stage lines
  stage_cpu=$cpu
  grep -E "^(FAILED: |build of .* failed)" "$ROOT/background-builds.log" | head -n 20
}

mkdir -p "$ROOT"
rm -f "$ROOT"/build*.built
asan_built=0
build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DZUVO_SANITIZE=address -DZUVO_BENCH=OFF -DZUVO_TEST_PROGRAMS=unit \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  && asan_built=1
# The unit tests spend much of their time waiting on real time (audio paced
# by a clock, peers, timers): the other builds run beside them at the lowest
# priority and take the cores the tests leave idle (the tests must pass on a
# loaded machine anyway).
(renice -n 19 -p "$BASHPID" >/dev/null; background_builds >"$ROOT/background-builds.log" 2>&1) &
background_pid=$!
if [ "$asan_built" -eq 1 ]; then
  run_ctest build-asan -j "$UNIT_JOBS" -LE "peer|fuzz"
else
  status=1; failed=$((failed + 1))
fi
# The peer tests one at a time once the plain build is there (the ThreadSanitizer
# and fuzz builds go on beside them).
while [ -n "$background_pid" ] && [ ! -f "$ROOT/build.built" ] && kill -0 "$background_pid" 2>/dev/null; do
  sleep 2
done
[ -f "$ROOT/build.built" ] || wait_background
if built build; then
  run_ctest build -L peer
  run_ctest build -j "$JOBS" -L e2e -LE peer
fi
wait_background
stages+="  (left to wait for the background builds after the peer tests: $background_waited s)"$'\n'
if built build-tsan; then
  run_ctest build-tsan -j "$JOBS" -L threads
fi
if built build-fuzz; then
  run_ctest build-fuzz -j "$JOBS" -L fuzz
fi

elapsed=$(( $(date +%s) - START ))
echo
echo "stages:"
printf "%s" "$stages"
echo "test command: $((elapsed / 60)) min $((elapsed % 60)) s on $JOBS cores"
if [ -n "$failures" ]; then
  echo "failed:"
  printf "%s" "$failures"
fi
echo "tests: $passed passed, $failed failed"
exit $status
