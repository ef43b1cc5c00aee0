# Sourced by the scripts: installs the Debian packages a step needs when they are missing.
# Usage: ensure_packages PACKAGE...

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/tmp/sv-apt.log 2>&1; then
    $sudo apt-get update -q >/dev/null 2>&1 || true
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/tmp/sv-apt.log 2>&1 || {
      cat /tmp/sv-apt.log
      echo "could not install: ${missing[*]}" >&2
      return 1
    }
  fi
}

# Packages of the native build, its tests, the benchmarks and the fuzzers; qxskin writes PNG with
# libspng (over zlib) and GIF with giflib, found through pkg-config and CMake; the winget manifests'
# checker reads YAML with PyYAML.
NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang
  libclang-rt-14-dev libspng-dev zlib1g-dev libgif-dev python3-yaml)
