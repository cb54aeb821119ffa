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
    "Change",
    "Configuration",
    "Design",
    "Designs",
    "Diagnosis",
    "FeedbackDesign",
    "JobDesigns",
    "JobNearMiss",
    "LimitMiss",
    "NearMiss",
    "PrintedFloat",
    "ProgramRun",
    "Question",
    "RangeDesign",
    "ThresholdsDesign",
    "ThresholdsNearMiss",
    "Report",
    "ReportError",
    "ReportWarning",
    "best",
    "divider",
    "feedback",
    "read_report",
    "run_program",
    "thresholds",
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


def _as_dict(record: Any) -> dict:
    """The fields by name, in order."""
    return dict(zip(record._fields, record))


class Design(NamedTuple):
    """One ranked configuration, as ``merantok-design --json`` gives it.

    Every number is a :class:`PrintedFloat`: the printed decimal as a float,
    with its text in ``.text``. ``line`` is the report's configuration line;
    ``new_values`` the values not on the board (None without ``reuse``).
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
    new_values: Optional[Tuple[str, ...]]

    as_dict = _as_dict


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


class LimitMiss(NamedTuple):
    """A limit a near miss fails: the quantity it tests (``value``) against its
    edge (``threshold``), both in ``unit`` (V, W or ohm), and how far beyond
    it in percent of the edge."""

    limit: str
    value: float
    threshold: float
    unit: str
    excess_pct: float

    as_dict = _as_dict


class Change(NamedTuple):
    """A value of the question changed so that a near miss passes: the
    setting (``deviation``, ``power``, ``load``, ``ri_min`` or ``ri_max``), the
    value it would take and the one asked (``from_``), both in ``unit`` (%,
    W or ohm), and the change in percent of what was asked."""

    name: str
    value: float
    unit: str
    from_: float
    change_pct: float

    def as_dict(self) -> dict:
        """The fields by ``--json``'s names (``from``, not ``from_``)."""
        return {("from" if name == "from_" else name): value
                for name, value in zip(self._fields, self)}


class NearMiss(NamedTuple):
    """A combination that fails one or two limits, as ``--json``'s near miss:
    the first limit it fails (``limit`` to ``excess_pct``), every one
    (``fails``, :class:`LimitMiss`), whether only the load pulls its output
    below the window (``load_is_cause``), the changes that together make it
    pass (``passes_with``, :class:`Change`), and its configuration's numbers."""

    upper: str
    lower: str
    limit: str
    value: float
    threshold: float
    unit: str
    excess_pct: float
    fails: Tuple[LimitMiss, ...]
    load_is_cause: bool
    passes_with: Tuple[Change, ...]
    vo_v: float
    voload_v: float
    id_ma: float
    ri_ohm: float

    as_dict = _as_dict


class JobNearMiss(NamedTuple):
    """A design of ``feedback`` or ``range`` that fails one limit only, as
    ``--json``'s near miss: ``value`` against ``threshold`` (in ``unit``) and
    ``pass_with``, the limit's setting with which it passes, all three as the
    document has them (a deviation as a fraction). The same as the diagnosis
    says it: the keyword to change (``pass_option``: ``deviation``,
    ``worst_within``, ``min_current_ratio``, ``power``, ``full_scale``,
    ``ri_max`` or ``max_current``), set ``pass_bound`` (``at least``,
    ``at most`` or ``above``) ``pass_value`` in ``pass_unit`` (%, V, W, mA,
    ohm, or none for a plain factor), six digits."""

    upper: str
    lower: str
    limit: str
    value: float
    threshold: float
    pass_with: float
    unit: str
    pass_option: str
    pass_bound: str
    pass_value: float
    pass_unit: str

    def passes_with_words(self) -> str:
        """What would let it pass, in words: ``deviation at least 6.82311 %``."""
        unit = f" {self.pass_unit}" if self.pass_unit else ""
        return f"{self.pass_option} {self.pass_bound} {self.pass_value.text}{unit}"

    as_dict = _as_dict


def _with_middle(record: Any, name: str, doc: str) -> Any:
    """The record class with a middle element's name after the upper's."""
    fields = list(record.__annotations__.items())
    made = NamedTuple(name, [fields[0], ("middle", str), *fields[1:]])
    made.__doc__ = doc
    made.__module__ = __name__
    for method in ("passes_with_words", "as_dict"):
        setattr(made, method, getattr(record, method))
    return made


ThresholdsNearMiss = _with_middle(
    JobNearMiss, "ThresholdsNearMiss",
    """A string of :func:`thresholds` that fails one limit only: a
    :class:`JobNearMiss` with its middle element.""")


@dataclasses.dataclass(frozen=True)
class Diagnosis:
    """Why nothing passes: how many combinations each limit rejected first, how
    many pass every limit (and so fail the filters), and the nearest
    combinations that fail (:class:`NearMiss` for ``divider``,
    :class:`JobNearMiss` for the other jobs). ``str()`` is the command line's
    diagnosis."""

    combinations: int
    accepted: int
    rejected: "dict[str, int]"
    near_misses: Tuple[Any, ...]
    _answer: Any = dataclasses.field(repr=False, compare=False)

    def __str__(self) -> str:
        return self._answer.form("diagnosis")


class _Answered(list):
    """The ranked records of one design, best first; an empty one carries the
    :class:`Diagnosis`. ``str()`` is ``merantok-design``'s table, or the
    diagnosis; :meth:`form` gives its other forms."""

    def __init__(self, records: list, answer: Any, combinations: int) -> None:
        super().__init__(records)
        self._answer = answer
        self.elements: int = answer.elements
        self.combinations: int = combinations
        self.diagnosis: Optional[Diagnosis] = None
        found = answer.diagnosis()
        if found is not None:
            accepted, rejected, near = found
            self.diagnosis = Diagnosis(combinations, accepted, dict(rejected), tuple(near), answer)

    def form(self, form: str = "table") -> str:
        """The answer as ``merantok-design`` prints it: ``table``, ``csv`` or
        ``json`` (``--csv``, ``--json``); for ``divider`` also ``lines``."""
        return self._answer.form(form)

    def __str__(self) -> str:
        if self.diagnosis is not None:
            return str(self.diagnosis)
        return self._answer.form("table")

    def __repr__(self) -> str:
        if self.diagnosis is not None:
            return f"<{type(self).__name__}: none of {self.combinations} combinations passes>"
        return f"{type(self).__name__}({list.__repr__(self)})"


class Designs(_Answered):
    """The ranked configurations of :func:`divider`, best first, as a list of
    :class:`Design`; empty, with the :class:`Diagnosis` in ``diagnosis``
    (None when something passes)."""

    def __init__(self, records: list, answer: Any) -> None:
        super().__init__(records, answer, answer.combinations)
        self.evaluated: int = answer.evaluated

    @property
    def question(self) -> Question:
        """The question and limits the search used, as ``--json``'s ``design``."""
        return Question(*self._answer.question())


class JobDesigns(_Answered):
    """The ranked designs of :func:`feedback` (:class:`FeedbackDesign`),
    :func:`range` (:class:`RangeDesign`) or :func:`thresholds`
    (:class:`ThresholdsDesign`), best first; empty, with the
    :class:`Diagnosis` in ``diagnosis`` (None when something passes)."""

    def __init__(self, records: list, answer: Any) -> None:
        super().__init__(records, answer, answer.combinations)

    @property
    def question(self) -> "dict[str, str]":
        """The question's options as written, as ``--json``'s ``design``."""
        return self._answer.written()


def _on_hand(stock: bool, reuse: Optional[Union[str, Sequence[Quantity]]],
             reuse_file: Optional[PathLike]) -> list:
    """The parts on hand as the command line gives them: --stock, the values
    of --reuse and the file of --reuse-file."""
    args = ["--stock"] if _flag(stock, "stock") else []
    if reuse is not None:
        if not isinstance(reuse, str):
            if not isinstance(reuse, (list, tuple)):
                raise TypeError("reuse wants a list of values, such as ['10k', 4700]")
            reuse = ",".join(_quantity(value, "reuse") for value in reuse)
        args.append("--reuse=" + reuse)
    if reuse_file is not None:
        args.append("--reuse-file=" + os.fspath(reuse_file))
    return args


def divider(catalogue: Catalogue, *, vin: Quantity = 12, vout: Quantity = 5,
            deviation: Quantity = 1, load: Quantity = "100k",
            ri: Tuple[Quantity, Quantity] = ("100", "10k"), parallel: bool = False,
            series: bool = False, by: str = "error", ri_wanted: Optional[Quantity] = None,
            top: int = 10, singles: bool = False, max_spread: Optional[Quantity] = None,
            max_current: Optional[Quantity] = None, stock: bool = False,
            reuse: Optional[Union[str, Sequence[Quantity]]] = None,
            reuse_file: Optional[PathLike] = None) -> Designs:
    """The ``top`` best voltage dividers from ``catalogue``, as ``merantok-design``.

    ``vin`` and ``vout`` in volts, ``deviation`` the output's allowed deviation
    in percent, ``load`` across the lower element and the window ``ri`` =
    (minimum, maximum) of the divider's internal resistance in ohms, both
    ends excluded. ``parallel`` and ``series`` add every parallel and series
    pair of the values. ``by`` ranks by ``error``, ``worst``, ``current``,
    ``ri`` (nearest ``ri_wanted`` ohms), ``parts`` or ``new`` (the fewest
    values not on the board first). ``singles``, ``max_spread`` (percent) and
    ``max_current`` (amperes, or a string such as ``"5mA"``) filter.
    ``stock`` keeps only what the catalogue's counts hold (``--stock``);
    ``reuse`` (values, or a string such as ``"10k,4k7"``) and ``reuse_file``
    (a file of them, one a line) name the values already on the board, and
    each design's ``new_values`` the values it adds.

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
    args += _on_hand(stock, reuse, reuse_file)
    answer = _merantok.design(args, name, data, separator)
    return Designs(answer.records(), answer)


class FeedbackDesign(NamedTuple):
    """One design of :func:`feedback`, as ``merantok-design feedback --json``
    gives it: the nominal output, its error in percent of the wanted one,
    the worst case's extremes, the current through the reference's element
    and each element's dissipation. Every number is a :class:`PrintedFloat`
    with the document's digits; ``new_values`` the values not on the board
    (None without ``reuse``); ``line`` is its ``--csv`` row."""

    rank: int
    upper: str
    lower: str
    parts: int
    vout_v: float
    error_pct: float
    worst_low_v: float
    worst_high_v: float
    current_ma: float
    p_upper_w: float
    p_lower_w: float
    new_values: Optional[Tuple[str, ...]]
    line: str

    as_dict = _as_dict


class RangeDesign(NamedTuple):
    """One design of :func:`range`, as ``merantok-design range --json`` gives
    it: the output at the lowest and highest input, the worst case at the
    highest, the share of the full scale used, the internal resistance, the
    current and the dissipations at the highest input. Every number is a
    :class:`PrintedFloat` with the document's digits; ``new_values`` the
    values not on the board (None without ``reuse``); ``line`` is its
    ``--csv`` row."""

    rank: int
    upper: str
    lower: str
    parts: int
    vout_at_min_v: float
    vout_at_max_v: float
    worst_high_at_max_v: float
    use_of_full_scale_pct: float
    ri_ohm: float
    current_ma: float
    p_upper_w: float
    p_lower_w: float
    new_values: Optional[Tuple[str, ...]]
    line: str

    as_dict = _as_dict


def _span(value: Any, name: str, unit: str) -> str:
    """A range (MIN, MAX) as the command line's MIN..MAX; a string as it stands."""
    if isinstance(value, str):
        return value
    if not isinstance(value, (tuple, list)) or len(value) != 2:
        raise TypeError(f"{name} wants (minimum, maximum) or a string such as '9..12.6'")
    return "..".join(_quantity(end, name, unit) for end in value)


def _voltages(value: Any, name: str) -> str:
    return _span(value, name, "")


def _current(value: Any, name: str) -> str:
    """A pin current in amperes, (MIN, MAX), or a string such as '50nA'."""
    if isinstance(value, (tuple, list)):
        return _span(value, name, "A")
    return _quantity(value, name, "A")


def _options(*given: Tuple[str, Any, Any], leave_out: int = 0) -> list:
    """The command line's ``--option=text`` of each (option, value, reader),
    the reader making the text from the value and the keyword; of the last
    ``leave_out``, only those given a value."""
    return [f"{option}={read(value, option[2:].replace('-', '_'))}"
            for k, (option, value, read) in enumerate(given)
            if value is not None or k < len(given) - leave_out]


def _milliamperes(value: Any, name: str) -> str:
    return _quantity(value, name, "mA", 3)


def _job(run: Any, catalogue: Catalogue, options: list, parallel: bool, series: bool, by: str,
         top: int, on_hand: Tuple[Any, Any, Any]) -> JobDesigns:
    if not isinstance(catalogue, Catalogue):
        raise TypeError(f"catalogue wants a merantok.Catalogue, not {type(catalogue).__name__}")
    args, name, data, separator = catalogue._arguments()
    args += options + ["--by=" + _name(by, "by"), "--top=" + _count(top, "top")]
    if _flag(parallel, "parallel"):
        args.append("--parallel")
    if _flag(series, "series"):
        args.append("--series")
    args += _on_hand(*on_hand)
    answer = run(args, name, data, separator)
    return JobDesigns(answer.records(), answer)


def feedback(catalogue: Catalogue, *, vref: Quantity, vout: Quantity, deviation: Quantity,
             vref_tolerance: Quantity = 0, reference: str = "bottom",
             pin_current: Union[Quantity, Tuple[Quantity, Quantity]] = 0,
             worst_within: Optional[Quantity] = None,
             min_current_ratio: Optional[Quantity] = None, parallel: bool = False,
             series: bool = False, by: str = "error", top: int = 10, stock: bool = False,
             reuse: Optional[Union[str, Sequence[Quantity]]] = None,
             reuse_file: Optional[PathLike] = None) -> JobDesigns:
    """The ``top`` best feedback dividers that set a regulator's output from
    its reference, as ``merantok-design feedback``:

        Vout = Vref (1 + R_other / R_ref) + I_pin R_other

    ``vref`` and ``vout`` in volts, ``deviation`` the nominal output's allowed
    deviation in percent, ``vref_tolerance`` the reference's in percent.
    ``reference`` is ``bottom`` (across the lower element, a feedback pin to
    ground) or ``top`` (across the upper one, an adjust pin). ``pin_current``
    in amperes, a range (MIN, MAX) or a string such as ``"-0.1uA..0.1uA"``:
    into a feedback pin, out of an adjust pin. ``worst_within`` (percent)
    holds the worst case within it of ``vout`` too; ``min_current_ratio``
    wants the reference's element to carry at least that many times the
    largest pin current (100 with a pin current). ``by`` ranks by ``error``,
    ``worst``, ``current``, ``parts`` or ``new``; ``stock``, ``reuse`` and
    ``reuse_file`` are :func:`divider`'s.

    The answer is a :class:`JobDesigns` of :class:`FeedbackDesign`. Bad
    arguments raise ValueError or TypeError with the command line's message.
    The search runs without the interpreter's lock, and Ctrl-C stops it with
    KeyboardInterrupt.
    """
    options = _options(("--vref", vref, _quantity), ("--vref-tolerance", vref_tolerance, _quantity),
                       ("--reference", reference, _name), ("--pin-current", pin_current, _current),
                       ("--vout", vout, _quantity), ("--deviation", deviation, _quantity),
                       ("--worst-within", worst_within, _quantity),
                       ("--min-current-ratio", min_current_ratio, _quantity), leave_out=2)
    return _job(_merantok.feedback, catalogue, options, parallel, series, by, top,
                (stock, reuse, reuse_file))


def _input_range(catalogue: Catalogue, *, vin: Union[str, Tuple[Quantity, Quantity]],
                 full_scale: Quantity, deviation: Quantity, load: Optional[Quantity] = None,
                 ri_max: Optional[Quantity] = None, max_current: Optional[Quantity] = None,
                 parallel: bool = False, series: bool = False, by: str = "error",
                 top: int = 10, stock: bool = False,
                 reuse: Optional[Union[str, Sequence[Quantity]]] = None,
                 reuse_file: Optional[PathLike] = None) -> JobDesigns:
    """The ``top`` best dividers that bring an input varying over ``vin`` =
    (MIN, MAX) volts (or a string such as ``"9..12.6"``) into an ADC's
    ``full_scale``, using as much of it as they can without passing it, as
    ``merantok-design range``:

        Vout = Vin R_load' / (R_load' + R_upper), R_load' = R_lower parallel to load

    ``deviation`` is how far below full scale the output at Vin MAX may lie,
    in percent; ``load`` the ADC's input resistance in ohms (None: none);
    ``ri_max`` keeps the internal resistance below it; ``max_current`` (in
    amperes, or a string such as ``"1mA"``) the current at Vin MAX at most it.
    ``by`` ranks by ``error``, ``worst``, ``current``, ``ri``, ``parts`` or
    ``new``; ``stock``, ``reuse`` and ``reuse_file`` are :func:`divider`'s.

    The answer is a :class:`JobDesigns` of :class:`RangeDesign`. Bad
    arguments raise ValueError or TypeError with the command line's message.
    The search runs without the interpreter's lock, and Ctrl-C stops it with
    KeyboardInterrupt.
    """
    options = _options(("--vin", vin, _voltages), ("--full-scale", full_scale, _quantity),
                       ("--deviation", deviation, _quantity), ("--load", load, _quantity),
                       ("--ri-max", ri_max, _quantity), ("--max-current", max_current, _milliamperes),
                       leave_out=3)
    return _job(_merantok.range, catalogue, options, parallel, series, by, top,
                (stock, reuse, reuse_file))


class ThresholdsDesign(NamedTuple):
    """One string of :func:`thresholds`, as ``merantok-design thresholds
    --json`` gives it: the input at which each pin trips, each one's error in
    percent of its target, the worst case's ends of both, and the current at
    the higher trip point. Every number is a :class:`PrintedFloat` with the
    document's digits; ``new_values`` the values not on the board (None
    without ``reuse``); ``line`` is its ``--csv`` row."""

    rank: int
    upper: str
    middle: str
    lower: str
    trip1_v: float
    trip2_v: float
    error1_pct: float
    error2_pct: float
    worst1_low_v: float
    worst1_high_v: float
    worst2_low_v: float
    worst2_high_v: float
    current_ma: float
    parts: int
    new_values: Optional[Tuple[str, ...]]
    line: str

    as_dict = _as_dict


def thresholds(catalogue: Catalogue, *, trip1: Quantity, trip2: Quantity, pin1: Quantity,
               pin2: Quantity, deviation: Quantity, pin_tolerance: Quantity = 0,
               worst_within: Optional[Quantity] = None, max_current: Optional[Quantity] = None,
               parallel: bool = False, series: bool = False, by: str = "error", top: int = 10,
               stock: bool = False, reuse: Optional[Union[str, Sequence[Quantity]]] = None,
               reuse_file: Optional[PathLike] = None) -> JobDesigns:
    """The ``top`` best strings of three resistors, upper, middle and lower,
    whose two taps trip two pins at two inputs, as ``merantok-design
    thresholds``:

        trip1 = V1 (U + M + L) / (M + L), trip2 = V2 (U + M + L) / L

    ``trip1`` and ``trip2`` the inputs in volts at which pin 1 (the upper tap)
    and pin 2 (the lower one) trip, ``pin1`` and ``pin2`` their thresholds in
    volts, ``deviation`` each nominal trip point's allowed deviation in
    percent and ``pin_tolerance`` the pins'. ``worst_within`` (percent) holds
    each worst-case trip point within it of its target too; ``max_current``
    (amperes, or a string such as ``"1mA"``) the string's current at the
    higher trip point at most it. ``by`` ranks by ``error``, ``worst``,
    ``current``, ``parts`` or ``new``; ``stock``, ``reuse`` and
    ``reuse_file`` are :func:`divider`'s.

    The answer is a :class:`JobDesigns` of :class:`ThresholdsDesign`. Bad
    arguments raise ValueError or TypeError with the command line's message.
    The search runs without the interpreter's lock, and Ctrl-C stops it with
    KeyboardInterrupt.
    """
    options = _options(("--trip1", trip1, _quantity), ("--trip2", trip2, _quantity),
                       ("--pin1", pin1, _quantity), ("--pin2", pin2, _quantity),
                       ("--deviation", deviation, _quantity),
                       ("--pin-tolerance", pin_tolerance, _quantity),
                       ("--worst-within", worst_within, _quantity),
                       ("--max-current", max_current, _milliamperes), leave_out=2)
    return _job(_merantok.thresholds, catalogue, options, parallel, series, by, top,
                (stock, reuse, reuse_file))


# merantok.range: the name the command line gives the job. It stays out of
# __all__, so that ``from merantok import *`` leaves the builtin alone.
range = _input_range
range.__name__ = range.__qualname__ = "range"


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
    executable's. The run holds no lock while it works, and Ctrl-C gives its
    search up with KeyboardInterrupt.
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

    as_dict = _as_dict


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


_merantok.set_classes({
    "design": Design, "configuration": Configuration, "catalogue_error": CatalogueError,
    "near_miss": NearMiss, "limit_miss": LimitMiss, "change": Change,
    "feedback": FeedbackDesign, "range": RangeDesign, "job_near_miss": JobNearMiss,
    "thresholds": ThresholdsDesign, "thresholds_near_miss": ThresholdsNearMiss})
