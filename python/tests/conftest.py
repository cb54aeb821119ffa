"""What the package's tests share: the command-line programs they compare the
package with, run in the C locale in a test's own folder, and catalogues
made by merantok-catalogue."""

import json
import os
import pathlib
import subprocess

import pytest

# The package reads the decimal separator of P and T lines from the locale,
# as the programs do: every test runs in the C locale.
os.environ["LC_ALL"] = "C"


class Programs:
    """The command-line programs, found in MERANTOK_BIN."""

    def __init__(self, folder: pathlib.Path) -> None:
        self.folder = folder
        for name in ("merantok", "merantok-design", "merantok-report", "merantok-catalogue"):
            if not (folder / name).is_file():
                raise pytest.UsageError(f"MERANTOK_BIN={folder} holds no {name}")

    def run(self, name, *args, stdin=b"", cwd=None, check_status=None):
        """(status, stdout, stderr) of one program, in the C locale."""
        done = subprocess.run([str(self.folder / name), *map(str, args)], input=stdin,
                              capture_output=True, cwd=cwd, env={**os.environ, "LC_ALL": "C"},
                              timeout=300)
        if check_status is not None:
            assert done.returncode == check_status, done.stderr.decode()
        return done.returncode, done.stdout, done.stderr

    def design_json(self, *args):
        """merantok-design --json: the document, its numbers kept as their text.
        A job's word, when one is given, goes first."""
        job = [args[0]] if args and args[0] in ("feedback", "range", "thresholds") else []
        status, out, err = self.run("merantok-design", *job, "--json", *args[len(job):])
        assert status in (0, 1), err.decode()
        return json.loads(out, parse_float=str, parse_int=str)

    def catalogue(self, folder: pathlib.Path, name: str, *args) -> pathlib.Path:
        """A catalogue merantok-catalogue makes, saved in `folder`."""
        _, out, _ = self.run("merantok-catalogue", *args, check_status=0)
        path = folder / name
        path.write_bytes(out)
        return path


@pytest.fixture(scope="session")
def programs() -> Programs:
    folder = os.environ.get("MERANTOK_BIN")
    if not folder:
        raise pytest.UsageError("MERANTOK_BIN names the folder of the built programs")
    return Programs(pathlib.Path(folder))


@pytest.fixture(scope="session")
def e24_file(programs, tmp_path_factory) -> pathlib.Path:
    """E24 from 10 ohms to 1 M, P250, its T5, as merantok-catalogue writes it."""
    return programs.catalogue(tmp_path_factory.mktemp("catalogues"), "e24.in", "--series", "E24",
                              "--from", "10", "--to", "1M")


def assert_as_json(record, expected, name="record"):
    """A record holds what the JSON object does, member for member and in its
    order: the same text, flags and nested records, every number a
    merantok.PrintedFloat of the document's digits (JSON has no '+')."""
    import merantok

    if isinstance(expected, dict):
        fields = record if isinstance(record, dict) else record.as_dict()
        # Without a board list the document has no new values at all.
        if fields.get("new_values", ()) is None and "new_values" not in expected:
            fields = {k: v for k, v in fields.items() if k != "new_values"}
        assert list(fields) == list(expected), name
        for key, value in expected.items():
            assert_as_json(fields[key], value, f"{name}.{key}")
    elif isinstance(expected, list):
        assert isinstance(record, tuple) and len(record) == len(expected), name
        for k, (item, value) in enumerate(zip(record, expected)):
            assert_as_json(item, value, f"{name}[{k}]")
    elif isinstance(expected, bool) or expected is None or isinstance(record, str):
        assert record == expected, name
    elif isinstance(record, int) and not isinstance(record, float):
        assert record == int(expected), name
    else:
        assert type(record) is merantok.PrintedFloat, name
        assert record.text.lstrip("+") == expected, name
        assert record == float(expected), name
