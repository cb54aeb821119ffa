"""The parts on hand in every job: stock=True, reuse=[...], reuse_file= and
by="new" against merantok-design's --stock, --reuse, --reuse-file and
--by new, record for record, the new values included."""

import pytest

from conftest import assert_as_json

import merantok

# A drawer that owns some values twice or three times, and one it lists
# twice without owning it twice (merged by --stock).
DRAWER = ("P250\r\nT1\r\n" + "".join(f"{v}\r\n" for v in (
    100, 150, 220, 330, 470, 680, 1000, 1500, 2200, 3300, 4700, 4700, 6800, 10000, 10000, 10000,
    15000, 22000, 33000, 47000, 68000, 100000)))

DIVIDER = {"vin": 12, "vout": 5, "deviation": 2, "load": "100k", "ri": ("100", "47k")}
DIVIDER_ARGS = ["--vin", "12", "--vout", "5", "--deviation", "2", "--load", "100k", "--ri-min",
                "100", "--ri-max", "47k", "--by", "error"]
FEEDBACK = {"vref": 0.8, "vout": 3.3, "deviation": 2}
FEEDBACK_ARGS = ["feedback", "--vref", "0.8", "--vout", "3.3", "--deviation", "2"]
RANGE = {"vin": (0, 12), "full_scale": 3.3, "deviation": 15}
RANGE_ARGS = ["range", "--vin", "0..12", "--full-scale", "3.3", "--deviation", "15"]
STRING = {"trip1": 9, "trip2": 14.5, "pin1": 1.2, "pin2": 1.2, "deviation": 3}
STRING_ARGS = ["thresholds", "--trip1", "9", "--trip2", "14.5", "--pin1", "1.2", "--pin2", "1.2",
               "--deviation", "3"]



def command_line(words, extra):
    """The question with the case's options, a --by of the case's in place
    of the divider's."""
    if "--by" in extra and "--by" in words:
        at = words.index("--by")
        words = words[:at] + words[at + 2:]
    return [*words, *extra]


# (the call, its question, the command line's, the case's keywords, its options)
CASES = [
    (merantok.divider, DIVIDER, DIVIDER_ARGS, {"stock": True, "parallel": True, "top": 30},
     ["--stock", "--parallel", "--top", "30"]),
    (merantok.divider, DIVIDER, DIVIDER_ARGS, {"reuse": ["10k", 4700], "series": True},
     ["--reuse", "10k,4700", "--series"]),
    (merantok.divider, DIVIDER, DIVIDER_ARGS,
     {"reuse": "10k,4k7,100k", "by": "new", "parallel": True, "stock": True},
     ["--reuse", "10k,4k7,100k", "--by", "new", "--parallel", "--stock"]),
    (merantok.feedback, FEEDBACK, FEEDBACK_ARGS, {"stock": True, "series": True},
     ["--stock", "--series"]),
    (merantok.feedback, FEEDBACK, FEEDBACK_ARGS, {"reuse": ["1k", "3k3"], "by": "new"},
     ["--reuse", "1k,3k3", "--by", "new"]),
    (merantok.range, RANGE, RANGE_ARGS, {"reuse": "10k", "by": "new", "parallel": True},
     ["--reuse", "10k", "--by", "new", "--parallel"]),
    (merantok.range, RANGE, RANGE_ARGS, {"stock": True, "reuse": (2200,)},
     ["--stock", "--reuse", "2200"]),
    (merantok.thresholds, STRING, STRING_ARGS,
     {"stock": True, "reuse": "1k5,150", "by": "new", "parallel": True},
     ["--stock", "--reuse", "1k5,150", "--by", "new", "--parallel"]),
    (merantok.thresholds, STRING, STRING_ARGS, {"stock": True, "series": True},
     ["--stock", "--series"]),
]


@pytest.fixture
def drawer(tmp_path):
    path = tmp_path / "drawer.in"
    path.write_bytes(DRAWER.encode())
    return path


@pytest.mark.parametrize("run,question,words,kwargs,extra", CASES,
                         ids=[f"{c[0].__name__} {' '.join(c[4])}" for c in CASES])
def test_the_parts_on_hand_are_the_command_lines(programs, drawer, run, question, words, kwargs,
                                                 extra):
    designs = run(merantok.Catalogue.read(drawer), **question, **kwargs)
    document = programs.design_json(*command_line(words, extra), drawer)
    expected = document["designs"] if run is not merantok.divider else document["results"]
    assert designs and len(designs) == len(expected)
    for design, shown in zip(designs, expected):
        fields = design.as_dict()
        if run is not merantok.divider:
            del fields["line"]
        assert_as_json(fields, shown)
        assert (design.new_values is not None) == ("reuse" in kwargs)
    if "by" in kwargs:
        assert document["key"] == "new"
        counts = [len(d.new_values) for d in designs]
        assert counts == sorted(counts)
    _, table, _ = programs.run("merantok-design", *command_line(words, extra), drawer,
                               check_status=0)
    assert str(designs) == table.decode()


def test_a_reuse_file_is_read_as_the_command_line_reads_it(programs, drawer, tmp_path):
    board = tmp_path / "board.txt"
    board.write_bytes(b"10k\r\n4.7k\n\n 1K5\r")
    designs = merantok.feedback(merantok.Catalogue.read(drawer), **FEEDBACK, reuse_file=board,
                                reuse=["3k3"], by="new")
    document = programs.design_json(*FEEDBACK_ARGS, "--reuse-file", board, "--reuse", "3k3",
                                    "--by", "new", drawer)
    assert [list(d.new_values) for d in designs] == [d["new_values"] for d in document["designs"]]
    # A new value is one no value of the board matches.
    on_board = {"10000", "4700", "1500", "3300"}
    assert all(not (set(d.new_values) & on_board) for d in designs)


BAD = [
    ({"by": "new"}, ["--by", "new"]),
    ({"reuse": "2x2"}, ["--reuse", "2x2"]),
    ({"reuse": ["10k", "abc"]}, ["--reuse", "10k,abc"]),
    ({"reuse_file": "no-such-board.txt"}, ["--reuse-file", "no-such-board.txt"]),
]


@pytest.mark.parametrize("kwargs,extra", BAD, ids=[" ".join(b[1]) for b in BAD])
def test_bad_parts_on_hand_raise_the_command_lines_message(programs, drawer, kwargs, extra,
                                                           tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    for run, question, words in [(merantok.divider, DIVIDER, DIVIDER_ARGS),
                                 (merantok.range, RANGE, RANGE_ARGS)]:
        status, _, err = programs.run("merantok-design", *command_line(words, extra), drawer,
                                      cwd=tmp_path)
        assert status == 2
        prefix = "merantok-design: " if run is merantok.divider else "merantok-design range: "
        message = err.decode().splitlines()[0].removeprefix(prefix)
        with pytest.raises(ValueError) as raised:
            run(merantok.Catalogue.read(drawer), **question, **kwargs)
        assert str(raised.value) == message


@pytest.mark.parametrize("kwargs", [{"reuse": 4700}, {"stock": "yes"}, {"reuse": [None]}])
def test_parts_on_hand_of_the_wrong_type_raise_type_error(drawer, kwargs):
    with pytest.raises(TypeError):
        merantok.feedback(merantok.Catalogue.read(drawer), **FEEDBACK, **kwargs)
