"""merantok.divider against merantok-design --json: the same records, every
number as printed, for every key and option, and the same diagnosis when
nothing passes."""

import pytest

import merantok

NUMBERS = ["vo_v", "voload_v", "id_ma", "ri_ohm", "spread_up_pct", "spread_down_pct",
           "error_pct", "range_low_v", "range_high_v", "p_upper_w", "p_lower_w"]

# (keyword arguments of divider, the same on merantok-design's command line)
CASES = [
    ({}, []),
    ({"by": "worst"}, ["--by", "worst"]),
    ({"by": "current", "top": 25}, ["--by", "current", "--top", "25"]),
    ({"by": "ri", "ri_wanted": "2k2"}, ["--by", "ri", "--ri", "2k2"]),
    ({"by": "parts", "parallel": True}, ["--by", "parts", "--parallel"]),
    ({"parallel": True, "series": True, "top": 40}, ["--parallel", "--series", "--top", "40"]),
    ({"parallel": True, "singles": True}, ["--parallel", "--singles"]),
    ({"parallel": True, "max_spread": 5.9, "deviation": 2},
     ["--parallel", "--max-spread", "5.9", "--deviation", "2"]),
    ({"series": True, "max_current": 0.002, "by": "current"},
     ["--series", "--max-current", "2", "--by", "current"]),
    ({"vin": 3.3, "vout": "1.8V", "load": 470000, "ri": (1000, "47k"), "parallel": True},
     ["--vin", "3.3", "--vout", "1.8", "--load", "470k", "--ri-min", "1k", "--ri-max", "47k",
      "--parallel"]),
    ({"vout": 0.6, "deviation": "0.5%", "ri": ("10", "1M"), "by": "worst", "series": True},
     ["--vout", "0.6", "--deviation", "0.5", "--ri-min", "10", "--ri-max", "1M", "--by", "worst",
      "--series"]),
    ({"parallel": True, "series": True, "stock": True, "reuse": ["4k7", 10000, "2.2k"],
      "by": "new", "top": 30},
     ["--parallel", "--series", "--stock", "--reuse", "4k7,10000,2.2k", "--by", "new", "--top",
      "30"]),
    ({"parallel": True, "reuse": "1k,3k3"}, ["--parallel", "--reuse", "1k,3k3"]),
]

# With the key merantok.divider ranks by unless told, which is not the tool's.
QUESTION = ["--vin", "12", "--vout", "5", "--deviation", "1", "--load", "100k", "--ri-min", "100",
            "--ri-max", "10k", "--by", "error"]


SWITCHES = {"--parallel", "--series", "--singles", "--stock"}


def command_line(extra):
    """The question with the case's options, which take the place of the
    defaults they repeat."""
    options = dict(zip(QUESTION[::2], QUESTION[1::2]))
    switches = []
    k = 0
    while k < len(extra):
        if extra[k] in SWITCHES:
            switches.append(extra[k])
            k += 1
        else:
            options[extra[k]] = extra[k + 1]
            k += 2
    return [word for pair in options.items() for word in pair] + switches


def assert_same_records(designs, document):
    results = document["results"]
    assert [d.line for d in designs] == [r["line"] for r in results]
    for design, result in zip(designs, results):
        assert design.rank == int(result["rank"])
        assert (design.upper, design.lower) == (result["upper"], result["lower"])
        assert design.parts == int(result["parts"])
        assert design.spread_exceeds_deviation == result["spread_exceeds_deviation"]
        # The board's new values where a list was given, else none.
        assert list(design.new_values) == result.get("new_values", [])
        for name in NUMBERS:
            number, text = getattr(design, name), result[name]
            if text is None:
                assert number is None
                continue
            # JSON numbers have no '+'; the record keeps the printed text.
            assert number.text.lstrip("+") == text, name
            assert number == float(text), name
            assert type(number) is merantok.PrintedFloat


@pytest.mark.parametrize("kwargs,extra", CASES, ids=[" ".join(c[1]) or "defaults" for c in CASES])
def test_records_are_the_command_lines(programs, e24_file, kwargs, extra):
    parts = merantok.Catalogue.read(e24_file)
    designs = merantok.divider(parts, **kwargs)
    document = programs.design_json(*command_line(extra), e24_file)
    assert designs, "a case that finds nothing shows nothing of the records"
    assert_same_records(designs, document)
    assert designs.elements == int(document["elements"])
    assert designs.combinations == int(document["combinations"])
    assert designs.diagnosis is None and document["diagnosis"] is None
    for name, value in document["design"].items():
        assert getattr(designs.question, name) == float(value), name
    # The table is the tool's.
    _, table, _ = programs.run("merantok-design", *command_line(extra), e24_file, check_status=0)
    assert str(designs) == table.decode()


def test_a_series_and_its_limits_are_the_command_lines(programs):
    parts = merantok.Catalogue.eseries("E96", "100", "100k", power="125mW", tolerance=0.1)
    designs = merantok.divider(parts, vin=5, vout=3.3, deviation=0.2, parallel=True, top=15)
    document = programs.design_json("--eseries", "E96", "--from", "100", "--to", "100k", "--power",
                                    "125mW", "--tolerance", "0.1", "--vin", "5", "--vout", "3.3",
                                    "--deviation", "0.2", "--load", "100k", "--ri-min", "100",
                                    "--ri-max", "10k", "--parallel", "--top", "15", "--by", "error")
    assert len(designs) == 15
    assert_same_records(designs, document)
    assert designs.question.pmax_w == float(document["design"]["pmax_w"])
    assert designs.form("json") == programs.run(
        "merantok-design", "--json", "--eseries", "E96", "--from", "100", "--to", "100k",
        "--power", "125mW", "--tolerance", "0.1", "--vin", "5", "--vout", "3.3", "--deviation",
        "0.2", "--load", "100k", "--ri-min", "100", "--ri-max", "10k", "--parallel", "--top",
        "15", "--by", "error")[1].decode()


def test_nothing_passing_carries_the_diagnosis(programs, e24_file):
    parts = merantok.Catalogue.read(e24_file)
    designs = merantok.divider(parts, deviation=0.001)
    args = ["--vin", "12", "--vout", "5", "--deviation", "0.001", "--load", "100k", "--ri-min",
            "100", "--ri-max", "10k", e24_file]
    document = programs.design_json(*args)
    assert designs == [] and document["results"] == []
    expected = document["diagnosis"]
    diagnosis = designs.diagnosis
    assert diagnosis.accepted == int(expected["accepted"])
    assert diagnosis.rejected == {k: int(v) for k, v in expected["rejected"].items()}
    assert list(diagnosis.rejected) == list(expected["rejected"])
    assert sum(diagnosis.rejected.values()) == designs.combinations
    assert len(diagnosis.near_misses) == len(expected["near_misses"]) > 0
    for miss, shown in zip(diagnosis.near_misses, expected["near_misses"]):
        for name, text in shown.items():
            if name in ("fails", "passes_with", "load_is_cause"):
                continue  # the structured changes: not in the record yet
            value = getattr(miss, name)
            if isinstance(value, str):
                assert value == text, name
            else:
                assert value.text == text and value == float(text), name
        # The deviation that would let it pass is beyond the one asked.
        assert miss.pass_option == "deviation" and miss.pass_value > 0.001
    # print() says it in words: the tool's text, then what would let each pass.
    _, table, _ = programs.run("merantok-design", *args, check_status=1)
    text = str(designs)
    assert text.startswith(table.decode())
    for miss in diagnosis.near_misses:
        assert f"UpperR{miss.upper} LowerR{miss.lower}: deviation above" in text


def test_a_nearest_miss_passes_with_what_it_says(e24_file):
    parts = merantok.Catalogue.read(e24_file)
    miss = merantok.divider(parts, deviation=0.001).diagnosis.near_misses[0]
    widened = merantok.divider(parts, deviation=miss.pass_value * 1.001, top=1000)
    assert (miss.upper, miss.lower) in {(d.upper, d.lower) for d in widened}


def test_filters_no_configuration_passes_are_diagnosed_as_such(e24_file):
    parts = merantok.Catalogue.read(e24_file)
    designs = merantok.divider(parts, max_current="0.000001mA")
    assert designs == []
    assert designs.diagnosis.accepted > 0
    assert "nothing passes the filters" in str(designs)


# Bad arguments: (keyword arguments, the same on the command line)
BAD = [
    ({"vout": 12}, ["--vout", "12"]),
    ({"deviation": "abc"}, ["--deviation", "abc"]),
    ({"deviation": -1}, ["--deviation", "-1"]),
    ({"load": "4x7"}, ["--load", "4x7"]),
    ({"ri": ("10k", "100")}, ["--ri-min", "10k", "--ri-max", "100"]),
    ({"by": "best"}, ["--by", "best"]),
    ({"by": "ri"}, ["--by", "ri"]),
    ({"ri_wanted": "1k"}, ["--ri", "1k"]),
    ({"top": 0}, ["--top", "0"]),
    ({"top": 1001}, ["--top", "1001"]),
    ({"max_current": "5 V"}, ["--max-current", "5 V"]),
    ({"max_spread": "1 V"}, ["--max-spread", "1 V"]),
]


@pytest.mark.parametrize("kwargs,extra", BAD, ids=[" ".join(c[1]) for c in BAD])
def test_bad_arguments_raise_the_command_lines_message(programs, e24_file, kwargs, extra):
    status, _, err = programs.run("merantok-design", *command_line(extra), e24_file)
    assert status == 2
    message = err.decode().splitlines()[0].removeprefix("merantok-design: ")
    with pytest.raises(ValueError) as raised:
        merantok.divider(merantok.Catalogue.read(e24_file), **kwargs)
    assert str(raised.value) == message


def test_a_catalogue_without_a_power_limit_is_refused_as_the_command_line_refuses_it(
        programs, tmp_path):
    path = tmp_path / "drawer.in"
    path.write_bytes(b"1000\r\n2200\r\n3300\r\n4700\r\n10000\r\n")
    _, _, err = programs.run("merantok-design", *QUESTION, path)
    with pytest.raises(ValueError) as raised:
        merantok.divider(merantok.Catalogue.read(path))
    assert str(raised.value) == err.decode().strip().removeprefix("merantok-design: ")
    # The limit given in its place lets the design go on.
    assert merantok.divider(merantok.Catalogue.read(path, power="250mW"), deviation=5) != []


@pytest.mark.parametrize("kwargs", [
    {"vin": None}, {"vin": True}, {"load": [4700]}, {"top": "10"}, {"top": 2.0},
    {"parallel": "yes"}, {"ri": "100..10k"}, {"by": 1}])
def test_arguments_of_the_wrong_type_raise_type_error(e24_file, kwargs):
    with pytest.raises(TypeError):
        merantok.divider(merantok.Catalogue.read(e24_file), **kwargs)


def test_the_catalogue_must_be_one(e24_file):
    with pytest.raises(TypeError):
        merantok.divider(str(e24_file))
