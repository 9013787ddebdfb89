#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Each test program is
# built once:
#   build-asan/  every test program that needs no peer, and the program they
#                start, under AddressSanitizer + UndefinedBehaviorSanitizer
#                (clang: about half of gcc's compile time with the sanitizers)
#   build/       the program, the test programs that talk to real peers and
#                the end-to-end ones with the tools they start, and then the
#                benchmarks (built, not run), plain (gcc, as the program ships)
#   build-tsan/  every threaded test program (label "threads": engine, audio
#                layers, host, windows) under ThreadSanitizer, built alone
#   build-fuzz/  the libFuzzer targets, run for a bounded time as a whole
# A test program's files compile in batches, one translation unit each
# (tests/CMakeLists.txt: ZUVO_UNITY_TESTS), which reads the headers they share
# once a batch; the sanitizer and fuzz builds compile the libraries so too.
# The plain build's test programs come first; the peer tests follow, in two
# lanes of one test at a time, beside everything else: the sanitizer build
# and the unit tests a little below them, then, at the lowest priority, the
# benchmarks and the ThreadSanitizer and fuzz builds and their tests (their
# output in background.log, the peer tests' in peer.log and
# peer-ownnet.log).
# The test builds carry no debug information beyond the line tables the
# sanitizers' reports need: it is most of the compile time and no test reads it.
# Sized for a 2-core machine: `taskset -c 0,1 ./scripts/test.sh` from a fresh
# clone with an empty compiler cache (BENCHMARKS.md has the measured time).
# Ends with one line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/setup.sh || { echo "set-up failed"; exit 1; }

JOBS=$(nproc)
START=$(date +%s)
# Most unit tests wait on real time (audio paced by a clock, peers, timers)
# for much of their run, so a few more run at once than there are cores; the
# ThreadSanitizer and fuzz tests keep to the cores, the peer tests run in two
# lanes of one test at a time (three at a time in one lane, the JACK and
# sound-server tests disturbed each other): those in a network of their own
# (label "ownnet", see zuvo_gtest in cmake/Zuvo.cmake) beside the rest.
UNIT_JOBS=$(( JOBS < 4 ? JOBS * 2 : JOBS + 2 ))
# The libFuzzer targets share one time budget (seconds of wall time on JOBS
# cores), so more targets never lengthen the run; each gets 5 to 60 s.
FUZZ_BUDGET=${FUZZ_BUDGET:-150}
CONFIGURE=()
command -v ninja >/dev/null && CONFIGURE=(-G Ninja)
# Every build links with lld: half the CPU of the default linker on the test
# programs, which are many and large under the sanitizers.
CONFIGURE+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zuvo-ccache}
# The compiler's own list of headers keys the cache (ccache's depend mode):
# a miss then costs no second run of the preprocessor, about a tenth of a
# test file's compile, and each file is a miss on a fresh machine.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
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
background_pid=""
# An interrupted run takes the background work with it.
kill_tree() { # pid: the process and every process below it
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    kill_tree "$child"
  done
  kill "$1" 2>/dev/null
}
stop_background() {
  [ -z "$background_pid" ] || kill_tree "$background_pid"
  [ -z "${peer_pid:-}" ] || kill_tree "$peer_pid"
}
trap stop_background EXIT
trap 'exit 130' INT TERM

# stage WHAT COMMAND...: runs the command in a subshell of its own and notes
# its wall time and the CPU of everything it ran (the subshell's children:
# nothing that runs beside it is counted).
stage() {
  local what=$1; shift
  local began cpu_file rc
  began=$(date +%s)
  cpu_file=$(mktemp)
  ( "$@"; rc=$?; times >"$cpu_file"; exit $rc )
  rc=$?
  stages+="  $what: $(( $(date +%s) - began )) s ($(awk 'NR == 2 { split($1, u, "m"); split($2, s, "m");
      printf "%d s user, %d s system CPU", u[1] * 60 + u[2], s[1] * 60 + s[2] }' "$cpu_file"))"$'\n'
  rm -f "$cpu_file"
  return $rc
}

build_tree() { # dir, cmake options...  (BUILD_TARGET, when set, builds that target or list of targets only)
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" "${CONFIGURE[@]}" "$@" >"$ROOT/$dir.configure.log" 2>&1 \
    || { cat "$ROOT/$dir.configure.log"; echo "configure of $dir failed"; return 1; }
  # shellcheck disable=SC2086 # the target list splits into words
  cmake --build "$ROOT/$dir" -j "$JOBS" ${BUILD_TARGET:+--target $BUILD_TARGET} \
    || { echo "build of $dir failed"; return 1; }
}
build_rest() { # dir: builds the rest of a configured tree (its default targets)
  cmake --build "$ROOT/$1" -j "$JOBS" || { echo "build of $1 failed"; return 1; }
}
build() { # dir, cmake options...: builds the tree and leaves DIR.built when it is whole
  stage "build of $1" build_tree "$@" && touch "$ROOT/$1.built"
}

run_tests() { # log, dir, ctest options...: the tests of DIR, their output also in LOG.ctest.log
  local log=$1 dir=$2; shift 2
  # No retry: a test that fails once in a while hides a fault in the test or
  # in the code, and a retry would hide it too.
  (cd "$ROOT/$dir" && ctest --output-on-failure --no-tests=ignore "$@") 2>&1 | tee "$ROOT/$log.ctest.log"
}
run_ctest() { # log, dir, ctest options...
  stage "tests in $2 (${*:3})" run_tests "$@"
  tally "$1"
}
tally() { # log: adds the counts and the failed tests of LOG.ctest.log
  local name=$1 log="$ROOT/$1.ctest.log" line
  while read -r line; do
    local total fail
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    fail=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - fail))
    failed=$((failed + fail))
    [ "$fail" -eq 0 ] || status=1
  done < <(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$log")
  grep -q "Errors while running CTest" "$log" && status=1
  local names
  names=$(sed -n '/The following tests FAILED:/,/^$/p' "$log" \
            | grep -E '^[[:space:]]+[0-9]+ - ' | sed "s|^[[:space:]]*|  $name: |")
  [ -z "$names" ] || failures+="$names"$'\n'
}

fuzz_targets=$(find "$ROOT/tests/fuzz" -name 'fuzz_*.cpp' | wc -l)
fuzz_seconds=$(( FUZZ_BUDGET * JOBS / (fuzz_targets > 0 ? fuzz_targets : 1) ))
[ "$fuzz_seconds" -ge 5 ] || fuzz_seconds=5
[ "$fuzz_seconds" -le 60 ] || fuzz_seconds=60

# The plain build first, what the peer and end-to-end tests run (target
# test_programs: their test programs, the tools they start and the program):
# those tests take the longest in real time and mostly wait,
# so they start as early as they can and everything else runs beside them.
# The tests' own code at -O1 (the program's code keeps -O2, as it ships):
# test files compile in two thirds of the time at -O1.
PLAIN=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
  -DZUVO_TEST_CODE_FLAGS=-O1 -DZUVO_TEST_PROGRAMS=peer)
# The sanitizer and fuzz builds compile each library's files in batches too
# (one translation unit per batch of 8), which reads the headers they share
# (Qt's above all) once a batch: about a third of the CPU of file by file.
# The plain build compiles file by file, as the program ships and as a
# developer builds it.
BATCHES=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)

# The peer tests in their two lanes, each one test at a time: those in a
# network of their own (they reach no other test's peers and start no sound
# server) beside the rest; then the end-to-end ones. All at normal priority
# beside the rest of the run. Their stage lines go to peer.stages; the main
# shell counts their tests from their logs.
peer_tests() {
  stages=""
  local ownnet_pid
  (
    stages=""
    stage "tests in build (-L ownnet)" run_tests build-ownnet build -L ownnet
    printf "%s" "$stages" >"$ROOT/peer-ownnet.stages"
  ) >"$ROOT/peer-ownnet.log" 2>&1 &
  ownnet_pid=$!
  stage "tests in build (-L peer -LE ownnet)" run_tests build build -L peer -LE ownnet
  wait "$ownnet_pid"
  stages+=$(cat "$ROOT/peer-ownnet.stages" 2>/dev/null)$'\n'
  stage "tests in build (-j $JOBS -L e2e -LE peer)" run_tests build-e2e build -j "$JOBS" -L e2e -LE peer
  printf "%s" "$stages" >"$ROOT/peer.stages"
}

# What runs beside the unit tests at the lowest priority, and takes the cores
# they and the peer tests leave idle: the rest of the plain build (the
# benchmarks: it leaves build.built, without which the run fails), then the
# ThreadSanitizer and fuzz builds and their tests. Its stage lines go to
# background.stages.
background() {
  stages=""
  stage "build of build (the rest: benchmarks)" build_rest build && touch "$ROOT/build.built"
  # The whole tree is configured, but only the threaded test programs are
  # built. Each suite of their tests runs in one process, as under
  # AddressSanitizer (below).
  BUILD_TARGET=threads_tests build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DZUVO_SANITIZE=thread -DZUVO_BENCH=OFF -DZUVO_TEST_PER_SUITE=ON "${BATCHES[@]}" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DZUVO_ENGINE_ONLY=ON -DZUVO_TESTS=OFF -DZUVO_FUZZ=ON -DZUVO_FUZZ_SECONDS="$fuzz_seconds" "${BATCHES[@]}" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  [ ! -f "$ROOT/build-tsan.built" ] || stage "tests in build-tsan (-j $JOBS -L threads)" \
    run_tests build-tsan build-tsan -j "$JOBS" -L threads
  [ ! -f "$ROOT/build-fuzz.built" ] || stage "tests in build-fuzz (-j $JOBS -L fuzz)" \
    run_tests build-fuzz build-fuzz -j "$JOBS" -L fuzz
  printf "%s" "$stages" >"$ROOT/background.stages"
}

# A build that did not finish counts as a failed test.
built() { # dir [marker]: DIR.built, or DIR.MARKER, is there
  [ -f "$ROOT/$1.${2:-built}" ] && return 0
  echo "build of $1 failed (its output is above, or in background.log)"
  status=1; failed=$((failed + 1))
  return 1
}

mkdir -p "$ROOT"
rm -f "$ROOT"/build*.built "$ROOT/build.tested" "$ROOT/background.stages" "$ROOT/peer.stages" \
  "$ROOT/peer-ownnet.stages"
BUILD_TARGET=test_programs stage "build of build (what the tests run)" build_tree build "${PLAIN[@]}" \
  && touch "$ROOT/build.tested"
peer_pid=""
if built build tested; then
  (peer_tests >"$ROOT/peer.log" 2>&1) &
  peer_pid=$!
  (renice -n 19 -p "$BASHPID" >/dev/null; background >"$ROOT/background.log" 2>&1) &
  background_pid=$!
fi
# The sanitizer build and the unit tests a little below the peer tests, which
# wait on real peers and real time and must not miss their turn.
renice -n 5 -p $$ >/dev/null
asan_built=0
# Each suite of these tests runs in one process: a process under the
# sanitizers costs up to a second of CPU to start and to check for leaks at
# its end, more than most tests, and the tests of a suite share their
# fixture's design. CTest then counts suites here, not single tests.
build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DZUVO_SANITIZE=address -DZUVO_BENCH=OFF -DZUVO_TEST_PROGRAMS=unit -DZUVO_TEST_PER_SUITE=ON "${BATCHES[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  && asan_built=1
if [ "$asan_built" -eq 1 ]; then
  run_ctest build-asan build-asan -j "$UNIT_JOBS" -LE "peer|fuzz"
else
  status=1; failed=$((failed + 1))
fi
waited=$(date +%s)
if [ -n "$peer_pid" ]; then
  wait "$peer_pid"
  stages+=$(cat "$ROOT/peer.stages" 2>/dev/null)$'\n'
  for log in build build-ownnet build-e2e; do
    # Their output, once more: a failed peer test's report is read here.
    sed -n '/The following tests FAILED:/,$p; /\*\*\*Failed\|\*\*\*Exception\|\*\*\*Timeout/p' "$ROOT/$log.ctest.log"
    tally "$log"
  done
fi
if [ -n "$background_pid" ]; then
  wait "$background_pid"
  background_pid=""
  stages+=$(cat "$ROOT/background.stages" 2>/dev/null)$'\n'
  grep -E "^(FAILED: |build of .* failed)" "$ROOT/background.log" | head -n 20
  # The rest of the plain build (the benchmarks) must have built too.
  built build
  for dir in build-tsan build-fuzz; do
    if built "$dir"; then
      # Their output, once more at the end: the ThreadSanitizer's and the
      # fuzzers' reports of a failed test are read here.
      sed -n '/The following tests FAILED:/,$p; /\*\*\*Failed\|\*\*\*Exception\|\*\*\*Timeout/p' "$ROOT/$dir.ctest.log"
      tally "$dir"
    fi
  done
fi
stages+="  (left to wait for the peer and background work after the unit tests: $(( $(date +%s) - waited )) s)"$'\n'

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
