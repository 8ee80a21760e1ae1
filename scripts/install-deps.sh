#!/usr/bin/env bash
# Installs everything the build, the tests and the application need on Debian 12.
# Idempotent: packages already present are left alone, the grammar is fetched once.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache git
  clang-14 libclang-rt-14-dev clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libsimdjson-dev
  xvfb xauth libgl1-mesa-dri
  # libraries
  libfmt-dev libyaml-dev libssl-dev zlib1g-dev libsodium-dev libcurl4-openssl-dev
  libre2-dev libpcre2-dev libarchive-dev libicu-dev libhowardhinnant-date-dev
  libsqlite3-dev libpsl-dev libtree-sitter-dev libargon2-dev
  libsdl2-dev libepoxy-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  librsvg2-dev libstb-dev libsecret-1-dev libx11-dev libglib2.0-dev
  fonts-inter fonts-jetbrains-mono
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm fetches the JavaScript grammar; some Node.js builds ship their own npm and
# conflict with Debian's package, so it is only added when the command is missing.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# tree-sitter-javascript grammar sources, read by the build from this cache folder.
grammar_version="0.23.1"
cache="${VELMOR_DEPS_CACHE:-$here/.deps}"
grammar_dir="$cache/tree-sitter-javascript-$grammar_version"
if [ ! -f "$grammar_dir/src/parser.c" ]; then
  echo "install-deps: fetching tree-sitter-javascript $grammar_version"
  mkdir -p "$cache"
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "tree-sitter-javascript@$grammar_version" >/dev/null)
  rm -rf "$grammar_dir"
  mkdir -p "$grammar_dir"
  tar -xzf "$tmp"/tree-sitter-javascript-*.tgz -C "$grammar_dir" --strip-components=1
  rm -rf "$tmp"
fi
echo "install-deps: done"
