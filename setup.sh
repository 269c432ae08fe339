#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and
# benchmark. Idempotent: installs only what is missing. Run as root, or as a
# user who may use sudo.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libmimalloc-dev libglm-dev libabsl-dev
  libcgal-dev
  libtbb-dev
  libssl-dev
  libluajit-5.1-dev
  libcjson-dev libjsoncpp-dev
  clang
  libclang-rt-14-dev
  zlib1g-dev libzstd-dev
  libstb-dev libjpeg62-turbo-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
