#!/usr/bin/env bash
# Proves that a stock Debian 12 passes the README's test command, the way a new user meets it:
#   1. an empty Debian 12 root, made with `mmdebstrap --variant=apt bookworm` (with Debian's
#      ca-certificates, see below);
#   2. this repository cloned into it (what is committed on the current branch);
#   3. /proc, /sys and /dev bound in, and this machine's /etc/ssl/certs bound read-only, so
#      that the package registries are trusted as they are here;
#   4. ./scripts/test.sh run in it as root.
# Whatever happens, it unmounts what it bound and removes the root. Nothing of this
# machine's installs leaks in: the root's Node, compilers and browser are Debian's own.
#
# Needs root (or sudo), git and the network the package registries are on; takes a while
# (the root, the whole setup, three builds and every test). QV_JOBS caps the parallel jobs
# inside (default 6); QV_FRESH_ROOT makes the root in that (new) folder instead of a
# temporary one and keeps it. Prints the last lines of the run and exits with its status.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if ! command -v mmdebstrap >/dev/null; then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends mmdebstrap
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "fresh_root_test.sh: note: uncommitted changes are not in the clone" >&2
fi

jobs=${QV_JOBS:-6}
root=${QV_FRESH_ROOT:-}
keep=1
if [ -z "$root" ]; then
  root=$(mktemp -d /tmp/quorvane-fresh-root.XXXXXX)
  rmdir "$root"  # mmdebstrap makes it itself
  keep=0
fi
log=$(mktemp /tmp/quorvane-fresh-root-log.XXXXXX)

mounted=()
cleanup() {
  # Innermost first; a recursive bind comes off whole.
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    "${sudo_cmd[@]}" umount -R "${mounted[i]}" 2>/dev/null || "${sudo_cmd[@]}" umount -R -l "${mounted[i]}" || true
  done
  if [ "$keep" = 0 ] && [ -d "$root" ]; then
    # Only once nothing is mounted in it: never remove through a bind into this machine.
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
      echo "fresh_root_test.sh: $root still has mounts; left in place" >&2
    else
      "${sudo_cmd[@]}" rm -rf --one-file-system "$root"
    fi
  fi
}
trap cleanup EXIT
bind() {  # bind SOURCE TARGET [ro]
  "${sudo_cmd[@]}" mkdir -p "$2" || return
  "${sudo_cmd[@]}" mount --rbind "$1" "$2" || return
  mounted+=("$2")
  "${sudo_cmd[@]}" mount --make-rslave "$2" || return
  if [ "${3:-}" = ro ]; then "${sudo_cmd[@]}" mount -o remount,bind,ro "$2" || return; fi
}

prepare() {
  echo "== empty Debian 12 root in $root"
  # Debian's certificate package comes in with the root, before the read-only bind: its
  # set-up writes /etc/ssl/certs, which the bind would refuse (npm depends on it).
  "${sudo_cmd[@]}" mmdebstrap --variant=apt --include=ca-certificates bookworm "$root" || return
  echo "== clone of $(git rev-parse --short HEAD) ($(git rev-parse --abbrev-ref HEAD))"
  "${sudo_cmd[@]}" git clone --quiet --no-hardlinks "$repo" "$root/quorvane" || return
  "${sudo_cmd[@]}" git -C "$root/quorvane" checkout --quiet "$(git rev-parse HEAD)" || return
  bind /proc "$root/proc" || return
  bind /sys "$root/sys" || return
  bind /dev "$root/dev" || return
  bind /etc/ssl/certs "$root/etc/ssl/certs" ro || return
  # The root resolves names as this machine does.
  "${sudo_cmd[@]}" cp -L /etc/resolv.conf "$root/etc/resolv.conf"
}
status=0
prepare >"$log" 2>&1 || status=$?

if [ "$status" = 0 ]; then
  # A network that inspects TLS names its certificate authority for Node this way; the
  # bound certificates hold it, so Node inside is given the same file.
  extra_ca=()
  if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$root$NODE_EXTRA_CA_CERTS" ]; then
    extra_ca=("NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS")
  fi
  echo "== ./scripts/test.sh as root" >>"$log"
  "${sudo_cmd[@]}" chroot "$root" env -i "${extra_ca[@]}" HOME=/root LANG=C.UTF-8 QV_JOBS="$jobs" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    sh -c 'cd /quorvane && ./scripts/test.sh; s=$?; echo "node in the root: $(node --version) at $(command -v node)"; exit $s' >>"$log" 2>&1 || status=$?
fi

tail -n 25 "$log"
echo "fresh Debian 12 root: ./scripts/test.sh exited with status $status (full log: $log)"
exit "$status"
