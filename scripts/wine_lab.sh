#!/usr/bin/env bash
# The Windows program's lab test under Wine, in one command, from a clean checkout (root):
#
#   scripts/wine_lab.sh [LINUX_BUILD_DIR]
#
# Cross-builds build/win64 (scripts/windows_build.sh --with-wine --installer: installs
# MinGW-w64, Wine and NSIS when missing), builds the simulated camera (camsim) in the Linux build
# LINUX_BUILD_DIR (default build/test; configured when it does not exist), runs the window
# rows on the Win32 backend (tests/lab/wine_window_rows.py), then
# tests/lab/wine_window_lab.py: as root, as a normal user (--unprivileged), on a hostile site
# as a normal user (--hostile --unprivileged), with 1000
# devices as a normal user (--generate 1000 --unprivileged), the same at 10 % loss each way
# (--loss 0.1 --seed 1), on a mixed site (--mixed) and on a mixed site at 10 % loss as a
# normal user, then
# tests/lab/wine_layout_lab.py (the remembered window layout) and
# tests/lab/wine_installer_lab.py (the installer).
# Prints the time of each step. Exits 0 when every run passed, 77 when the machine cannot
# run the test (not root, no Xvfb), 1 otherwise.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${1:-$repo/build/test}
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the lab needs root for its network namespaces"
  exit 77
fi

started=$SECONDS
step_started=$SECONDS
step() { # prints the time of the step that ended
  echo "== $1: $((SECONDS - step_started)) s"
  step_started=$SECONDS
}

bash "$repo/scripts/windows_build.sh" --with-wine --installer || exit 1
step "cross-build (build/win64)"

failed=0
skipped=0
# The window rows every backend runs (tests/support/window_conformance.h), on the Win32
# backend with real input; they need no network namespace.
python3 "$repo/tests/lab/wine_window_rows.py" "$repo/build/win64"
status=$?
[ $status -eq 77 ] && skipped=1
[ $status -ne 0 ] && [ $status -ne 77 ] && failed=1
step "wine window rows (status $status)"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$linux_build" -DCMAKE_BUILD_TYPE=Debug -DARDVIX_WERROR=ON \
    "${launcher[@]}" >/dev/null || exit 1
fi
cmake --build "$linux_build" -j2 --target camsim >/dev/null || exit 1
step "camsim (Linux build)"

for options in "" "--unprivileged" "--hostile --unprivileged" "--generate 1000 --unprivileged" \
  "--generate 1000 --loss 0.1 --seed 1 --unprivileged" "--mixed" \
  "--mixed --loss 0.1 --seed 1 --unprivileged"; do
  # shellcheck disable=SC2086 # options are words
  python3 "$repo/tests/lab/wine_window_lab.py" "$repo/build/win64" \
    "$linux_build/tools/camsim/camsim" $options
  status=$?
  [ $status -eq 77 ] && skipped=1
  [ $status -ne 0 ] && [ $status -ne 77 ] && failed=1
  step "wine lab ${options:-(root)} (status $status)"
done
# The remembered window layout (size and column widths in the registry).
python3 "$repo/tests/lab/wine_layout_lab.py" "$repo/build/win64" "$linux_build/tools/camsim/camsim"
status=$?
[ $status -eq 77 ] && skipped=1
[ $status -ne 0 ] && [ $status -ne 77 ] && failed=1
step "wine layout lab (status $status)"
# The installer: silent install, the installed program, silent uninstall.
python3 "$repo/tests/lab/wine_installer_lab.py" "$repo/build/win64"
status=$?
[ $status -eq 77 ] && skipped=1
[ $status -ne 0 ] && [ $status -ne 77 ] && failed=1
step "wine installer lab (status $status)"

echo "== total: $((SECONDS - started)) s"
if [ $failed -ne 0 ]; then exit 1; fi
if [ $skipped -ne 0 ]; then exit 77; fi
exit 0
