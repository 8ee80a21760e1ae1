# Shared by scripts/run, scripts/test and .ci/run.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"

# configure_and_build <build dir> <build type> [extra cmake args...]
configure_and_build() {
  local dir="$1" type="$2"
  shift 2
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" -j "$jobs"
}

# Clean clones in other folders still hit the compiler cache.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
