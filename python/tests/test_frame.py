"""Records go straight into a pandas DataFrame: one column per field, the
numbers as float64."""

import pytest

import merantok

pandas = pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")


def test_designs_make_a_frame_of_their_fields():
    parts = merantok.Catalogue.eseries("E24", "100", "1M", power="250mW")
    designs = merantok.divider(parts, parallel=True, top=20)
    frame = pandas.DataFrame(designs)
    assert list(frame.columns) == list(merantok.Design._fields)
    assert len(frame) == 20
    for name in ("vo_v", "voload_v", "id_ma", "ri_ohm", "error_pct", "p_upper_w"):
        assert frame[name].dtype == "float64", name
        assert list(frame[name]) == [float(getattr(d, name)) for d in designs]
    assert frame["parts"].dtype == "int64" and frame["spread_exceeds_deviation"].dtype == "bool"
    assert list(frame["line"]) == [d.line for d in designs]
    assert frame.sort_values("id_ma").iloc[0]["id_ma"] == min(d.id_ma for d in designs)


def test_a_reports_lines_make_a_frame(tmp_path):
    catalogue = "1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n"
    run = merantok.run_program(catalogue, ["y", 12, 5, 5, 100, 10, 0.1])
    (tmp_path / "rcon.txt").write_bytes(run.report)
    frame = pandas.DataFrame(merantok.read_report(tmp_path / "rcon.txt"))
    assert list(frame.columns) == list(merantok.Configuration._fields)
    assert len(frame) == run.report.count(b"UpperR")
    assert frame["voload_v"].dtype == "float64"


@pytest.mark.parametrize("run,kwargs,record", [
    (merantok.feedback, {"vref": 0.8, "vout": 3.3, "deviation": 2, "pin_current": "-0.1uA..0.1uA"},
     merantok.FeedbackDesign),
    (merantok.range, {"vin": (9, 12.6), "full_scale": 3.3, "deviation": 10, "load": "1M"},
     merantok.RangeDesign)], ids=["feedback", "range"])
def test_the_jobs_designs_make_a_frame_of_their_fields(run, kwargs, record):
    parts = merantok.Catalogue.eseries("E24", "100", "1M", power="250mW")
    designs = run(parts, **kwargs, top=20)
    frame = pandas.DataFrame(designs)
    assert list(frame.columns) == list(record._fields)
    assert len(frame) == 20
    numbers = [name for name in record._fields if name not in ("rank", "upper", "lower", "parts",
                                                               "new_values", "line")]
    for name in numbers:
        assert frame[name].dtype == "float64", name
        assert list(frame[name]) == [float(getattr(d, name)) for d in designs]
    assert frame["parts"].dtype == "int64" and list(frame["line"]) == [d.line for d in designs]


def test_near_misses_make_a_frame_of_their_fields():
    parts = merantok.Catalogue.eseries("E24", "100", "1M", power="250mW")
    misses = merantok.range(parts, vin=(9, 12.6), full_scale=3.3, deviation=1,
                            load="1M").diagnosis.near_misses
    frame = pandas.DataFrame(misses)
    assert list(frame.columns) == list(merantok.JobNearMiss._fields)
    assert frame["pass_value"].dtype == "float64" and len(frame) == len(misses) > 0
