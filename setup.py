"""Builds the geofind extension with the project's CMake build.

pyproject.toml names setuptools as the build backend; this file hands the
one extension module to CMake: it configures the repository into the build
folder, builds the target _geofind only (not the tools, tests or
benchmarks) and installs the package (the extension, the component and
platform libraries beside it, the Python files) into the wheel's folder.
The version is the CMake project's.
"""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", cmake.read())
    if not match:
        raise RuntimeError("CMakeLists.txt: no project VERSION")
    return match.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        # The folder that holds the package "geofind" in the wheel.
        package_parent = os.path.dirname(
            os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name))))
        # GEOFIND_CMAKE_BUILD: an already configured build folder of this
        # repository (its extension is built there, the folder is not
        # configured again); else one of its own in the build area.
        build = os.environ.get("GEOFIND_CMAKE_BUILD")
        if not build:
            build = os.path.join(os.path.abspath(self.build_temp), "cmake")
            configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                         "-DPython3_EXECUTABLE=" + sys.executable]
            if shutil.which("ninja") and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
                configure += ["-G", "Ninja"]
            subprocess.check_call(configure)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(8, os.cpu_count() or 1)))
        subprocess.check_call(["cmake", "--build", build, "--target", "_geofind", "-j", jobs])
        env = dict(os.environ, GEOFIND_PYTHON_SITE_FOLDER=".")
        subprocess.check_call(["cmake", "--install", build, "--component", "python",
                               "--prefix", package_parent], env=env)


setup(
    version=project_version(),
    packages=["geofind"],
    package_dir={"geofind": "geofind/python/geofind"},
    package_data={"geofind": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("geofind._geofind")],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build folders beside the CMake build, not in the sources.
    options={"build": {"build_base": os.path.join("build", "pip")}},
    zip_safe=False,
)
