"""A search runs without the interpreter's lock, and Ctrl-C stops it: the
divider's, the other jobs', and the program's run in memory."""

import os
import signal
import subprocess
import sys
import threading

import merantok

# Values of E96 from 100 ohms to 1 M with both kinds of pairs, ranked by the
# worst case at a tolerance of 150 %: no bound lets the walk stop early, and
# the search goes on for minutes.
ENDLESS = """
import merantok, sys
parts = merantok.Catalogue.eseries("E96", "100", "1M", power="250mW", tolerance=150)
print("searching", flush=True)
try:
    merantok.divider(parts, deviation=50, ri=(1, "10M"), parallel=True, series=True, by="worst")
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(3)
print("finished", flush=True)
"""


# The feedback job on the same elements at a tolerance of 50 % with a pin
# current of both signs, ranked by the worst case: most of a minute.
ENDLESS_FEEDBACK = ENDLESS.replace("tolerance=150", "tolerance=50").replace(
    'merantok.divider(parts, deviation=50, ri=(1, "10M"), parallel=True, series=True, by="worst")',
    'merantok.feedback(parts, vref=0.8, vout=3.3, deviation=99, pin_current="-1nA..1nA",'
    ' parallel=True, series=True, by="worst", top=1000)')

# The thresholds job on E96 from 100 ohms to 1 M with parallel pairs, every
# string within 50 % ranked by the worst case: minutes.
ENDLESS_THRESHOLDS = ENDLESS.replace("tolerance=150", "tolerance=1").replace(
    'merantok.divider(parts, deviation=50, ri=(1, "10M"), parallel=True, series=True, by="worst")',
    'merantok.thresholds(parts, trip1=9, trip2=14.5, pin1=1.2, pin2=1.2, deviation=50,'
    ' parallel=True, by="worst", top=1000)')

# merantok itself with 989 values and paralleling, an accuracy of 200 % that
# leaves nothing to screen and an Ri window no pair reaches: minutes of
# evaluating with nothing written. A timer's thread sends Ctrl-C.
ENDLESS_PROGRAM = """
import os, signal, sys, threading, merantok
catalogue = "P250\\r\\nT1\\r\\n" + "".join(f"{1000 + k}\\r\\n" for k in range(989))
threading.Timer(1.5, os.kill, (os.getpid(), signal.SIGINT)).start()
print("searching", flush=True)
try:
    merantok.run_program(catalogue, ["y", 12, 5, 200, 100, 0.001, 0.0001])
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(3)
print("finished", flush=True)
"""


def interrupted(script, signal_after=None):
    """What the script prints after 'searching' and its status, Ctrl-C sent
    `signal_after` seconds after it starts searching (by the script itself
    when None)."""
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             env={**os.environ, "LC_ALL": "C"})
    try:
        assert child.stdout.readline() == b"searching\n"
        if signal_after is not None:
            # Into the search, past building the legs.
            threading.Event().wait(signal_after)
            child.send_signal(signal.SIGINT)
        rest, _ = child.communicate(timeout=60)
    finally:
        child.kill()
    return rest, child.returncode


def test_ctrl_c_stops_a_search_with_keyboard_interrupt():
    assert interrupted(ENDLESS, 1.5) == (b"interrupted\n", 3)


def test_ctrl_c_stops_the_feedback_job_with_keyboard_interrupt():
    assert interrupted(ENDLESS_FEEDBACK, 1.5) == (b"interrupted\n", 3)


def test_ctrl_c_stops_the_thresholds_job_with_keyboard_interrupt():
    assert interrupted(ENDLESS_THRESHOLDS, 1.5) == (b"interrupted\n", 3)


def test_ctrl_c_stops_the_programs_run_with_keyboard_interrupt():
    assert interrupted(ENDLESS_PROGRAM) == (b"interrupted\n", 3)


def test_other_threads_run_while_the_program_runs():
    # 150 values paralleled at an accuracy of 200 %: a second of evaluating.
    catalogue = "P250\r\nT1\r\n" + "".join(f"{1000 + k}\r\n" for k in range(150))
    done = threading.Event()
    runs = []

    def run():
        runs.append(merantok.run_program(catalogue, ["y", 12, 5, 200, 100, 0.001, 0.0001]))
        done.set()

    worker = threading.Thread(target=run)
    worker.start()
    turns = 0
    while not done.is_set():
        turns += 1
        done.wait(0.001)
    worker.join()
    assert runs[0].status == 0 and b"SUCCESSFUL CONFIGURATIONS:0" in runs[0].console
    assert turns > 20


def test_other_threads_run_while_a_search_works():
    parts = merantok.Catalogue.eseries("E96", "100", "1M", power="250mW", tolerance=1)
    done = threading.Event()
    failure = []

    def search():
        try:
            # About half a second's search.
            merantok.divider(parts, deviation=20, parallel=True, series=True, by="worst",
                             top=1000)
        except BaseException as error:  # noqa: B902 - handed to the test's thread
            failure.append(error)
        done.set()

    worker = threading.Thread(target=search)
    worker.start()
    turns = 0
    # Were the lock held through the search, this thread would get no turn
    # until it ends.
    while not done.is_set():
        turns += 1
        done.wait(0.001)
    worker.join()
    assert not failure
    assert turns > 20
