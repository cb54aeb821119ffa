"""A report ranking: merantok's own run on a catalogue, its report read line
by line, and its best configurations by current as merantok-report best
ranks them.

    python3 examples/python/report_ranking.py
"""

import pathlib
import tempfile

import merantok

catalogue = "".join(f"{value}\r\n" for value in merantok.Catalogue.eseries("E24", "100", "100k").values)
run = merantok.run_program(catalogue + "P250\r\nT5\r\n", ["y", 12, 5, 2, 100, 10, 0.1])
print(run.console.decode().splitlines()[-2])

with tempfile.TemporaryDirectory() as folder:
    report = pathlib.Path(folder) / "rcon.txt"
    report.write_bytes(run.report)

    lines = merantok.read_report(report)
    print("header:", lines.header["vin"], "V to", lines.header["vout"], "V")
    lowest = min(lines, key=lambda line: line.ri_ohm)
    print("lowest Ri:", lowest.line)

    for rank, line in enumerate(merantok.best(report, by="current", top=5, max_spread=10), 1):
        print(rank, line.upper, line.lower, line.id_ma.text, "mA")
