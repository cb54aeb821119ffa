"""merantok from Python: resistor pairs for voltage dividers from a catalogue.

The numbers are the command line's: every design is searched by merantok's
own formulas and limits, every number of a record is the decimal the
command line prints (a float that keeps its text, ``.text``), and every
complaint is the command line's message.

    >>> import merantok
    >>> parts = merantok.Catalogue.eseries("E24", "100", "1M", power="250mW")
    >>> best = merantok.divider(parts, vin=12, vout=5, deviation=1)
    >>> best[0].upper, best[0].lower, best[0].voload_v
    ('1800', '1300', 4.99456)

Quantities are numbers in SI units (volts, ohms, watts, amperes; deviations
and tolerances in percent) or strings in the command line's grammar:
``"4k7"``, ``"100k"``, ``"2.2kΩ"``, ``"250mW"``, ``"1%"``, ``"5mA"``.
"""

from __future__ import annotations

import dataclasses
import decimal
import numbers
import os
import warnings
from typing import Any, Iterator, NamedTuple, Optional, Sequence, Tuple, Union

from . import _merantok
from ._merantok import PrintedFloat

__all__ = [
    "Catalogue",
    "CatalogueError",
    "Configuration",
    "Design",
    "Designs",
    "Diagnosis",
    "NearMiss",
    "PrintedFloat",
    "ProgramRun",
    "Question",
    "Report",
    "ReportError",
    "ReportWarning",
    "best",
    "divider",
    "read_report",
    "run_program",
]

__version__: str = _merantok.version

Quantity = Union[str, int, float, decimal.Decimal]
PathLike = Union[str, "os.PathLike[str]"]


class CatalogueError(ValueError):
    """A catalogue line merantok stops on.

    ``str()`` is the command line's message, ``NAME:LINE: fix``; ``line`` is
    the line's number (from 1, an editor's count) and ``fix`` what
    ``merantok-catalogue --check`` says about it and how to put it right.
    """

    def __init__(self, message: str, line: int, fix: str) -> None:
        super().__init__(message)
        self.line = line
        self.fix = fix

    def __reduce__(self) -> Any:
        return (type(self), (str(self), self.line, self.fix))


class ReportError(ValueError):
    """A file that is no merantok report, or a line that does not belong where it
    stands (``merantok-report`` exit status 4); ``str()`` is the tool's message."""

    def __init__(self, message: str, status: int) -> None:
        super().__init__(message)
        self.status = status


class ReportWarning(UserWarning):
    """What ``merantok-report`` notes about a report it has read: an unfinished
    report (no summary, a cut line, a count that disagrees), the header's
    rounded voltage ranked against, blank lines after the summary."""


# -- Quantities ------------------------------------------------------------


def _plain(value: Any, name: str) -> str:
    """A number as the plain decimal the command line's grammar reads."""
    if isinstance(value, bool) or not isinstance(value, (numbers.Real, decimal.Decimal)):
        raise TypeError(f"{name} wants a number or a string such as '4k7', not {type(value).__name__}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, decimal.Decimal):
        number = value
    else:
        number = decimal.Decimal(repr(float(value)))
    if not number.is_finite():
        raise ValueError(f"{name} {value!r}: not a number")
    text = format(number.normalize(), "f")
    return "0" if text in ("-0", "0") else text


def _quantity(value: Any, name: str, unit: str = "", scale: int = 0) -> str:
    """A string as it stands; a number as a plain decimal, times 10**scale, and
    the unit the command line reads it in."""
    if isinstance(value, str):
        return value
    text = _plain(value, name)
    if scale:
        text = format(decimal.Decimal(text).scaleb(scale).normalize(), "f")
    return text + unit


def _name(value: Any, name: str) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{name} wants a string, not {type(value).__name__}")
    return value


def _count(value: Any, name: str) -> str:
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} wants a whole number, not {type(value).__name__}")
    return str(int(value))


def _flag(value: Any, name: str) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{name} wants True or False, not {type(value).__name__}")
    return value


def _separator(decimal_separator: Optional[str]) -> str:
    if decimal_separator is None:
        return _merantok.decimal_separator()
    if not isinstance(decimal_separator, str) or len(decimal_separator) != 1:
        raise ValueError("decimal_separator is one character, such as '.' or ','")
    return decimal_separator


def _bytes(value: Any, name: str) -> bytes:
    if isinstance(value, str):
        return value.encode("utf-8")
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    raise TypeError(f"{name} wants str or bytes, not {type(value).__name__}")


# -- Catalogues ------------------------------------------------------------


class Catalogue:
    """The parts on hand: a catalogue file's values and its P and T limits, or a
    standard series.

    Make one with :meth:`read`, :meth:`from_text` or :meth:`eseries`. A file
    is read as ``merantok-design`` reads it: value, ``P``, ``T`` and remark
    lines, CR LF, LF and CR each ending a line; a line merantok would stop on
    raises :class:`CatalogueError`. ``power`` and ``tolerance`` stand in for
    the catalogue's P and T lines, as ``--power`` and ``--tolerance`` do.
    """

    __slots__ = ("_name", "_data", "_separator", "_series", "_power", "_tolerance",
                 "_values", "_power_w", "_tolerance_pct", "_remarks")

    def __init__(self) -> None:
        raise TypeError("use Catalogue.read, Catalogue.from_text or Catalogue.eseries")

    @classmethod
    def _made(cls, name: str, data: bytes, separator: str, series: Optional[Tuple[str, str, str]],
              read: Tuple[Any, ...], power: Optional[Quantity], tolerance: Optional[Quantity]) -> "Catalogue":
        self = object.__new__(cls)
        values, power_w, tolerance_pct, remarks = read
        self._name = name
        self._data = data
        self._separator = separator
        self._series = series
        self._power = None if power is None else _quantity(power, "power", "W")
        self._tolerance = None if tolerance is None else _quantity(tolerance, "tolerance")
        self._values = values
        self._power_w = power_w if self._power is None else _merantok.power(self._power)
        self._tolerance_pct = (tolerance_pct if self._tolerance is None
                               else _merantok.tolerance(self._tolerance))
        self._remarks = remarks
        return self

    @classmethod
    def read(cls, path: PathLike, *, power: Optional[Quantity] = None,
             tolerance: Optional[Quantity] = None,
             decimal_separator: Optional[str] = None) -> "Catalogue":
        """The catalogue file at ``path`` (merantok's ``rset.in``).

        ``decimal_separator`` is the one P and T lines are read with; by default
        the locale's, as the command line takes it.
        """
        name = os.fspath(path)
        with open(name, "rb") as file:
            data = file.read()
        return cls._from_bytes(name, data, power, tolerance, decimal_separator)

    @classmethod
    def from_text(cls, text: Union[str, bytes], *, name: str = "catalogue",
                  power: Optional[Quantity] = None, tolerance: Optional[Quantity] = None,
                  decimal_separator: Optional[str] = None) -> "Catalogue":
        """A catalogue from its text; ``name`` is what messages call it."""
        return cls._from_bytes(_name(name, "name"), _bytes(text, "text"), power, tolerance,
                               decimal_separator)

    @classmethod
    def _from_bytes(cls, name: str, data: bytes, power: Optional[Quantity],
                    tolerance: Optional[Quantity], decimal_separator: Optional[str]) -> "Catalogue":
        separator = _separator(decimal_separator)
        read = _merantok.read_catalogue(name, data, separator)
        return cls._made(name, data, separator, None, read, power, tolerance)

    @classmethod
    def eseries(cls, series: str, from_: Quantity, to: Quantity, *,
                power: Optional[Quantity] = None,
                tolerance: Optional[Quantity] = None) -> "Catalogue":
        """The values of a standard series (E3 to E192) from ``from_`` to ``to``
        ohms, both included, as ``--eseries``, ``--from`` and ``--to`` give them;
        the tolerance is the series' own unless given. A design needs ``power``."""
        low = _quantity(from_, "from_")
        high = _quantity(to, "to")
        read = _merantok.series_catalogue(_name(series, "series"), low, high)
        return cls._made(f"{series} {low}..{high}", b"", ".", (series, low, high), read, power,
                         tolerance)

    @property
    def name(self) -> str:
        """What messages call the catalogue: the path, the name given, or the series."""
        return self._name

    @property
    def values(self) -> Tuple[int, ...]:
        """The values in ohms, in the catalogue's order."""
        return self._values

    @property
    def power_w(self) -> Optional[float]:
        """The most one resistor may dissipate, in watts; None when neither the
        catalogue nor ``power`` gives it."""
        return self._power_w

    @property
    def tolerance_pct(self) -> Optional[float]:
        """The resistors' tolerance in percent; None when none is given."""
        return self._tolerance_pct

    @property
    def remarks(self) -> Tuple[str, ...]:
        """The catalogue's ``#`` lines, as the report echoes them."""
        return self._remarks

    def _arguments(self) -> Tuple[list, str, bytes, str]:
        args = []
        if self._series is not None:
            series, low, high = self._series
            args += [f"--eseries={series}", f"--from={low}", f"--to={high}"]
        if self._power is not None:
            args.append(f"--power={self._power}")
        if self._tolerance is not None:
            args.append(f"--tolerance={self._tolerance}")
        return args, self._name, self._data, self._separator

    def __len__(self) -> int:
        return len(self._values)

    def __repr__(self) -> str:
        power = "no power limit" if self._power_w is None else f"P {self._power_w} W"
        tolerance = "" if self._tolerance_pct is None else f", T {self._tolerance_pct} %"
        return f"<Catalogue {self._name!r}: {len(self._values)} values, {power}{tolerance}>"


# -- Designs ---------------------------------------------------------------


class Design(NamedTuple):
    """One ranked configuration, as ``merantok-design --json`` gives it.

    Every number is a :class:`PrintedFloat`: the printed decimal as a float,
    with its text in ``.text``. ``line`` is the report's configuration line.
    """

    rank: int
    upper: str
    lower: str
    vo_v: float
    voload_v: float
    id_ma: float
    ri_ohm: float
    spread_up_pct: float
    spread_down_pct: float
    error_pct: Optional[float]
    range_low_v: float
    range_high_v: float
    p_upper_w: float
    p_lower_w: float
    parts: int
    spread_exceeds_deviation: bool
    line: str
    #: Its values not on the board (``reuse``), as the catalogue names them;
    #: empty without a board list.
    new_values: Tuple[str, ...]

    def as_dict(self) -> dict:
        """The fields by name, in order."""
        return dict(zip(self._fields, self))


class Question(NamedTuple):
    """The question and limits the search used, as ``--json``'s ``design``."""

    vin_v: float
    vout_v: float
    deviation_pct: float
    load_ohm: float
    ri_max_ohm: float
    ri_min_ohm: float
    pmax_w: float
    tolerance_pct: float


class NearMiss(NamedTuple):
    """A combination that fails one limit only, and what would let it pass:
    ``pass_option`` (``deviation``, ``power``, ``ri_min`` or ``ri_max``) beyond
    ``pass_value`` (percent, watts or ohms)."""

    upper: str
    lower: str
    limit: str
    value: float
    threshold: float
    unit: str
    excess_pct: float
    vo_v: float
    voload_v: float
    id_ma: float
    ri_ohm: float
    pass_option: str
    pass_value: float

    def passes_with(self) -> str:
        """What would let it pass, in words."""
        verb = "below" if self.pass_option == "ri_min" else "above"
        unit = {"deviation": "%", "power": "W"}.get(self.pass_option, "ohm")
        return f"{self.pass_option} {verb} {self.pass_value:.6g} {unit}"

    def as_dict(self) -> dict:
        """The fields by name, in order."""
        return dict(zip(self._fields, self))


def _pass(limit: str, value: float, vout: float) -> Tuple[str, float]:
    if limit == "above_unloaded":
        return "deviation", (value / vout - 1) * 100
    if limit == "below_loaded":
        return "deviation", (1 - value / vout) * 100
    if limit in ("lower_power", "upper_power"):
        return "power", float(value)
    if limit == "ri_at_or_below_min":
        return "ri_min", float(value)
    return "ri_max", float(value)


@dataclasses.dataclass(frozen=True)
class Diagnosis:
    """Why nothing passes: how many combinations each limit rejected first, how
    many pass every limit (and so fail the filters), and the nearest
    combinations that fail one limit only. ``str()`` says it in words."""

    combinations: int
    accepted: int
    rejected: "dict[str, int]"
    near_misses: Tuple[NearMiss, ...]
    _answer: Any = dataclasses.field(repr=False, compare=False)

    def __str__(self) -> str:
        text = self._answer.form("diagnosis")
        if self.near_misses:
            text += "what would let each pass:\n" + "".join(
                f"  UpperR{miss.upper} LowerR{miss.lower}: {miss.passes_with()}\n"
                for miss in self.near_misses)
        return text


class Designs(list):
    """The ranked configurations, best first, as a list of :class:`Design`.

    An empty list carries the :class:`Diagnosis` (``diagnosis``; None when
    something passes). ``str()`` is ``merantok-design``'s table, or the
    diagnosis in words; :meth:`form` gives its other forms.
    """

    def __init__(self, records: list, answer: Any) -> None:
        super().__init__(records)
        self._answer = answer
        self.elements: int = answer.elements
        self.combinations: int = answer.combinations
        self.evaluated: int = answer.evaluated
        self.diagnosis: Optional[Diagnosis] = None
        found = answer.diagnosis()
        if found is not None:
            accepted, rejected, near = found
            vout = float(self.question.vout_v)
            misses = tuple(NearMiss(*miss, *_pass(miss[2], miss[3], vout)) for miss in near)
            self.diagnosis = Diagnosis(self.combinations, accepted, dict(rejected), misses, answer)

    @property
    def question(self) -> Question:
        """The question and limits the search used, as ``--json``'s ``design``."""
        return Question(*self._answer.question())

    def form(self, form: str = "table") -> str:
        """The answer as ``merantok-design`` prints it: ``table``, ``lines``,
        ``csv`` or ``json`` (``--lines``, ``--csv``, ``--json``)."""
        return self._answer.form(form)

    def __str__(self) -> str:
        if self.diagnosis is not None:
            return str(self.diagnosis)
        return self._answer.form("table")

    def __repr__(self) -> str:
        if self.diagnosis is not None:
            return f"<Designs: none of {self.combinations} combinations passes>"
        return f"Designs({list.__repr__(self)})"


def divider(catalogue: Catalogue, *, vin: Quantity = 12, vout: Quantity = 5,
            deviation: Quantity = 1, load: Quantity = "100k",
            ri: Tuple[Quantity, Quantity] = ("100", "10k"), parallel: bool = False,
            series: bool = False, by: str = "error", ri_wanted: Optional[Quantity] = None,
            top: int = 10, singles: bool = False, max_spread: Optional[Quantity] = None,
            max_current: Optional[Quantity] = None, stock: bool = False,
            reuse: Optional[Union[str, Sequence[Quantity]]] = None) -> Designs:
    """The ``top`` best voltage dividers from ``catalogue``, as ``merantok-design``.

    ``vin`` and ``vout`` in volts, ``deviation`` the output's allowed deviation
    in percent, ``load`` across the lower element and the window ``ri`` =
    (minimum, maximum) of the divider's internal resistance in ohms, both
    ends excluded. ``parallel`` and ``series`` add every parallel and series
    pair of the values. ``by`` ranks by ``error``, ``worst``, ``current``,
    ``ri`` (nearest ``ri_wanted`` ohms) or ``parts``. ``singles``,
    ``max_spread`` (percent) and ``max_current`` (amperes, or a string such
    as ``"5mA"``) filter. ``stock`` takes the catalogue as the resistors
    owned (a value listed k times used at most k times in one answer);
    ``reuse``, the values already on the board (``"10k,4k7"`` or a sequence of
    quantities), makes each record name its ``new_values``, and ``by="new"``
    ranks by the fewest of them, then the parts, then the error.

    Bad arguments raise ValueError or TypeError with the command line's
    message. The search runs without the interpreter's lock, and Ctrl-C stops
    it with KeyboardInterrupt.
    """
    if not isinstance(catalogue, Catalogue):
        raise TypeError(f"catalogue wants a merantok.Catalogue, not {type(catalogue).__name__}")
    if not isinstance(ri, (tuple, list)) or len(ri) != 2:
        raise TypeError("ri wants the window (minimum, maximum), such as ('100', '10k')")
    args, name, data, separator = catalogue._arguments()
    args += [
        "--vin=" + _quantity(vin, "vin"),
        "--vout=" + _quantity(vout, "vout"),
        "--deviation=" + _quantity(deviation, "deviation"),
        "--load=" + _quantity(load, "load"),
        "--ri-min=" + _quantity(ri[0], "ri"),
        "--ri-max=" + _quantity(ri[1], "ri"),
        "--by=" + _name(by, "by"),
        "--top=" + _count(top, "top"),
    ]
    if _flag(parallel, "parallel"):
        args.append("--parallel")
    if _flag(series, "series"):
        args.append("--series")
    if ri_wanted is not None:
        args.append("--ri=" + _quantity(ri_wanted, "ri_wanted"))
    if _flag(singles, "singles"):
        args.append("--singles")
    if max_spread is not None:
        args.append("--max-spread=" + _quantity(max_spread, "max_spread"))
    if max_current is not None:
        args.append("--max-current=" + _quantity(max_current, "max_current", "mA", 3))
    if _flag(stock, "stock"):
        args.append("--stock")
    if reuse is not None:
        values = [reuse] if isinstance(reuse, str) else [_quantity(v, "reuse") for v in reuse]
        args.append("--reuse=" + ",".join(values))
    answer = _merantok.design(args, name, data, separator)
    return Designs(answer.records(), answer)


# -- The program and its report --------------------------------------------


class ProgramRun(NamedTuple):
    """What one run of merantok gives: every byte of the console and of
    ``rcon.txt``, and the exit status."""

    console: bytes
    report: bytes
    status: int


def run_program(catalogue_text: Union[str, bytes],
                answers: Union[str, bytes, Sequence[Union[str, int, float]]],
                *, decimal_separator: Optional[str] = None) -> ProgramRun:
    """merantok itself, run in memory: ``catalogue_text`` as its ``rset.in``,
    ``answers`` typed at its console.

    The bytes are the executable's, byte for byte: the program ends catalogue
    lines at CR, so write them with CR LF. ``answers`` as a str or bytes is
    typed as it stands; a sequence gives one answer a line, each ended with
    CR LF (``["n", 12, 5, 5, 100, 10, 0.1]``). A fatal message names the
    module ``merantok``; its code address is this library's, not the
    executable's. The run holds no lock while it works, and runs to its end.
    """
    if isinstance(answers, (str, bytes, bytearray, memoryview)):
        typed = _bytes(answers, "answers")
    else:
        typed = b"".join(_bytes(a if isinstance(a, (str, bytes)) else _plain(a, "answers"),
                                "answers") + b"\r\n" for a in answers)
    console, report, status = _merantok.run_program(
        _bytes(catalogue_text, "catalogue_text"), typed, _separator(decimal_separator))
    return ProgramRun(console, report, status)


class Configuration(NamedTuple):
    """One configuration line of a report, as ``merantok-report json`` gives it:
    the numbers as printed (:class:`PrintedFloat`), ``line`` the line itself."""

    upper: str
    lower: str
    vo_v: float
    voload_v: float
    id_ma: float
    ri_ohm: float
    spread_up_pct: float
    spread_down_pct: float
    line: str

    def as_dict(self) -> dict:
        """The fields by name, in order."""
        return dict(zip(self._fields, self))


def _verdict(messages: Sequence[str], status: int) -> None:
    """Says what merantok-report would: raises for a file that is no report or
    bad arguments, warns for the rest."""
    if status == 4:
        raise ReportError("\n".join(messages), status)
    if status == 2:
        raise ValueError("\n".join(messages))
    for message in messages:
        warnings.warn(message, ReportWarning, stacklevel=3)


class Report:
    """A report's configurations, read in order without holding the report.

    Iterate it once; ``header`` holds the remarks and the design as the
    header prints them. At the end, a file that is no report (or has a line
    that does not belong where it stands) raises :class:`ReportError`, after
    the lines before it; an unfinished report warns with :class:`ReportWarning`.
    """

    def __init__(self, path: PathLike) -> None:
        self._reader = _merantok._ReportReader(os.fspath(path))
        self.header: dict = self._reader.header()

    def __iter__(self) -> Iterator[Configuration]:
        reader = self._reader
        while True:
            batch = reader.next_batch()
            if batch is None:
                break
            yield from batch
        _verdict(*reader.verdict())


def read_report(path: PathLike) -> Report:
    """The configurations of the merantok report at ``path``, one
    :class:`Configuration` at a time, however large the report."""
    return Report(path)


def best(path: PathLike, *, by: str = "error", top: int = 10, vout: Optional[Quantity] = None,
         ri: Optional[Quantity] = None, singles: bool = False,
         max_spread: Optional[Quantity] = None, max_current: Optional[Quantity] = None,
         ri_min: Optional[Quantity] = None, ri_max: Optional[Quantity] = None) -> list:
    """``merantok-report best``: the ``top`` best configurations of a report,
    best first, as :class:`Configuration` records.

    ``by`` is ``error``, ``worst``, ``current``, ``ri`` (nearest ``ri`` ohms)
    or ``parts``; ``vout`` the voltage to rank against (by default the
    header's, which keeps two decimals: a ReportWarning says so). The filters
    are inclusive: ``singles``, ``max_spread`` (percent), ``max_current``
    (amperes, or a string such as ``"5mA"``), ``ri_min`` and ``ri_max``
    (ohms). The report is read in parts by several threads without the
    interpreter's lock; Ctrl-C stops it with KeyboardInterrupt.
    """
    args = ["best", "--by=" + _name(by, "by"), "--top=" + _count(top, "top")]

    def plain(value: Quantity, name: str, kind: str, option: str, unit: str = "",
              scale: int = 0) -> str:
        if not isinstance(value, str):
            return _quantity(value, name, unit, scale)
        try:
            decimal.Decimal(value)
            return value  # a plain number: the tool's own to judge
        except decimal.InvalidOperation:
            return _merantok.plain_quantity(kind, option, value)

    if vout is not None:
        args.append("--vout=" + plain(vout, "vout", "voltage", "--vout"))
    if ri is not None:
        args.append("--ri=" + plain(ri, "ri", "resistance", "--ri"))
    if _flag(singles, "singles"):
        args.append("--singles")
    if max_spread is not None:
        args.append("--max-spread=" + plain(max_spread, "max_spread", "%", "--max-spread"))
    if max_current is not None:
        args.append("--max-current=" + plain(max_current, "max_current", "mA", "--max-current",
                                             "", 3))
    if ri_min is not None:
        args.append("--ri-min=" + plain(ri_min, "ri_min", "resistance", "--ri-min"))
    if ri_max is not None:
        args.append("--ri-max=" + plain(ri_max, "ri_max", "resistance", "--ri-max"))
    args += ["--", os.fspath(path)]
    records, verdict = _merantok.best(args)
    _verdict(*verdict)
    return records


_merantok.set_classes(Design, Configuration, CatalogueError)
