#!/bin/bash
# Installs what building, running and testing need, and prepares the machine
# for the test rig. Idempotent; returns at once when all is there.
set -euo pipefail

PACKAGES=(
  cmake make ccache
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  googletest
  wine64 wine fonts-wine
  xserver-xorg-core xserver-xorg-video-dummy xauth
  xdotool x11-utils x11-xserver-utils x11-apps
  imagemagick fonts-liberation locales
  python3 util-linux coreutils procps passwd
)
RIG_USER=jatekok-rig

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '$2 == "installed" { sub(/:.*/, "", $1); print $1 }' || true)
missing=()
for package in "${PACKAGES[@]}"; do
  grep -qx "$package" <<<"$installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  [ "$(id -u)" = 0 ] || { echo "setup: needs root to install packages" >&2; exit 1; }
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes its locale from glibc's; without the compiled locale it falls
# back to en-US without a word.
if ! locale -a 2>/dev/null | grep -qix 'hu_HU\.utf-\?8'; then
  echo "setup: generating the hu_HU.UTF-8 locale"
  localedef -i hu_HU -f UTF-8 hu_HU.UTF-8
fi

# The tests of refused writes run Wine as this user: as root, Wine writes
# over read-only files.
if ! id -u "$RIG_USER" >/dev/null 2>&1; then
  echo "setup: creating the user $RIG_USER"
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$RIG_USER"
fi
