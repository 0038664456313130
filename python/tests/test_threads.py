"""A batch leaves the interpreter to other threads while it computes, and
Ctrl+C stops it at once."""

import os
import signal
import threading
import time

import pytest

import kelvane


def test_another_python_thread_keeps_running_during_a_batch():
    stamps = []
    stop = threading.Event()

    def count():
        counter = 0
        while not stop.is_set():
            counter += 1
            if counter % 1000 == 0:
                stamps.append(time.monotonic())

    counter = threading.Thread(target=count)
    counter.start()
    try:
        time.sleep(0.05)
        start = time.monotonic()
        kelvane.batch(1, 40, threads=1)
        end = time.monotonic()
    finally:
        stop.set()
        counter.join()
    during = [start] + [t for t in stamps if start <= t <= end] + [end]
    longest_pause = max(b - a for a, b in zip(during, during[1:]))
    # Holding the GIL, the batch would stop the counter for the whole batch.
    assert len(during) > 10
    assert longest_pause < (end - start) / 2


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread(),
                    reason="Python delivers signals to the main thread")
def test_ctrl_c_stops_a_batch_promptly_and_leaves_python_usable():
    # Some 100,000 runs take minutes; the interrupt comes after half a second.
    interrupt = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    start = time.monotonic()
    interrupt.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            kelvane.batch(1, 100_000, threads=2)
    finally:
        interrupt.cancel()
    assert time.monotonic() - start < 10
    assert kelvane.batch(7, 2).scores.shape == (2, 58)
