#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Runs apt-get as root, or through sudo for another user; without sudo it says
# what to do instead. Needs Debian 12 (bookworm) or later (CMake 3.25).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config mold
  clang
  qt6-base-dev libgl-dev
  portaudio19-dev libasound2-dev libsndfile1-dev
  libfftw3-dev libfftw3-bin liblapacke-dev libopenblas-dev
  jackd2 libjack-jackd2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  locales python3
  fonts-dejavu-core fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The commands that need root run as they are for root, else through sudo. A
# system installed with a root password has no sudo: the user is told what to
# run as root instead. sudo resets the environment, so the non-interactive
# setting goes through env on its far side, where apt-get and the packages'
# configuration scripts see it.
as_root=()
if [ "$(id -u)" -ne 0 ] && { [ ${#missing[@]} -gt 0 ] || ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps.sh: root is needed to install packages or generate a locale, and sudo is not installed." >&2
    echo "Run this script as root (su -c '$0'), or install sudo as root (apt-get install sudo)" >&2
    echo "and add $(id -un) to the sudo group (adduser $(id -un) sudo), then log in again." >&2
    exit 1
  fi
  as_root=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so that the tests of number reading and writing
# run under one; generated once.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    "${as_root[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen >/dev/null
fi
