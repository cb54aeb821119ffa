"""The wheel's extension, built by CMake from the project's own sources with
the release flags (-ffp-contract=off, warnings as errors), so that its numbers
are the command line's byte for byte. The rest is in pyproject.toml."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version() -> str:
    """The project's version, as CMakeLists.txt gives it to every program."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(merantok VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures the project with the extension alone and builds it."""

    def build_extension(self, ext: Extension) -> None:
        tag = sysconfig.get_config_var("SOABI") or "python"
        build = ROOT / "build" / f"wheel-{tag}"
        jobs = os.environ.get("MERANTOK_JOBS", "8")
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DMERANTOK_TESTS=OFF", "-DMERANTOK_BENCHMARKS=OFF",
             "-DMERANTOK_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "_merantok", "-j", jobs],
                       check=True)
        built = build / "python" / "merantok" / pathlib.Path(self.get_ext_filename(ext.name)).name
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=version(),
    ext_modules=[Extension("merantok._merantok", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
