#!/usr/bin/env bash
# Proves that a new Debian 12 machine can run the README's test command: builds a minimal
# Debian 12 root with mmdebstrap, copies the working tree into it (tracked and new files,
# no build output) and runs ./scripts/test.sh there as root, the way a fresh clone would.
# Nothing of this machine's installs leaks in: the root starts from Debian's essential set.
#
# Needs root (or sudo) and the network the package registries are on; takes a while (the
# root, the whole setup, three builds and every test). QV_JOBS caps the parallel jobs
# inside (default 6); QV_FRESH_ROOT keeps the root in that folder instead of a temporary one.
# Prints the last lines of the run and exits with its status.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if ! command -v mmdebstrap >/dev/null; then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends mmdebstrap
fi

jobs=${QV_JOBS:-6}
root=${QV_FRESH_ROOT:-}
keep=1
if [ -z "$root" ]; then
  root=$(mktemp -d /tmp/quorvane-fresh-root.XXXXXX)
  rmdir "$root"  # mmdebstrap wants to make it itself
  keep=0
fi
log=$(mktemp /tmp/quorvane-fresh-root-log.XXXXXX)
tree=$(mktemp /tmp/quorvane-fresh-tree.XXXXXX.tar)
cleanup() {
  rm -f "$tree"
  if [ "$keep" = 0 ]; then "${sudo_cmd[@]}" rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

# What a clone plus the uncommitted work would hold.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf "$tree"

# A network that inspects TLS names its certificate authority for Node this way; the root
# sits on the same network, so npm inside gets the same file.
extra_ca_hook=(--customize-hook=true)
extra_ca_env=""
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$NODE_EXTRA_CA_CERTS" ]; then
  extra_ca_hook=(--customize-hook="cp '$NODE_EXTRA_CA_CERTS' \"\$1/etc/quorvane-network-ca.pem\"")
  extra_ca_env="NODE_EXTRA_CA_CERTS=/etc/quorvane-network-ca.pem"
fi

# The test command runs in a hook, while mmdebstrap has /proc, /sys and /dev mounted in
# the root; a failing command fails mmdebstrap.
status=0
"${sudo_cmd[@]}" mmdebstrap --variant=minbase --mode=root \
  --customize-hook="mkdir -p \"\$1/quorvane\" && tar -C \"\$1/quorvane\" -xf '$tree'" \
  "${extra_ca_hook[@]}" \
  --customize-hook="chroot \"\$1\" env -i $extra_ca_env HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 QV_JOBS=$jobs sh -c 'cd /quorvane && ./scripts/test.sh'" \
  bookworm "$root" http://deb.debian.org/debian >"$log" 2>&1 || status=$?

tail -n 25 "$log"
echo "fresh Debian 12 root: ./scripts/test.sh exited with status $status (full log: $log)"
exit "$status"
