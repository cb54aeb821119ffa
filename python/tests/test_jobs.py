"""merantok.feedback, merantok.range and merantok.thresholds against
merantok-design feedback, range and thresholds: the same designs member for member, every number with the document's
digits, the CSV row as each record's line, the same diagnosis and the
command line's messages."""

import json

import pytest

from conftest import assert_as_json

import merantok

# (keyword arguments, the same on the command line)
FEEDBACK = [
    ({"vref": 0.8, "vout": 3.3, "deviation": 1}, ["--vref", "0.8", "--vout", "3.3",
                                                  "--deviation", "1"]),
    ({"vref": "1.25V", "vout": 5, "deviation": "0.5%", "vref_tolerance": 1, "worst_within": 12,
      "by": "worst"},
     ["--vref", "1.25V", "--vout", "5", "--deviation", "0.5%", "--vref-tolerance", "1",
      "--worst-within", "12", "--by", "worst"]),
    ({"vref": "600mV", "vout": 1.8, "deviation": 1, "pin_current": "-0.1uA..0.1uA",
      "by": "current", "top": 25},
     ["--vref", "600mV", "--vout", "1.8", "--deviation", "1", "--pin-current", "-0.1uA..0.1uA",
      "--by", "current", "--top", "25"]),
    # An adjust pin: the reference across the upper element, the pin's
    # current out of it, as a number in amperes.
    ({"vref": 1.25, "vout": 12, "deviation": 2, "reference": "top", "pin_current": 50e-6,
      "min_current_ratio": 20},
     ["--vref", "1.25", "--vout", "12", "--deviation", "2", "--reference", "top",
      "--pin-current", "50uA", "--min-current-ratio", "20"]),
    # A pin current of one sign only, flowing out, as a range of numbers.
    ({"vref": 0.8, "vout": 3.3, "deviation": 1, "pin_current": (-2e-6, -1e-6), "by": "worst"},
     ["--vref", "0.8", "--vout", "3.3", "--deviation", "1", "--pin-current", "-2uA..-1uA",
      "--by", "worst"]),
    ({"vref": 0.8, "vout": 2.5, "deviation": 0.1, "parallel": True, "by": "parts", "top": 30},
     ["--vref", "0.8", "--vout", "2.5", "--deviation", "0.1", "--parallel", "--by", "parts",
      "--top", "30"]),
    ({"vref": 0.6, "vout": 3.3, "deviation": 0.05, "series": True, "reference": "top"},
     ["--vref", "0.6", "--vout", "3.3", "--deviation", "0.05", "--series", "--reference", "top"]),
]

RANGE = [
    ({"vin": (9, 12.6), "full_scale": 3.3, "deviation": 10},
     ["--vin", "9..12.6", "--full-scale", "3.3", "--deviation", "10"]),
    ({"vin": "0..12", "full_scale": "2.048V", "deviation": 15, "load": "1M", "by": "worst"},
     ["--vin", "0..12", "--full-scale", "2.048V", "--deviation", "15", "--load", "1M", "--by",
      "worst"]),
    ({"vin": (0, 24), "full_scale": 3.3, "deviation": 20, "max_current": 0.001, "by": "current",
      "top": 25},
     ["--vin", "0..24", "--full-scale", "3.3", "--deviation", "20", "--max-current", "1mA",
      "--by", "current", "--top", "25"]),
    ({"vin": (5, 30), "full_scale": 5, "deviation": 20, "ri_max": "10k", "load": 100000,
      "by": "ri"},
     ["--vin", "5..30", "--full-scale", "5", "--deviation", "20", "--ri-max", "10k", "--load",
      "100k", "--by", "ri"]),
    ({"vin": "9V..12.6V", "full_scale": 3.3, "deviation": 12, "parallel": True, "by": "parts"},
     ["--vin", "9V..12.6V", "--full-scale", "3.3", "--deviation", "12", "--parallel", "--by",
      "parts"]),
    ({"vin": (0, 48), "full_scale": 1.1, "deviation": 12, "series": True, "load": "47k",
      "top": 40},
     ["--vin", "0..48", "--full-scale", "1.1", "--deviation", "12", "--series", "--load", "47k",
      "--top", "40"]),
]

STRING = {"trip1": 9, "trip2": 14.5, "pin1": 1.2, "pin2": 1.2}
STRING_ARGS = ["--trip1", "9", "--trip2", "14.5", "--pin1", "1.2", "--pin2", "1.2"]
THRESHOLDS = [
    ({**STRING, "deviation": 3}, [*STRING_ARGS, "--deviation", "3"]),
    ({**STRING, "trip1": "9V", "pin1": "1.2V", "deviation": 2, "parallel": True, "by": "worst"},
     ["--trip1", "9V", "--trip2", "14.5", "--pin1", "1.2V", "--pin2", "1.2", "--deviation", "2",
      "--parallel", "--by", "worst"]),
    ({**STRING, "deviation": 3, "pin_tolerance": 1, "worst_within": 15, "by": "current"},
     [*STRING_ARGS, "--deviation", "3", "--pin-tolerance", "1", "--worst-within", "15", "--by",
      "current"]),
    ({**STRING, "deviation": 2, "series": True, "max_current": 0.001, "by": "parts", "top": 20},
     [*STRING_ARGS, "--deviation", "2", "--series", "--max-current", "1mA", "--by", "parts",
      "--top", "20"]),
]

JOBS = [("feedback", merantok.feedback, *case) for case in FEEDBACK] + [
    ("range", merantok.range, *case) for case in RANGE] + [
    ("thresholds", merantok.thresholds, *case) for case in THRESHOLDS]


def csv_lines(programs, job, args, path):
    """The --csv rows of the command line, without the heading."""
    status, out, err = programs.run("merantok-design", job, "--csv", *args, path)
    assert status in (0, 1), err.decode()
    return out.decode().splitlines()[1:]


@pytest.mark.parametrize("job,run,kwargs,args", JOBS,
                         ids=[f"{j[0]} {' '.join(j[3])}" for j in JOBS])
def test_designs_are_the_command_lines(programs, e24_file, job, run, kwargs, args):
    designs = run(merantok.Catalogue.read(e24_file), **kwargs)
    document = programs.design_json(job, *args, e24_file)
    assert designs, "a case that finds nothing shows nothing of the records"
    assert designs.diagnosis is None and "diagnosis" not in document
    rows = csv_lines(programs, job, args, e24_file)
    assert len(designs) == len(document["designs"]) == len(rows)
    for design, expected, row in zip(designs, document["designs"], rows):
        assert_as_json(design, {**expected, "line": row})
    assert designs.elements == int(document["elements"])
    assert designs.combinations == designs.elements ** (3 if job == "thresholds" else 2)
    # The table is the tool's, its footing included.
    _, table, _ = programs.run("merantok-design", job, *args, e24_file, check_status=0)
    assert str(designs) == designs.form("table") == table.decode()
    assert json.loads(designs.form("json"))["designs"] == json.loads(
        programs.run("merantok-design", job, "--json", *args, e24_file)[1])["designs"]


def test_the_question_is_written_as_given(programs, e24_file):
    # Every option the call sets is written, as on a command line that gives it.
    args = ["--vref", "0.8", "--vref-tolerance", "0.5", "--reference", "top", "--pin-current",
            "-50nA..20nA", "--vout", "3.3", "--deviation", "1", "--worst-within", "9",
            "--min-current-ratio", "50"]
    designs = merantok.feedback(merantok.Catalogue.read(e24_file), vref="0.8",
                                vref_tolerance="0.5", reference="top", pin_current="-50nA..20nA",
                                vout="3.3", deviation="1", worst_within="9",
                                min_current_ratio="50")
    assert designs.question == programs.design_json("feedback", *args, e24_file)["design"]
    assert designs.form("json") == programs.run(
        "merantok-design", "feedback", "--json", *args, e24_file)[1].decode()


# Questions nothing passes: (job, keyword arguments, the same on the command line)
NOTHING = [
    ("feedback", {"vref": 0.8, "vout": 3.3, "deviation": 1, "worst_within": 7},
     ["--vref", "0.8", "--vout", "3.3", "--deviation", "1", "--worst-within", "7"]),
    ("feedback", {"vref": 0.8, "vout": 3.3, "deviation": 0.001, "pin_current": "1uA",
                  "min_current_ratio": 5000},
     ["--vref", "0.8", "--vout", "3.3", "--deviation", "0.001", "--pin-current", "1uA",
      "--min-current-ratio", "5000"]),
    ("range", {"vin": (9, 12.6), "full_scale": 3.3, "deviation": 1, "load": "1M"},
     ["--vin", "9..12.6", "--full-scale", "3.3", "--deviation", "1", "--load", "1M"]),
    ("thresholds", {**STRING, "deviation": 1}, [*STRING_ARGS, "--deviation", "1"]),
    ("range", {"vin": (0, 12), "full_scale": 3.3, "deviation": 10, "max_current": "0.001mA"},
     ["--vin", "0..12", "--full-scale", "3.3", "--deviation", "10", "--max-current",
      "0.001mA"]),
]


@pytest.mark.parametrize("job,kwargs,args", NOTHING, ids=[" ".join(n[2]) for n in NOTHING])
def test_nothing_passing_carries_the_command_lines_diagnosis(programs, e24_file, job, kwargs,
                                                             args):
    designs = getattr(merantok, job)(merantok.Catalogue.read(e24_file), **kwargs)
    document = programs.design_json(job, *args, e24_file)
    assert designs == [] and document["designs"] == []
    expected = document["diagnosis"]
    diagnosis = designs.diagnosis
    assert diagnosis.rejected == {k: int(v) for k, v in expected["rejected"].items()}
    assert list(diagnosis.rejected) == list(expected["rejected"])
    assert sum(diagnosis.rejected.values()) + diagnosis.accepted == designs.combinations
    assert len(diagnosis.near_misses) == len(expected["near_misses"]) > 0
    status, text, _ = programs.run("merantok-design", job, *args, e24_file)
    assert status == 1 and str(designs) == text.decode()
    for miss, shown in zip(diagnosis.near_misses, expected["near_misses"]):
        fields = miss.as_dict()
        assert_as_json({k: fields[k] for k in shown}, shown)
        # What would let it pass, as the text's line for it says it.
        words = " / ".join(miss[:3] if job == "thresholds" else miss[:2]) + ": "
        line = next(x for x in text.decode().splitlines() if x.strip().startswith(words))
        assert f" {miss.value:.6g} {miss.unit} against " in line
        unit = "" if miss.pass_unit == "ohm" else miss.pass_unit
        assert line.endswith(f"--{miss.pass_option.replace('_', '-')}"
                             f"{' above' if miss.pass_bound == 'above' else ''} "
                             f"{miss.pass_value.text}{unit}")


def test_a_near_miss_passes_with_what_it_says(e24_file):
    parts = merantok.Catalogue.read(e24_file)
    question = {"vin": (9, 12.6), "full_scale": 3.3, "load": "1M", "top": 1000}
    misses = merantok.range(parts, deviation=1, **question).diagnosis.near_misses
    # Those that a wider deviation takes in: it moves no other limit.
    wider = [m for m in misses if m.pass_option == "deviation"]
    assert wider
    for miss in wider:
        assert (miss.pass_bound, miss.pass_unit) == ("at least", "%")
        # The document's pass_with is the same deviation as a fraction.
        assert miss.pass_value == pytest.approx(miss.pass_with * 100, rel=1e-5)
        found = merantok.range(parts, deviation=miss.pass_value * 1.0001, **question)
        assert (miss.upper, miss.lower) in {(d.upper, d.lower) for d in found}, miss


# Bad arguments: (job, keyword arguments, the same on the command line)
BAD = [
    ("feedback", {"reference": "middle"}, ["--reference", "middle"]),
    ("feedback", {"pin_current": "50"}, ["--pin-current", "50"]),
    ("feedback", {"pin_current": 5}, ["--pin-current", "5A"]),
    ("feedback", {"pin_current": "1uA..x"}, ["--pin-current", "1uA..x"]),
    ("feedback", {"deviation": 100}, ["--deviation", "100"]),
    ("feedback", {"vref": "abc"}, ["--vref", "abc"]),
    ("feedback", {"vout": "-3.3"}, ["--vout", "-3.3"]),
    ("feedback", {"by": "ri"}, ["--by", "ri"]),
    ("feedback", {"top": 0}, ["--top", "0"]),
    ("feedback", {"min_current_ratio": "5%"}, ["--min-current-ratio", "5%"]),
    ("feedback", {"worst_within": -1}, ["--worst-within", "-1"]),
    ("feedback", {"vref_tolerance": 100}, ["--vref-tolerance", "100"]),
    ("range", {"vin": "12..9"}, ["--vin", "12..9"]),
    ("range", {"vin": (-1, 12)}, ["--vin", "-1..12"]),
    ("range", {"full_scale": 0}, ["--full-scale", "0"]),
    ("range", {"deviation": 0}, ["--deviation", "0"]),
    ("range", {"load": "4x7"}, ["--load", "4x7"]),
    ("range", {"max_current": "5V"}, ["--max-current", "5V"]),
    ("range", {"ri_max": "-1k"}, ["--ri-max", "-1k"]),
    ("range", {"by": "error2"}, ["--by", "error2"]),
    ("thresholds", {"pin1": 10}, ["--pin1", "10"]),
    ("thresholds", {"trip2": 8}, ["--trip2", "8"]),
    ("thresholds", {"pin_tolerance": 100}, ["--pin-tolerance", "100"]),
    ("thresholds", {"max_current": "1V"}, ["--max-current", "1V"]),
    ("thresholds", {"by": "ri"}, ["--by", "ri"]),
]

QUESTIONS = {
    "feedback": ({"vref": 0.8, "vout": 3.3, "deviation": 1},
                 {"--vref": "0.8", "--vout": "3.3", "--deviation": "1"}),
    "range": ({"vin": (9, 12.6), "full_scale": 3.3, "deviation": 10},
              {"--vin": "9..12.6", "--full-scale": "3.3", "--deviation": "10"}),
    "thresholds": ({**STRING, "deviation": 3},
                   {**dict(zip(STRING_ARGS[::2], STRING_ARGS[1::2])), "--deviation": "3"}),
}


@pytest.mark.parametrize("job,kwargs,args", BAD, ids=[f"{b[0]} {' '.join(b[2])}" for b in BAD])
def test_bad_arguments_raise_the_command_lines_message(programs, e24_file, job, kwargs, args):
    defaults, words = QUESTIONS[job]
    options = {**words, args[0]: args[1]}
    status, _, err = programs.run("merantok-design", job,
                                  *[w for pair in options.items() for w in pair], e24_file)
    assert status == 2
    message = err.decode().splitlines()[0].removeprefix(f"merantok-design {job}: ")
    with pytest.raises(ValueError) as raised:
        getattr(merantok, job)(merantok.Catalogue.read(e24_file), **{**defaults, **kwargs})
    assert str(raised.value) == message


@pytest.mark.parametrize("job,kwargs", [
    ("feedback", {"vref": None}), ("feedback", {"pin_current": [1e-6, 2e-6, 3e-6]}),
    ("feedback", {"reference": 1}), ("feedback", {"parallel": "yes"}), ("feedback", {"top": 2.0}),
    ("range", {"vin": 12}), ("range", {"vin": ("9",)}), ("range", {"load": [1000]}),
    ("range", {"series": 1}), ("range", {"by": None}), ("thresholds", {"trip1": None}),
    ("thresholds", {"reuse": 1000})])
def test_arguments_of_the_wrong_type_raise_type_error(e24_file, job, kwargs):
    defaults, _ = QUESTIONS[job]
    with pytest.raises(TypeError):
        getattr(merantok, job)(merantok.Catalogue.read(e24_file), **{**defaults, **kwargs})
    with pytest.raises(TypeError):
        getattr(merantok, job)(str(e24_file), **defaults)


def test_a_catalogue_without_a_power_limit_is_refused_as_the_command_line_refuses_it(
        programs, tmp_path):
    path = tmp_path / "drawer.in"
    path.write_bytes(b"1000\r\n2200\r\n3300\r\n4700\r\n10000\r\n")
    _, _, err = programs.run("merantok-design", "feedback", "--vref", "0.8", "--vout", "3.3",
                             "--deviation", "1", path)
    with pytest.raises(ValueError) as raised:
        merantok.feedback(merantok.Catalogue.read(path), vref=0.8, vout=3.3, deviation=1)
    assert str(raised.value) == err.decode().strip().removeprefix("merantok-design feedback: ")
    assert merantok.feedback(merantok.Catalogue.read(path, power="250mW"), vref=0.8, vout=3.3,
                             deviation=10) != []
