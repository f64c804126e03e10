#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on a fresh
# Debian 12 machine. Safe to run again: apt-get skips what is installed.
set -euo pipefail

# One package a line; append what a new part of the build needs.
packages=(
  cmake
  ninja-build
  g++
  clang
  llvm-14
  pkg-config
  libwebp-dev
  webp
  libgtest-dev
  libbenchmark-dev
  g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64
  mingw-w64-tools
  wine64
  xvfb
  xauth
  dpkg-dev
  libstb-dev
  libclang-rt-14-dev
  file
  git
  ca-certificates
  python3
)

sudo_if_needed=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_if_needed=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_if_needed[@]}" apt-get update
"${sudo_if_needed[@]}" apt-get install -y "${packages[@]}"
