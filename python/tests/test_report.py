"""Reports: read_report gives merantok-report json's configurations in order,
best gives merantok-report best's lines, and both say what the tool says
about a report that is not whole."""

import json
import warnings

import pytest

import merantok

FIVE = b"#drawer\r\n1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n"
FIELDS = ["vo_v", "voload_v", "id_ma", "ri_ohm", "spread_up_pct", "spread_down_pct"]


@pytest.fixture(scope="module")
def large_report(programs, tmp_path_factory):
    """The program's report on E24 from 10 ohms to 10 M with paralleling at
    2 %: some 16 MB, read in parts."""
    folder = tmp_path_factory.mktemp("report")
    programs.catalogue(folder, "rset.in", "--series", "E24", "--from", "10", "--to", "10M")
    programs.run("merantok", stdin=b"y\r\n12\r\n5\r\n2\r\n100\r\n10\r\n0.1\r\n", cwd=folder,
                 check_status=0)
    return folder / "rcon.txt"


def test_read_report_gives_every_configuration_as_json_does(programs, large_report):
    _, out, _ = programs.run("merantok-report", "json", large_report, check_status=0)
    expected = [json.loads(line, parse_float=str) for line in out.decode().splitlines()]
    report = merantok.read_report(large_report)
    assert report.header["vin"] == "12.00" and report.header["load"] == "100000.00"
    got = list(report)
    assert len(got) == len(expected) > 10000
    for record, line in zip(got, expected):
        assert (record.upper, record.lower) == (line["upper"], line["lower"])
        for name in FIELDS:
            assert getattr(record, name).text.lstrip("+") == line[name], name
    lines = [line for line in large_report.read_bytes().decode().split("\r\n")
             if line.startswith("UpperR")]
    assert [record.line for record in got] == lines


# (best's keyword arguments, the same on merantok-report's command line)
BEST = [
    ({}, []),
    ({"by": "worst", "top": 30}, ["--by", "worst", "--top", "30"]),
    ({"by": "current", "max_current": 0.004}, ["--by", "current", "--max-current", "4"]),
    ({"by": "ri", "ri": "4k7"}, ["--by", "ri", "--ri", "4700"]),
    ({"by": "parts", "singles": True}, ["--by", "parts", "--singles"]),
    ({"vout": 5.02, "max_spread": "5.82%"}, ["--vout", "5.02", "--max-spread", "5.82"]),
    ({"ri_min": 500, "ri_max": "2k", "top": 100}, ["--ri-min", "500", "--ri-max", "2000",
                                                   "--top", "100"]),
]


@pytest.mark.parametrize("kwargs,args", BEST, ids=[" ".join(c[1]) or "defaults" for c in BEST])
def test_best_gives_the_tools_lines(programs, large_report, kwargs, args):
    _, out, _ = programs.run("merantok-report", "best", *args, large_report, check_status=0)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", merantok.ReportWarning)
        records = merantok.best(large_report, **kwargs)
    assert [r.line for r in records] == out.decode().splitlines()
    assert records


def test_best_notes_the_headers_rounded_voltage(programs, tmp_path):
    run = merantok.run_program(FIVE, ["y", 12, 2.048, 5, 100, 10, 0.1])
    (tmp_path / "rcon.txt").write_bytes(run.report)
    _, _, err = programs.run("merantok-report", "best", tmp_path / "rcon.txt", check_status=0)
    with pytest.warns(merantok.ReportWarning) as noted:
        merantok.best(tmp_path / "rcon.txt")
    assert [str(w.message) for w in noted] == [
        line.removeprefix("merantok-report: ") for line in err.decode().splitlines()]


@pytest.mark.parametrize("kwargs", [{"by": "best"}, {"top": 0}, {"ri": 100},
                                    {"by": "ri"}, {"ri_min": 2000, "ri_max": 1000},
                                    {"max_spread": "-1"}])
def test_bad_arguments_raise_the_tools_message(programs, large_report, kwargs):
    args = []
    for name, value in kwargs.items():
        args += ["--" + name.replace("_", "-"), str(value)]
    _, _, err = programs.run("merantok-report", "best", *args, large_report, check_status=2)
    with pytest.raises(ValueError) as raised:
        merantok.best(large_report, **kwargs)
    assert str(raised.value) == err.decode().splitlines()[0].removeprefix("merantok-report: ")


def test_a_report_cut_short_warns_and_gives_its_whole_lines(programs, tmp_path):
    run = merantok.run_program(FIVE, ["y", 12, 5, 5, 100, 10, 0.1])
    cut = run.report[:run.report.rindex(b"UpperR") + 20]
    path = tmp_path / "rcon.txt"
    path.write_bytes(cut)
    status, _, err = programs.run("merantok-report", "json", path)
    assert status == 3
    with pytest.warns(merantok.ReportWarning) as noted:
        got = list(merantok.read_report(path))
    assert len(got) == cut.count(b"\r\nUpperR") - 1
    assert [str(w.message) for w in noted] == [
        line.removeprefix("merantok-report: ") for line in err.decode().splitlines()]


def test_a_line_that_is_no_report_line_raises_after_the_lines_before_it(programs, tmp_path):
    run = merantok.run_program(FIVE, ["y", 12, 5, 5, 100, 10, 0.1])
    lines = run.report.split(b"\r\n")
    first = next(k for k, line in enumerate(lines) if line.startswith(b"UpperR"))
    path = tmp_path / "rcon.txt"
    path.write_bytes(b"\r\n".join(lines[:first + 1] + [b"not a report line"] + lines[first + 1:]))
    status, _, err = programs.run("merantok-report", "json", path)
    assert status == 4
    got = []
    with pytest.raises(merantok.ReportError) as raised:
        for record in merantok.read_report(path):
            got.append(record)
    assert len(got) == 1
    assert str(raised.value) == err.decode().strip().removeprefix("merantok-report: ")
    with pytest.raises(merantok.ReportError):
        merantok.best(path)


def test_a_missing_report_raises_os_error(tmp_path):
    with pytest.raises(OSError, match="none.txt"):
        merantok.read_report(tmp_path / "none.txt")
    with pytest.raises(OSError, match="none.txt"):
        merantok.best(tmp_path / "none.txt")


def test_a_reading_left_halfway_ends_its_thread(large_report):
    for _ in range(20):
        lines = iter(merantok.read_report(large_report))
        assert next(lines).line.startswith("UpperR")
        del lines
