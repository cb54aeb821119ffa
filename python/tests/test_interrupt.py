"""A search runs without the interpreter's lock, and Ctrl-C stops it."""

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


def test_ctrl_c_stops_a_search_with_keyboard_interrupt():
    child = subprocess.Popen([sys.executable, "-c", ENDLESS], stdout=subprocess.PIPE,
                             env={**os.environ, "LC_ALL": "C"})
    try:
        assert child.stdout.readline() == b"searching\n"
        # Into the search, past building the legs.
        threading.Event().wait(1.5)
        child.send_signal(signal.SIGINT)
        rest, _ = child.communicate(timeout=20)
    finally:
        child.kill()
    assert rest == b"interrupted\n"
    assert child.returncode == 3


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
