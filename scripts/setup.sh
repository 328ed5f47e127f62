#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev python3 binutils pkg-config
          libgdal-dev gdal-bin libproj-dev nlohmann-json3-dev libcli11-dev
          libbenchmark-dev libclang-rt-14-dev valgrind
          pybind11-dev python3-dev python3-pytest python3-numpy python3-pandas
          python3-geopandas python3-dask python3-distributed chromium libxml2-dev time python3-gdal
          libicu-dev libcpp-httplib-dev libboost-dev nodejs libjs-leaflet curl jq
          libosmium2-dev libprotozero-dev zlib1g-dev libbz2-dev libexpat1-dev libsqlite3-dev
          python3-setuptools python3-wheel python3-pip python3-venv)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# Debian splits npm out of nodejs; other node packages bring it along.
if ! command -v npm >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq npm
fi
