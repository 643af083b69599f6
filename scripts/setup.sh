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
  clang libclang-rt-14-dev zlib1g-dev
  lame mpg123  # the MP3 fixtures are made with lame, bench_audio compares with mpg123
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

# The shipped program is 32-bit and this kernel runs no 32-bit code: 32-bit
# Wine runs under user-mode emulation (qemu-i386 through binfmt_misc). The
# emulator is registered before the i386 packages go in, since their install
# scripts run i386 code. The preloader saves ~50 s of emulated start-up per
# process; without libxrandr2:i386 a display mode change fails.
I386_PACKAGES=(
  wine32:i386 wine32-preloader:i386
  libxrandr2:i386 libxrender1:i386 libxinerama1:i386 libxcursor1:i386
  libxi6:i386 libxcomposite1:i386 libxfixes3:i386 libxxf86vm1:i386
)
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  [ "$(id -u)" = 0 ] || { echo "setup: needs root to set up 32-bit Wine" >&2; exit 1; }
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg-query -W -f='${db:Status-Status}' qemu-user-static 2>/dev/null | grep -qx installed; then
    echo "setup: installing qemu-user-static"
    apt-get install -y -q --no-install-recommends qemu-user-static ||
      { apt-get update -q && apt-get install -y -q --no-install-recommends qemu-user-static; }
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    echo "setup: registering qemu-i386 for i386 programs"
    [ -e /proc/sys/fs/binfmt_misc/register ] || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    mkdir -p /usr/libexec/qemu-binfmt
    ln -sf ../../bin/qemu-i386-static /usr/libexec/qemu-binfmt/i386-binfmt-P
    printf '%s\n' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/libexec/qemu-binfmt/i386-binfmt-P:OPF' \
      >/proc/sys/fs/binfmt_misc/register
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt-get update -q
  fi
  echo "setup: installing ${I386_PACKAGES[*]}"
  apt-get install -y -q --no-install-recommends "${I386_PACKAGES[@]}" ||
    { apt-get update -q && apt-get install -y -q --no-install-recommends "${I386_PACKAGES[@]}"; }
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
