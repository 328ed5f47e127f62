#!/bin/sh
# Installs the geofind package as Python users do and geocodes with it:
# pip install . (the pyproject's CMake build, offline, against the
# interpreter's own setuptools) into a fresh venv, and cmake --install into
# a user's ~/.local, each then imported from outside the sources.
# Arguments: the interpreter, the source folder, the configured build folder
# (the extension is built there, not configured again), a scratch folder.
set -eu
python=$1 source=$2 build=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
check='
import sys, geofind
assert geofind.__version__ == sys.argv[1], geofind.__version__
assert not geofind.__file__.startswith(sys.argv[3]), geofind.__file__
loc = geofind.Locator(sys.argv[2] + "/data/sample/streets.csv")
result = loc.find("12 Main Street")
assert result.found, result.reason
print(geofind.__file__)
'

# A fresh venv that sees the system's packages (numpy, setuptools, wheel):
# no package index is reached.
"$python" -m venv --system-site-packages "$scratch/venv"
if ! (cd "$source" && GEOFIND_CMAKE_BUILD="$build" "$scratch/venv/bin/pip" install -v \
        --no-build-isolation --no-index --no-deps .) >"$scratch/pip.log" 2>&1; then
  tail -40 "$scratch/pip.log"
  exit 1
fi
where=$(cd / && "$scratch/venv/bin/python" -c "$check" "$version" "$source" "$source/geofind")
case "$where" in
  "$scratch"/venv/lib/python*/site-packages/geofind/__init__.py) ;;
  *) echo "pip installed geofind at $where, not in the venv's site-packages"; exit 1 ;;
esac

# cmake --install --prefix ~/.local: the user's site folder, which Python
# reads without PYTHONPATH (site-packages, also where Debian's system folder
# is dist-packages).
HOME="$scratch/home" cmake --install "$build" --component python --prefix "$scratch/home/.local" >/dev/null
where=$(cd / && HOME="$scratch/home" PYTHONPATH= "$python" -c "$check" "$version" "$source" "$source/geofind")
case "$where" in
  "$scratch"/home/.local/lib/python*/site-packages/geofind/__init__.py) ;;
  *) echo "cmake --install put geofind at $where, not in the user's site-packages"; exit 1 ;;
esac
echo "installed and geocoded: pip into a venv, cmake --install into ~/.local"
