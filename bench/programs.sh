# Sourced by the lab benchmarks: sets $program and $camsim. Without --program, ardvix and
# camsim are built in Release into build-bench; a --camsim given alone is kept.
bench_programs() {
  if [ -z "$program" ]; then
    local build=$repo/build-bench
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DARDVIX_TESTS=OFF >/dev/null
    cmake --build "$build" -j2 --target ardvix camsim >/dev/null
    program=$build/src/app/ardvix
  fi
  camsim=${camsim:-$repo/build-bench/tools/camsim/camsim}
}
