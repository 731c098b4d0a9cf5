#!/usr/bin/env bash
# A simulated camera segment built from network namespaces, for lab tests and demos.
#
#   lab.sh up <name> [options]   build the segment and start camsim in it
#   lab.sh down <name>           stop camsim and remove the namespaces (safe to repeat)
#   lab.sh exec <name> <cmd...>  run a command in the PC namespace
#   lab.sh exec-in <name> <role> <cmd...>   run a command in namespace <name>-<role>
#   lab.sh status <name>
#
# Namespaces: <name>-sw holds the bridge br0 that joins the others; <name>-pc the PC
# (10.77.0.1/16 by default, no default route, like a field laptop); <name>-cams camsim and
# every device address (each as /32, with a route to the segment); optionally <name>-host,
# an address that answers ping, and <name>-mute, an address that ignores ICMP echo. Both
# have a default route on their link, so they reach the PC whatever subnets the addresses
# are in (a host of another subnet on the cameras' segment). Optionally <name>-office: a
# second link of the PC (office0, 192.168.50.1/24) to a namespace of its own (eth0,
# 192.168.50.2/24), as a laptop's office LAN beside the cameras' switch. The PC namespace allows the
# unprivileged ICMP datagram socket to every group (net.ipv4.ping_group_range
# "0 2147483647", Debian's default; a new namespace starts with "1 0", which allows none).
# Nothing is done in the host's own namespace: every link is created inside a namespace.
#
# Options of up:
#   --devices FILE      device file (default tools/camsim/demo-devices.txt)
#   --generate N        add N generated devices (camsim --generate), with --base CIDR
#   --base CIDR         block for generated devices and the cams route (default 10.77.0.0/16)
#   --pc-addr CIDR      the PC's address (default 10.77.0.1/16)
#   --host-addr CIDR    add <name>-host with this address; it answers ping
#   --mute-addr CIDR    add <name>-mute with this address; it ignores ICMP echo
#                       (either may be in another subnet than the PC's, e.g. 10.99.0.50/24)
#   --default-route     give the PC a default route through its interface
#   --office            add the PC's second link and <name>-office behind it
#   --move-address      every device moves its address on "ipaddrset"
#   --loss SHARE        every device without its own loss= drops this share (0 to 1) of
#                       the datagrams it hears and, independently, of those it sends
#   --seed N            which datagrams the lossy devices drop (camsim --seed; default 1)
#   --max-seconds N     camsim stops by itself after N seconds (default 3600)
#   --generate-onvif N  add N generated ONVIF-only devices (camsim --generate-onvif)
#   --generate-both N   add N generated devices answering both protocols
#   --onvif-links MODE  how each ONVIF device (device file or generated) gets a MAC of its
#                       own: "macvlan" puts its address on a macvlan link with its MAC in
#                       <name>-cams (the PC learns it by ARP, as on a real segment);
#                       "neigh" keeps the address on eth0 and gives the PC a permanent
#                       neighbour entry with the device's MAC instead (for large segments:
#                       permanent entries are never garbage-collected, and the segment needs
#                       no link per device). Default: macvlan up to 64 ONVIF devices.
#   --camsim PATH       the camsim program (default $CAMSIM or the build directories)
#   --no-camsim         build the segment only
#
# State (PIDs, log, namespaces) lives in ${ARDVIX_LAB_STATE:-/run/ardvix-lab}/<name>;
# the traffic log is <state>/camsim.log.
#
# With ARDVIX_LAB_OWNER=<pid> the lab belongs to that process (the test or script that takes
# it down): up records it and what it builds (scripts/lab_record.sh), and when the owner is
# gone without taking the lab down (killed), the next lab to start removes it. Without it
# the lab stays until lab.sh down. Every up first removes what labs of gone owners left.
set -Eeuo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
state_root=${ARDVIX_LAB_STATE:-/run/ardvix-lab}
# shellcheck source=scripts/lab_record.sh
source "$repo/scripts/lab_record.sh"

die() {
  echo "lab.sh: $*" >&2
  exit 1
}

# Dies before anything is built: the record just opened goes too.
refuse() {
  lab_record_close
  die "$@"
}

check_name() {
  [[ $1 =~ ^[a-z0-9]{1,12}$ ]] || die "name must be 1 to 12 lower-case letters or digits: '$1'"
}

roles=(pc cams host mute office sw)

namespace_exists() { [ -e "/run/netns/$1" ]; }

down() {
  local name=$1 dir=$state_root/$1 pid
  if [ -f "$dir/camsim.pid" ]; then
    pid=$(cat "$dir/camsim.pid")
    # Only the process we started: the PID must still be a camsim.
    if [[ $pid =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = camsim ]; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 30); do
        [ -e "/proc/$pid" ] || break
        sleep 0.1
      done
      if [ -e "/proc/$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    rm -f "$dir/camsim.pid"
  fi
  for role in "${roles[@]}"; do
    if namespace_exists "$name-$role"; then ip netns del "$name-$role" 2>/dev/null || true; fi
  done
  rm -rf "$dir"
  lab_record_forget "lab-$name"
}

find_camsim() {
  if [ -n "${CAMSIM:-}" ]; then
    echo "$CAMSIM"
    return
  fi
  local candidate
  for candidate in "$repo"/build-camsim/tools/camsim/camsim "$repo"/build*/tools/camsim/camsim; do
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return
    fi
  done
  die "camsim not found; build it or pass --camsim PATH"
}

# Joins namespace <name>-<role> to the bridge and gives eth0 an address (may be empty).
attach() {
  local name=$1 role=$2 address=$3 ns=$1-$2
  ip netns add "$ns"
  lab_record_add netns "$ns"
  ip -n "$ns" link set lo up
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 >/dev/null 2>&1 || true
  ip -n "$name-sw" link add "p-$role" type veth peer name eth0 netns "$ns"
  ip -n "$name-sw" link set "p-$role" master br0 up
  ip -n "$ns" link set eth0 up
  if [ -n "$address" ]; then ip -n "$ns" addr add "$address" dev eth0; fi
}

# Waits until every link of the segment is operational. A link set up is activated by the
# kernel's link watcher, which may run a second or more later when many links change at
# once (labs built side by side); until then the link drops what is sent on it.
wait_links_up() {
  local name=$1 role ns
  for _ in $(seq 100); do
    local down=0
    for role in "${roles[@]}"; do
      ns=$name-$role
      namespace_exists "$ns" || continue
      # Every link but loopback (whose state reads UNKNOWN) must say "state UP".
      if ip -n "$ns" -o link show | grep -v ' lo:' | grep -qv 'state UP'; then down=1; fi
    done
    [ "$down" = 0 ] && return 0
    sleep 0.05
  done
  echo "lab.sh: the segment's links did not come up" >&2
  return 1
}

up() {
  local name=$1
  shift
  local devices=$repo/tools/camsim/demo-devices.txt generate=0 base=10.77.0.0/16
  local pc_addr=10.77.0.1/16 host_addr="" mute_addr="" default_route=0 move=0
  local max_seconds=3600 camsim="" run_camsim=1 loss="" seed="" office=0
  local generate_onvif=0 generate_both=0 onvif_links=""
  while [ $# -gt 0 ]; do
    case $1 in
      --devices) devices=$2; shift 2 ;;
      --generate) generate=$2; shift 2 ;;
      --generate-onvif) generate_onvif=$2; shift 2 ;;
      --generate-both) generate_both=$2; shift 2 ;;
      --onvif-links) onvif_links=$2; shift 2 ;;
      --base) base=$2; shift 2 ;;
      --pc-addr) pc_addr=$2; shift 2 ;;
      --host-addr) host_addr=$2; shift 2 ;;
      --mute-addr) mute_addr=$2; shift 2 ;;
      --default-route) default_route=1; shift ;;
      --office) office=1; shift ;;
      --move-address) move=1; shift ;;
      --loss) loss=$2; shift 2 ;;
      --seed) seed=$2; shift 2 ;;
      --max-seconds) max_seconds=$2; shift 2 ;;
      --camsim) camsim=$2; shift 2 ;;
      --no-camsim) run_camsim=0; shift ;;
      *) die "unknown option '$1'" ;;
    esac
  done
  local dir=$state_root/$name
  if [ -n "${ARDVIX_LAB_OWNER:-}" ]; then
    [[ $ARDVIX_LAB_OWNER =~ ^[0-9]+$ ]] || die "ARDVIX_LAB_OWNER must be a PID"
    local opened=0
    lab_record_open "lab-$name" "$ARDVIX_LAB_OWNER" || opened=$?
    [ "$opened" != 3 ] || die "lab '$name' is up already; run: lab.sh down $name"
    [ "$opened" = 0 ] || die "cannot record the lab in $lab_record_registry"
  else
    lab_record_reap || echo "lab.sh: could not remove what killed labs left behind" >&2
  fi
  if [ -e "$dir" ]; then refuse "lab '$name' is up already; run: lab.sh down $name"; fi
  for role in "${roles[@]}"; do
    if namespace_exists "$name-$role"; then refuse "namespace $name-$role exists already"; fi
  done

  # From here on a failure, or an interruption, takes down whatever was built.
  trap 'echo "lab.sh: up failed; tearing down" >&2; down "$name"' ERR
  trap 'down "$name"; exit 130' INT TERM
  lab_record_add dir "$dir"
  mkdir -p "$dir"

  local camsim_args=()
  if [ "$run_camsim" = 1 ]; then
    [ -n "$camsim" ] || camsim=$(find_camsim)
    if [ -n "$devices" ]; then camsim_args+=(--devices "$devices"); fi
    if [ "$generate" != 0 ]; then camsim_args+=(--generate "$generate" --base "$base"); fi
    if [ "$generate_onvif" != 0 ]; then camsim_args+=(--generate-onvif "$generate_onvif"); fi
    if [ "$generate_both" != 0 ]; then camsim_args+=(--generate-both "$generate_both"); fi
    if [ "$generate_onvif$generate_both" != 00 ]; then camsim_args+=(--base "$base"); fi
    if [ "$move" = 1 ]; then camsim_args+=(--move-address); fi
    if [ -n "$loss" ]; then camsim_args+=(--loss "$loss"); fi
    if [ -n "$seed" ]; then camsim_args+=(--seed "$seed"); fi
    # Checks the device file before anything is built.
    "$camsim" "${camsim_args[@]}" --print-addresses >"$dir/addresses"
    "$camsim" "${camsim_args[@]}" --print-onvif >"$dir/onvif"
    local onvif_count
    onvif_count=$(wc -l <"$dir/onvif")
    if [ -z "$onvif_links" ]; then
      if [ "$onvif_count" -le 64 ]; then onvif_links=macvlan; else onvif_links=neigh; fi
    fi
    [[ $onvif_links =~ ^(macvlan|neigh)$ ]] || die "--onvif-links takes macvlan or neigh"
  fi

  ip netns add "$name-sw"
  lab_record_add netns "$name-sw"
  ip -n "$name-sw" link set lo up
  ip -n "$name-sw" link add br0 type bridge
  ip -n "$name-sw" link set br0 up
  attach "$name" pc "$pc_addr"
  ip netns exec "$name-pc" sysctl -qw net.ipv4.ping_group_range="0 2147483647"
  if [ "$default_route" = 1 ]; then ip -n "$name-pc" route add default dev eth0; fi
  attach "$name" cams ""
  ip -n "$name-cams" route add "$base" dev eth0
  if [ -n "$host_addr" ]; then
    attach "$name" host "$host_addr"
    ip -n "$name-host" route add default dev eth0
  fi
  if [ -n "$mute_addr" ]; then
    attach "$name" mute "$mute_addr"
    ip -n "$name-mute" route add default dev eth0
    ip netns exec "$name-mute" sysctl -qw net.ipv4.icmp_echo_ignore_all=1
  fi
  if [ "$office" = 1 ]; then
    # Not on the bridge: a link of the PC's own to another network.
    ip netns add "$name-office"
    lab_record_add netns "$name-office"
    ip -n "$name-office" link set lo up
    ip netns exec "$name-office" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 >/dev/null 2>&1 || true
    ip -n "$name-pc" link add office0 type veth peer name eth0 netns "$name-office"
    ip -n "$name-pc" addr add 192.168.50.1/24 dev office0
    ip -n "$name-office" addr add 192.168.50.2/24 dev eth0
    ip -n "$name-pc" link set office0 up
    ip -n "$name-office" link set eth0 up
  fi

  wait_links_up "$name"

  if [ "$run_camsim" = 1 ]; then
    if [ "$onvif_links" = macvlan ] && [ -s "$dir/onvif" ]; then
      # Each ONVIF device answers from a link with its own MAC. Only the link that holds an
      # address answers ARP for it, and ARP requests name the sending link's own address,
      # so the PC learns each device's MAC as it would on a real segment.
      ip netns exec "$name-cams" sysctl -qw net.ipv4.conf.all.arp_ignore=1
      ip netns exec "$name-cams" sysctl -qw net.ipv4.conf.all.arp_announce=2
      ip netns exec "$name-cams" sysctl -qw net.ipv4.conf.all.rp_filter=0
      ip netns exec "$name-cams" sysctl -qw net.ipv4.conf.default.rp_filter=0
      awk '{ print $1 "/32" }' "$dir/onvif" | grep -vxF -f - "$dir/addresses" >"$dir/eth0-addresses" || true
      awk '{ n = "o" NR; print "link add link eth0 name " n " type macvlan mode bridge";
             print "link set " n " address " $2 " up"; print "addr add " $1 "/32 dev " n }' \
        "$dir/onvif" | ip -n "$name-cams" -batch -
      wait_links_up "$name"
    else
      cp "$dir/addresses" "$dir/eth0-addresses"
      if [ -s "$dir/onvif" ]; then
        awk '{ print "neigh replace " $1 " lladdr " $2 " nud permanent dev eth0" }' "$dir/onvif" |
          ip -n "$name-pc" -batch -
      fi
    fi
    if [ -s "$dir/eth0-addresses" ]; then
      sed 's|^\(.*\)$|addr add \1 dev eth0|' "$dir/eth0-addresses" | ip -n "$name-cams" -batch -
    fi
    if [ -s "$dir/onvif" ]; then camsim_args+=(--interface eth0); fi
    : >"$dir/camsim.log"
    # ip netns exec execs the program itself, so $! is camsim's own PID.
    ip netns exec "$name-cams" "$camsim" "${camsim_args[@]}" --log "$dir/camsim.log" \
      --max-seconds "$max_seconds" >"$dir/camsim.out" 2>&1 &
    echo $! >"$dir/camsim.pid"
    lab_record_process $!
    local ready=0
    for _ in $(seq 50); do
      if grep -q ' note listening ' "$dir/camsim.log"; then
        ready=1
        break
      fi
      [ -e "/proc/$(cat "$dir/camsim.pid")" ] || break
      sleep 0.1
    done
    if [ "$ready" != 1 ]; then
      cat "$dir/camsim.out" >&2 || true
      false  # runs the ERR trap
    fi
  fi
  trap - ERR INT TERM
  echo "lab '$name' is up: PC $pc_addr in $name-pc; devices in $name-cams; log $dir/camsim.log"
}

status() {
  local name=$1 dir=$state_root/$1
  for role in "${roles[@]}"; do
    if namespace_exists "$name-$role"; then echo "namespace $name-$role"; fi
  done
  if [ -f "$dir/camsim.pid" ]; then echo "camsim pid $(cat "$dir/camsim.pid")"; fi
  return 0
}

[ $# -ge 2 ] || die "usage: lab.sh up|down|exec|exec-in|status <name> ..."
command=$1
name=$2
shift 2
check_name "$name"
case $command in
  up)
    [ "$(id -u)" -eq 0 ] || die "needs root (network namespaces)"
    up "$name" "$@"
    ;;
  down) down "$name" ;;
  exec) exec ip netns exec "$name-pc" "$@" ;;
  exec-in)
    [ $# -ge 1 ] || die "exec-in needs a role"
    role=$1
    shift
    exec ip netns exec "$name-$role" "$@"
    ;;
  status) status "$name" ;;
  *) die "unknown command '$command'" ;;
esac
