"""Prints the site folder under a prefix that this interpreter reads,
relative to the prefix.

cmake --install runs it with the install prefix: of PREFIX/lib/pythonX.Y/
site-packages (a venv, the user's ~/.local, a Python built from source) and
PREFIX/lib/pythonX.Y/dist-packages (Debian's /usr/local), the one on the
interpreter's path, counting the user's site folder even before it exists.
Where neither is, site-packages, with a note on how to reach it.
"""

import os
import site
import sys


def main():
    prefix = os.path.abspath(os.path.expanduser(sys.argv[1]))
    version = "python%d.%d" % sys.version_info[:2]
    names = [os.path.join("lib", version, name) for name in ("site-packages", "dist-packages")]
    candidates = [os.path.join(prefix, name) for name in names]
    read = {os.path.realpath(p) for p in sys.path if p}
    read.update(os.path.realpath(p) for p in site.getsitepackages())
    if site.ENABLE_USER_SITE:
        read.add(os.path.realpath(site.getusersitepackages()))
    for name, folder in zip(names, candidates):
        if os.path.realpath(folder) in read:
            print(name)
            return
    sys.stderr.write("geofind: %s is not on %s's path: set PYTHONPATH=%s\n"
                     % (candidates[0], sys.executable, candidates[0]))
    print(names[0])


if __name__ == "__main__":
    main()
