"""Quantities: numbers in SI units and strings in the command line's grammar
ask the same question; a number is kept with the text it is printed as."""

import copy
import decimal
import math
import pickle

import pytest

import merantok

PARTS = "P250\r\nT1\r\n" + "".join(f"{v}\r\n" for v in (
    100, 150, 220, 330, 470, 680, 1000, 1500, 2200, 3300, 4700, 6800, 10000, 15000, 22000))

# Each row: the same question asked several ways.
SAME = [
    [{"vin": 12}, {"vin": "12"}, {"vin": "12V"}, {"vin": 12.0}, {"vin": decimal.Decimal("12.00")}],
    [{"vout": 3.3}, {"vout": "3.3 V"}, {"vout": "3.30"}],
    [{"deviation": 2}, {"deviation": "2%"}, {"deviation": 2.0}],
    [{"load": 4700}, {"load": "4k7"}, {"load": "4.7k"}, {"load": "4700R"}, {"load": 4.7e3},
     {"load": "4.7 kΩ"}, {"load": "4700ohm"}],
    [{"ri": (100, 10000)}, {"ri": ("100", "10k")}, {"ri": ["100R", 1e4]}],
    [{"max_current": 0.005, "by": "current"}, {"max_current": "5mA", "by": "current"},
     {"max_current": "5", "by": "current"}],
    [{"max_spread": 1.452}, {"max_spread": "1.452%"}],
]


@pytest.mark.parametrize("ways", SAME, ids=[next(iter(row[0])) for row in SAME])
def test_one_question_asked_every_way_has_one_answer(ways):
    parts = merantok.Catalogue.from_text(PARTS)
    base = {"vin": 12, "vout": 3.3, "deviation": 2, "parallel": True, "top": 50}
    answers = [[d.line for d in merantok.divider(parts, **{**base, **way})] for way in ways]
    assert answers[0], "the question finds something"
    for answer in answers[1:]:
        assert answer == answers[0]


@pytest.mark.parametrize("power", [0.25, "250mW", "0.25W", "250 mW", decimal.Decimal("0.250")])
def test_power_in_watts_or_with_its_unit(power):
    assert merantok.Catalogue.from_text("1000\r\n", power=power).power_w == 0.25


@pytest.mark.parametrize("kwargs,message", [
    ({"load": "4k7 volts"}, "--load '4k7 volts': not a resistance; write it as 4700, 4k7, 4.7k, 1M, 220R or 2.2kΩ"),
    ({"vin": "12 A"}, "--vin '12 A': not a voltage; write volts: 12, 3.3V or 250mV"),
    ({"vin": float("nan")}, "vin nan: not a number"),
    ({"load": float("inf")}, "load inf: not a number"),
    ({"vin": -12}, "--vin '-12': must be above 0"),
])
def test_a_quantity_that_is_none_raises_value_error(kwargs, message):
    with pytest.raises(ValueError) as raised:
        merantok.divider(merantok.Catalogue.from_text(PARTS), **kwargs)
    assert str(raised.value) == message


def test_a_bare_power_is_milliwatts_as_text_and_watts_as_a_number():
    # Text follows the command line: bare milliwatts, and below 1 probably watts.
    assert merantok.Catalogue.from_text("1000\r\n", power="250").power_w == 0.25
    with pytest.raises(ValueError, match="probably meant in watts: write --power 250mW"):
        merantok.Catalogue.from_text("1000\r\n", power="0.25")
    assert merantok.Catalogue.from_text("1000\r\n", power=250).power_w == 250


def test_a_printed_float_is_its_decimal_and_keeps_its_text():
    number = merantok.PrintedFloat("5.00000")
    assert number == 5.0 and isinstance(number, float)
    assert (number.text, str(number), repr(number)) == ("5.00000", "5.00000", "5.00000")
    assert number + 1 == 6.0 and type(number + 1) is float
    assert merantok.PrintedFloat("+0.123") == 0.123
    for again in (pickle.loads(pickle.dumps(number)), copy.deepcopy(number)):
        assert again == number and again.text == "5.00000"
    with pytest.raises(ValueError):
        merantok.PrintedFloat("5 V")
    with pytest.raises(TypeError):
        merantok.PrintedFloat(5.0)
    with pytest.raises(AttributeError):
        number.text = "5"


def test_every_number_of_a_record_is_the_float_of_its_text():
    design = merantok.divider(merantok.Catalogue.from_text(PARTS), vout=3.3, deviation=2,
                              parallel=True)[0]
    for name, value in design.as_dict().items():
        if isinstance(value, merantok.PrintedFloat):
            assert float(value) == float(value.text) and not math.isnan(value), name
    assert design.as_dict()["line"] == design.line


def test_a_star_import_leaves_the_builtin_range_alone():
    names = {}
    exec("from merantok import *", names)
    assert "range" not in names and "feedback" in names
    assert merantok.range.__name__ == "range" and merantok.range is not range
