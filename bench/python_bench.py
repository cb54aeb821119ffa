"""merantok.divider and merantok.feedback against merantok-design, side by
side: one large design (the 989 E192 values from 100 ohms with parallel and
series pairs, the divider for every key and the feedback job for two) and
1,000 small ones of each (24 values) in one loop against 1,000 processes.
Prints medians of several runs and the peak resident memory; checks
nothing.

    PYTHONPATH=build/python/python /usr/bin/python3 bench/python_bench.py [BIN] [RUNS]

On a shared machine pin it to one core (taskset -c N): both sides search on
one thread.
"""

import pathlib
import resource
import statistics
import subprocess
import sys
import tempfile
import time

import merantok

BIN = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/python/bin").resolve()
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
DESIGN = BIN / "merantok-design"


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def medians(process, call, runs=RUNS):
    """The medians of both, timed turn about, so that a machine whose load
    drifts weighs on both alike."""
    times = [(seconds(process), seconds(call)) for _ in range(runs)]
    return tuple(statistics.median(pair[k] for pair in times) for k in (0, 1))


def tool(*args):
    done = subprocess.run([str(DESIGN), *map(str, args)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    assert done.returncode in (0, 1), args  # found, or nothing passes


with tempfile.TemporaryDirectory() as folder:
    made = subprocess.run([str(BIN / "merantok-catalogue"), "--series", "E192", "--from", "100",
                           "--to", "100M", "--power", "250", "--tolerance", "1"],
                          capture_output=True, check=True).stdout.decode().splitlines(True)
    lines, values = [], 0
    for line in made:
        if line[:1].isdigit():
            values += 1
            if values > 989:
                continue
        lines.append(line)
    large = pathlib.Path(folder) / "e192.in"
    large.write_text("".join(lines), newline="")
    parts = merantok.Catalogue.read(large)
    question = ["--vin", "12", "--vout", "5", "--deviation", "1", "--load", "100k", "--ri-min",
                "100", "--ri-max", "10k", "--parallel", "--series"]
    print(f"989 values, --parallel --series ({len(parts)} values read), median of {RUNS}")
    for key, extra, kwargs in [("error", [], {}), ("worst", [], {}), ("current", [], {}),
                               ("ri", ["--ri", "1k"], {"ri_wanted": "1k"}), ("parts", [], {})]:
        process, call = medians(
            lambda: tool(*question, "--by", key, *extra, large),
            lambda: merantok.divider(parts, parallel=True, series=True, by=key, **kwargs))
        print(f"  --by {key:8} merantok-design {process:6.3f} s  merantok.divider {call:6.3f} s"
              f"  ({call / process:.2f} of the process's time)")
    feedback = ["--vref", "0.8", "--vout", "3.3", "--deviation", "1", "--pin-current",
                "-0.1uA..0.1uA", "--parallel", "--series"]
    for key in ("error", "worst"):
        process, call = medians(
            lambda: tool("feedback", *feedback, "--by", key, large),
            lambda: merantok.feedback(parts, vref=0.8, vout=3.3, deviation=1,
                                      pin_current="-0.1uA..0.1uA", parallel=True, series=True,
                                      by=key))
        print(f"  feedback --by {key:5} merantok-design {process:6.3f} s  merantok.feedback "
              f"{call:6.3f} s  ({call / process:.2f} of the process's time)")

    # 10 to 91 ohms at 250 mW from 12 V: no divider passes, so each of the
    # 1,000 answers is the diagnosis, the costlier path of a small design.
    small = pathlib.Path(folder) / "e24.in"
    small.write_bytes(subprocess.run([str(BIN / "merantok-catalogue"), "--series", "E24", "--from",
                                      "10", "--to", "91"], capture_output=True,
                                     check=True).stdout)
    parts = merantok.Catalogue.read(small)
    outputs = [f"{1 + k * 0.01:.2f}" for k in range(1000)]  # 1.00 V to 10.99 V from 12 V

    def processes():
        for vout in outputs:
            tool("--vin", "12", "--vout", vout, "--deviation", "5", "--load", "100k", "--ri-min",
                 "10", "--ri-max", "10k", small)

    def calls():
        for vout in outputs:
            merantok.divider(parts, vin=12, vout=vout, deviation=5, ri=("10", "10k"))

    def feedback_processes():
        for vout in outputs:
            tool("feedback", "--vref", "0.8", "--vout", vout, "--deviation", "5", small)

    def feedback_calls():
        for vout in outputs:
            merantok.feedback(parts, vref=0.8, vout=vout, deviation=5)

    for name, many, loop in [("divider", processes, calls),
                             ("feedback", feedback_processes, feedback_calls)]:
        process, call = medians(many, loop, 3)
        print(f"1,000 designs on {len(parts)} values: 1,000 merantok-design processes "
              f"{process:.3f} s, one loop of merantok.{name} {call:.3f} s "
              f"({process / call:.0f} times faster, {call * 1000:.0f} us a call)")
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(f"peak resident memory of this process: {peak // 1024} MB")
