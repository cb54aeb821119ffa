"""The wheel installs into a fresh venv and works there with no build tree
around: MERANTOK_WHEEL names it (.ci/python.sh builds it)."""

import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

WHEEL = os.environ.get("MERANTOK_WHEEL")

pytestmark = pytest.mark.skipif(not WHEEL, reason="MERANTOK_WHEEL names no wheel to install")

CHECK = textwrap.dedent("""
    import merantok, sys
    assert "site-packages" in merantok.__file__, merantok.__file__
    parts = merantok.Catalogue.from_text("P250\\r\\nT1\\r\\n1000\\r\\n2200\\r\\n3300\\r\\n4700\\r\\n10000\\r\\n")
    print(merantok.divider(parts, vin=12, vout=5, deviation=5)[0].line)
""")


def test_the_wheel_installs_and_designs_in_a_clean_venv(programs, tmp_path):
    venv = tmp_path / "venv"
    subprocess.run(["/usr/bin/python3", "-m", "venv", str(venv)], check=True)
    python = venv / "bin" / "python"
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "HOME": str(tmp_path)}
    subprocess.run([str(python), "-m", "pip", "install", "--no-index", "--quiet", WHEEL],
                   check=True, env=env, cwd=tmp_path)
    done = subprocess.run([str(python), "-c", CHECK], capture_output=True, env=env, cwd=tmp_path,
                          check=True)
    (tmp_path / "parts.in").write_bytes(b"P250\r\nT1\r\n1000\r\n2200\r\n3300\r\n4700\r\n10000\r\n")
    _, lines, _ = programs.run("merantok-design", "--vin", "12", "--vout", "5", "--deviation", "5",
                               "--load", "100k", "--ri-min", "100", "--ri-max", "10k", "--lines",
                               tmp_path / "parts.in", check_status=0)
    assert done.stdout.decode() == lines.decode().splitlines()[0] + "\n"
