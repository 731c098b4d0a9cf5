#!/usr/bin/env bash
# The Windows program's lab test under Wine, in one command, from a clean checkout (root):
#
#   scripts/wine_lab.sh [LINUX_BUILD_DIR]
#
# Cross-builds build/win64 (scripts/windows_build.sh --with-wine --installer: installs
# MinGW-w64, Wine and NSIS when missing), builds the simulated camera (camsim) in the Linux
# build LINUX_BUILD_DIR (default build/test; configured when it does not exist), then runs the
# Wine labs side by side (ctest -L wine in that build; tests/lab/CMakeLists.txt lists them):
# the window rows on the Win32 backend (tests/lab/wine_window_rows.py);
# tests/lab/wine_window_lab.py as root, as a normal user (--unprivileged), on a hostile site
# as a normal user (--hostile --unprivileged), with 1000 devices as a normal user
# (--generate 1000 --unprivileged), the same at 10 % loss each way (--loss 0.1 --seed 1), on
# a mixed site (--mixed) and on a mixed site at 10 % loss as a normal user;
# tests/lab/wine_layout_lab.py (the remembered window layout) and
# tests/lab/wine_installer_lab.py (the installer).
# Prints the time of each step and of each run. ARDVIX_WINE_JOBS: ctest's jobs (default 4;
# a run counts as two, a thousand-device run as four). Exits 0 when every run passed, 77
# when the machine cannot run the test (not root, no Xvfb), 1 otherwise.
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

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$linux_build" -DCMAKE_BUILD_TYPE=Debug -DARDVIX_WERROR=ON \
    "${launcher[@]}" >/dev/null || exit 1
fi
cmake --build "$linux_build" -j2 --target camsim >/dev/null || exit 1
step "camsim (Linux build)"

# The runs (ctest label wine), side by side: each sleeps through the devices' and the
# window's pauses in a Wine prefix, an X display and namespaces of its own, but Wine itself
# keeps a processor busy while it starts and draws: two at once, the thousand-device runs alone
# (tests/lab/CMakeLists.txt). A run that cannot run on this machine (77) is reported as skipped.
wine_jobs=${ARDVIX_WINE_JOBS:-4}
log=$(mktemp)
(cd "$linux_build" && ctest -L wine --output-on-failure --timeout 1200 -j"$wine_jobs") | tee "$log"
status=${PIPESTATUS[0]}
step "wine runs (status $status)"
echo "== total: $((SECONDS - started)) s"
if [ "$status" -ne 0 ]; then rm -f "$log"; exit 1; fi
if grep -q "Not Run\|Skipped" "$log"; then rm -f "$log"; exit 77; fi
rm -f "$log"
exit 0
