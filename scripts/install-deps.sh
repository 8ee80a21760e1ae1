#!/usr/bin/env bash
# Installs everything the build, the tests and the application need on Debian 12.
# Idempotent: packages already present are left alone, the npm sources are fetched once.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache git
  clang-14 libclang-rt-14-dev clang-format
  # links the release program in start-up order (lld 14 lacks packed relocations glibc takes)
  lld-16
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libsimdjson-dev
  xvfb xauth libgl1-mesa-dri libxtst-dev
  # the window tests that need a window manager start this one on a display of their own
  openbox
  # the curl paste tests compare with the curl program
  curl
  # libraries
  libfmt-dev libyaml-dev libssl-dev zlib1g-dev libbrotli-dev libsodium-dev libcurl4-openssl-dev
  libre2-dev libpcre2-dev libarchive-dev libicu-dev libhowardhinnant-date-dev
  libsqlite3-dev libpsl-dev libargon2-dev libmimalloc-dev
  libsdl2-dev libepoxy-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  librsvg2-dev libstb-dev libwebp-dev libsecret-1-dev libx11-dev libglib2.0-dev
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

# Sources the build compiles from this cache folder: the tree-sitter runtime
# (vendored in the npm package of its Node binding) and the JavaScript grammar.
cache="${VELMOR_DEPS_CACHE:-$here/.deps}"

# Unpacks npm package $1 at version $2 into $cache/$1-$2 unless $3 is there.
fetch_npm() {
  local name="$1" version="$2" marker="$3"
  local dir="$cache/$name-$version"
  if [ -f "$dir/$marker" ]; then
    return
  fi
  echo "install-deps: fetching $name $version"
  mkdir -p "$cache"
  local tmp
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "$name@$version" >/dev/null)
  rm -rf "$dir"
  mkdir -p "$dir"
  tar -xzf "$tmp"/"$name"-*.tgz -C "$dir" --strip-components=1
  rm -rf "$tmp"
}

fetch_npm tree-sitter 0.25.1 vendor/tree-sitter/lib/src/lib.c
fetch_npm tree-sitter-javascript 0.23.1 src/parser.c
echo "install-deps: done"
