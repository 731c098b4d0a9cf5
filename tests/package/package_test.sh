#!/usr/bin/env bash
# The Debian package as a desktop installs it: builds it with CPack from a configured build
# folder, checks it with lintian (errors fail, warnings are listed), unpacks it into a
# scratch root and finds every file where the desktop looks for it, validates the desktop
# entry and the metainfo as installed, and runs the installed program's --version.
#   package_test.sh <build folder>
# Exits 77 (skipped) when the packaging tools are missing (scripts/setup.sh installs them).
set -euo pipefail

build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh)" >&2
    exit 77
  fi
done

scratch=$(mktemp -d /tmp/ardvix-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The package of what this build folder built.
(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'ardvix_*.deb' | head -n 1)
[ -n "$deb" ] || fail "no ardvix_*.deb in $scratch/out"
echo "package: $(basename "$deb")"

# Control fields: dependencies come from the binary (shlibdeps) plus the ones named.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libc6 fonts-nanum fonts-dejavu-core iputils-ping libcap2-bin; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed"
done
[ "$(dpkg-deb -f "$deb" Section)" = net ] || fail "Section is not net"

# lintian: an error fails the test; warnings are shown for the record.
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1) || {
  echo "$lintian_out" >&2
  fail "lintian reported errors"
}
echo "lintian: ${lintian_out:-no tags}"

# Unpacked where a desktop looks.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
id=org.ardvix.Ardvix
expected=(
  usr/bin/ardvix
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man1/ardvix.1.gz
  usr/share/doc/ardvix/copyright
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
[ -x "$root/usr/bin/ardvix" ] || fail "usr/bin/ardvix is not executable"

desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=ardvix' "$desktop" || fail "the desktop entry does not start ardvix"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -q '^Categories=Network;' "$desktop" || fail "the desktop entry is not in Network"
grep -q '^Name\[ko\]=' "$desktop" || fail "the desktop entry has no Korean name"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate"
gzip -dc "$root/usr/share/man/man1/ardvix.1.gz" | grep -q '^\.TH ARDVIX 1' ||
  fail "the man page is not a manual page"

# The installed program answers without a window (no display here).
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ardvix" --version) ||
  fail "the installed ardvix --version failed"
[ "$version" = "ardvix $(dpkg-deb -f "$deb" Version)" ] ||
  fail "--version said '$version', the package is $(dpkg-deb -f "$deb" Version)"
echo "installed program: $version"

# The post-install step, run on the unpacked program: it gives the capability and no other.
dpkg-deb -e "$deb" "$scratch/control"
[ -x "$scratch/control/postinst" ] || fail "the package has no post-install step"
sed "s|/usr/bin/ardvix|$root/usr/bin/ardvix|g" "$scratch/control/postinst" >"$scratch/postinst"
if [ "$(id -u)" -eq 0 ]; then
  sh "$scratch/postinst" configure || fail "the post-install step failed"
  caps=$(getcap "$root/usr/bin/ardvix")
  [[ $caps == *"cap_net_raw=ep" ]] || fail "the program file carries '$caps', not cap_net_raw=ep"
  echo "capabilities: $caps"
  here=$(cd "$(dirname "$0")/.." && pwd)
  status=0
  /usr/bin/python3 "$here/lab/window_package_lab.py" "$root/usr/bin/ardvix" \
    "$build/tools/camsim/camsim" || status=$?
  case $status in
    0) ;;
    77) echo "the lab part was skipped (see above)" ;;
    *) fail "the installed program did not re-address the camera as a normal user" ;;
  esac
else
  echo "not root: the post-install step and the lab part are left out"
fi
echo "PASS"
