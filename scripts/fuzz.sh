#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a while:
#     scripts/fuzz.sh TARGET SECONDS [--update-corpus] [-- LIBFUZZER_OPTIONS...]
# Builds build-fuzz/ with clang (installing what is missing), fuzzes a working
# copy of fuzz/corpus/TARGET in build-fuzz/corpus/TARGET and prints libFuzzer's
# final figures. Crashes land in build-fuzz/crashes/. The checked-in corpus is
# only touched with --update-corpus, which merges in the new finds that add
# coverage.
set -euo pipefail
cd "$(dirname "$0")/.."

targets="serverlines formatting settings wirecharset socks5 commands"
usage() {
    echo "usage: $0 TARGET SECONDS [--update-corpus] [-- LIBFUZZER_OPTIONS...]" >&2
    echo "targets: $targets" >&2
    exit 2
}
[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
[[ " $targets " == *" $target "* ]] || usage
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
update=0
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
    --update-corpus) update=1 ;;
    --) shift; extra=("$@"); break ;;
    *) usage ;;
    esac
    shift
done

./scripts/install-deps.sh --fuzz
if [ ! -f build-fuzz/CMakeCache.txt ]; then
    echo "==> Configuring build-fuzz/ with clang"
    mkdir -p build-fuzz
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
        >build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log >&2; echo "error: configure failed" >&2; exit 1; }
fi
echo "==> Building fuzz_$target"
cmake --build build-fuzz --target "fuzz_$target"

work=build-fuzz/corpus/$target
mkdir -p "$work" build-fuzz/crashes build-fuzz/logs
cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
dict=()
[ -f fuzz/dict/"$target".dict ] && dict=(-dict=fuzz/dict/"$target".dict)
log=build-fuzz/logs/$target.log

export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "==> Fuzzing $target for $seconds s (log: $log)"
# Qt keeps caches from one input to the next, so libFuzzer's leak check
# after every input would cost most of the time; the corpus replay in
# ./test runs under LeakSanitizer instead.
set +e
./build-fuzz/fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 -detect_leaks=0 \
    -artifact_prefix=build-fuzz/crashes/"$target"- "${dict[@]}" "${extra[@]}" "$work" 2>&1 | tee "$log" |
    grep -E '^#[0-9]+.*pulse|==[0-9]+==.*ERROR|rule broken'
status=${PIPESTATUS[0]}
set -e

echo "==> $target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
if [ "$status" -ne 0 ]; then
    echo "fuzz_$target stopped with status $status; reproducer(s) in build-fuzz/crashes/:" >&2
    ls -1 build-fuzz/crashes/"$target"-* 2>/dev/null >&2 || true
    exit "$status"
fi
if [ "$update" -eq 1 ]; then
    echo "==> Merging new finds into fuzz/corpus/$target"
    ./build-fuzz/fuzz_"$target" -merge=1 -detect_leaks=0 fuzz/corpus/"$target" "$work" 2>&1 | tail -n 2
fi
