"""merantok.run_program against the executable: the same console bytes, the
same rcon.txt and the same exit status, fatal ends included."""

import re

import pytest

import merantok

FIVE = b"1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n"

# (catalogue, answers): the worked example with and without paralleling, a
# remark, no power limit, a 0 ending the dialogue, the end of input, a
# number that is none (fatal), lines the program stops on, a comma locale's
# P line read with '.'.
CASES = [
    (FIVE, b"y\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"),
    (b"#drawer\r\n" + FIVE, b"n\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"),
    (b"1000\r\n2200\r\n", b""),
    (FIVE, b"y\r\n12\r\n0\r\n"),
    (FIVE, b"n\r\n12\r\n5\r\n"),
    (FIVE, b"n\r\n12,5\r\n"),
    (b"1000\r\n2k2\r\nP250\r\n", b"n\r\n"),
    (b"1000\n2200\nP250\n", b"y\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"),
    (b"1000\r\nP0,25\r\n", b"n\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"),
]

ADDRESS = re.compile(rb" in module (\S+) at [0-9A-F]{8}\.\n")


def masked(console):
    """A fatal message's code address is where the fault lies in the code."""
    return ADDRESS.sub(rb" in module \1 at ADDR.\n", console)


@pytest.mark.parametrize("catalogue,answers", CASES)
def test_the_bytes_and_status_are_the_executables(programs, tmp_path, catalogue, answers):
    (tmp_path / "rset.in").write_bytes(catalogue)
    status, console, _ = programs.run("merantok", stdin=answers, cwd=tmp_path)
    run = merantok.run_program(catalogue, answers)
    assert masked(run.console) == masked(console)
    assert run.report == (tmp_path / "rcon.txt").read_bytes()
    assert run.status == status


def test_answers_as_a_list_are_typed_one_a_line():
    typed = merantok.run_program(FIVE, b"y\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n")
    listed = merantok.run_program(FIVE.decode(), ["y", 12, 5, 5, 100, 10, 0.1])
    assert listed == typed
    assert typed.status == 0 and typed.report.count(b"UpperR") > 0


def test_a_large_search_gives_the_executables_report(programs, tmp_path):
    catalogue = programs.catalogue(tmp_path, "rset.in", "--series", "E24", "--from", "10",
                                   "--to", "10M").read_bytes()
    answers = b"y\r\n12\r\n5\r\n1\r\n100\r\n10\r\n0.1\r\n"
    status, console, _ = programs.run("merantok", stdin=answers, cwd=tmp_path)
    run = merantok.run_program(catalogue, answers)
    assert run.report == (tmp_path / "rcon.txt").read_bytes()
    assert run.report.count(b"\r\nUpperR") > 10000
    assert (run.console, run.status) == (console, status)


@pytest.mark.parametrize("catalogue,answers", [(None, b""), (FIVE, 12), (FIVE, [None])])
def test_inputs_of_the_wrong_type_raise_type_error(catalogue, answers):
    with pytest.raises(TypeError):
        merantok.run_program(catalogue, answers)
