#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent and quiet: packages already present are skipped, so running it
# twice costs one dpkg query.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev   # JSON: scenes, templates, configuration tables, saved values
  libfmt-dev           # formatting of numbered "{0}" placeholders and numbers
  libsqlite3-dev       # the engine's persistent key-value store
  libglm-dev           # vector, quaternion and matrix math
  libssl-dev           # MD5 digest
  tzdata               # time zones (TZif files under /usr/share/zoneinfo)
  libgtest-dev libgmock-dev  # unit tests (CTest runs them)
  libbenchmark-dev     # benchmarks in bench/
  libspdlog-dev        # only in the run-log benchmark, as the reference logger
  clang-14 libclang-rt-14-dev  # the second compiler of CI, and libFuzzer + sanitizer runtimes for fuzz/
  libsdl2-dev          # window, 2D renderer (software surface for headless capture), input
  libsdl2-ttf-dev      # text: glyph rasterising and measuring
  libsdl2-image-dev    # loading PNG textures and writing captured frames
  libsdl2-mixer-dev    # sound effects and music
  fonts-wqy-microhei   # the CJK font the text renderer uses for Chinese and English
  xvfb                 # virtual display for the window test (xvfb-run)
  python3-pil          # the placeholder art generator (content/tools/gen_placeholders.py)
  libcurl4-openssl-dev # HTTP client (HTTPS verified) of the asset system's remote-settings road
  libcpp-httplib-dev   # tests only: a loopback HTTP(S) server the network tests start themselves
  libbox2d-dev         # the engine's 2D rigid-body physics and collider queries (engine/physics2d)
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
