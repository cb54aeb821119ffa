"""Catalogues: their values and limits as the design tool reads them, and the
lines merantok stops on raised with the fix merantok-catalogue --check gives."""

import pytest

import merantok

# A line merantok stops on in each, and that line's number.
BAD = [
    (b"P250\r\n1000\r\n2k2\r\n", 3),
    (b"P250\r\n1000\r\n2200 ohm\r\n", 3),
    (b"Pxx\r\n1000\r\n", 1),
    (b"P250\r\nT1\r\n1000\r\n0\r\n", 4),
    (b"P250\nTfive\n1000\n", 2),
    (b"P250\r\n1000\r\n-470\r\n", 3),
    (b"P250\r\n4R7\r\n", 2),
]


@pytest.mark.parametrize("text,line", BAD)
def test_a_stopping_line_raises_its_number_and_the_checks_fix(programs, tmp_path, text, line):
    path = tmp_path / "rset.in"
    path.write_bytes(text)
    _, out, _ = programs.run("merantok-catalogue", "--check", path)
    findings = {}
    for finding in out.decode().splitlines():
        number, fix = finding.removeprefix(f"{path}:").split(": ", 1)
        findings.setdefault(int(number), fix)
    with pytest.raises(merantok.CatalogueError) as raised:
        merantok.Catalogue.read(path)
    error = raised.value
    assert error.line == line
    # A value of 0 ohms or below reads for merantok and is the design's own stop.
    assert error.fix == findings.get(line, error.fix)
    assert line in findings or "ohms: remove the line" in error.fix
    assert str(error) == f"{path}:{line}: {error.fix}"
    # The message is merantok-design's.
    _, _, err = programs.run("merantok-design", "--vin", "12", "--vout", "5", "--deviation", "1",
                             "--load", "100k", "--ri-min", "100", "--ri-max", "10k", path)
    assert err.decode().strip() == "merantok-design: " + str(error)
    with pytest.raises(merantok.CatalogueError) as again:
        merantok.Catalogue.from_text(text, name="drawer")
    assert str(again.value) == f"drawer:{line}: {error.fix}"


def test_values_limits_and_remarks_are_the_files():
    parts = merantok.Catalogue.from_text("#drawer 3\r\nP125\r\nT0.5\r\n4700\n1000\r2200\r\n")
    assert parts.values == (4700, 1000, 2200)
    assert parts.power_w == 0.125 and parts.tolerance_pct == 0.5
    assert parts.remarks == ("#drawer 3",)
    bare = merantok.Catalogue.from_text("1000\r\n")
    assert bare.power_w is None and bare.tolerance_pct is None


def test_limits_given_take_the_place_of_the_lines():
    parts = merantok.Catalogue.from_text("P125\r\nT1\r\n1000\r\n", power=0.5, tolerance="2%")
    assert parts.power_w == 0.5 and parts.tolerance_pct == 2
    assert merantok.Catalogue.from_text("1000\r\n", power="250mW").power_w == 0.25


@pytest.mark.parametrize("separator,line,power", [(",", "P0,5", 0.0005), (".", "P0.5", 0.0005)])
def test_limit_lines_read_with_the_separator_given(separator, line, power):
    parts = merantok.Catalogue.from_text(f"{line}\r\n1000\r\n", decimal_separator=separator)
    assert parts.power_w == power


def test_a_series_holds_merantok_catalogues_values(programs):
    _, out, _ = programs.run("merantok-catalogue", "--series", "E48", "--from", "100", "--to",
                             "47k", check_status=0)
    expected = tuple(int(line) for line in out.decode().splitlines() if line.isdigit())
    parts = merantok.Catalogue.eseries("E48", 100, "47k")
    assert parts.values == expected
    assert parts.tolerance_pct == 2 and parts.power_w is None


@pytest.mark.parametrize("args", [("E7", "100", "1k"), ("E24", "1k", "100"),
                                  ("E96", "10", "1k"), ("E24", "10.5", "1k")])
def test_a_series_that_cannot_be_made_raises_the_command_lines_message(programs, args):
    series, low, high = args
    _, _, err = programs.run("merantok-design", "--eseries", series, "--from", low, "--to", high,
                             "--power", "250mW", "--vin", "12", "--vout", "5", "--deviation", "1",
                             "--load", "100k", "--ri-min", "100", "--ri-max", "10k")
    with pytest.raises(ValueError) as raised:
        merantok.Catalogue.eseries(series, low, high)
    # The command line's complaint, without the "Try" line that follows it.
    assert "merantok-design: " + str(raised.value) == err.decode().splitlines()[0]


def test_a_missing_file_raises_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError):
        merantok.Catalogue.read(tmp_path / "none.in")
