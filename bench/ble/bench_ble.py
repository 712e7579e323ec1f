#!/usr/bin/env python3
"""A fetch over Bluetooth LE on the real Qt stack, measured.

Starts a private system bus (dbus-daemon with a configuration of its own) and
build/bin/fluxport-bluez-standin on it with one analyser serving PROFILE
behind the RN4020 data profile, then runs the window unattended
(build/bin/fluxportxml -R, offscreen) against it: discovery, the automatic
open, the services, the fetch over QtBluetooth's BlueZ backend, exactly as a
user's program runs. Prints, from the stand-in's totals:
  - the commands the instrument received and the bytes both ways;
  - the transaction rate: commands per second between the first and the last
    command line the instrument received (start-up and the document's write
    are outside it);
  - the notifications and, with --notify-interval-ms, the floor that pacing
    alone sets (one notification per interval);
  - the window's wall time and processor time (user + system, from wait4).
Figures only; exit 1 only when the fetch fails (exit status, no STATE_OK).

  bench_ble.py --bin build/bin --profile P.json --work DIR
               [--notify-interval-ms N] [--notify-piece 20] [--label TEXT]
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
"""


def stop(process):
    """Ends `process`; its processor time (user + system) in seconds, or None."""
    if process.returncode is not None:
        return None
    process.send_signal(signal.SIGTERM)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            return usage.ru_utime + usage.ru_stime
        time.sleep(0.05)
    process.kill()
    process.wait()
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--profile", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--notify-interval-ms", type=int, default=0)
    parser.add_argument("--notify-piece", type=int, default=20)
    parser.add_argument("--label", default="")
    parser.add_argument("--timeout", type=int, default=1800)
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, exist_ok=True)
    os.chmod(runtime, 0o700)
    config = os.path.join(work, "system-bus.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG % os.path.join(work, "system_bus_socket"))

    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                            "--print-address"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    standin = None
    try:
        address = bus.stdout.readline().strip()
        if not address:
            sys.exit("bench_ble: the bus did not start")
        env = dict(os.environ)
        env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        summary = os.path.join(work, "standin-summary.json")
        standin = subprocess.Popen(
            [os.path.join(args.bin, "fluxport-bluez-standin"),
             "--device", "TA0042,00:1E:C0:00:00:42,analyser," + os.path.abspath(args.profile),
             "--notify-piece", str(args.notify_piece),
             "--notify-interval-ms", str(args.notify_interval_ms), "--summary", summary],
            stdout=subprocess.PIPE, text=True, env=env)
        if standin.stdout.readline().strip() != "ready":
            sys.exit("bench_ble: the stand-in did not start")

        out = os.path.join(work, "fetch.xml")
        env["QT_QPA_PLATFORM"] = "offscreen"
        env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        env["XDG_DATA_HOME"] = os.path.join(work, "data")
        env["XDG_RUNTIME_DIR"] = runtime
        env["TMPDIR"] = work
        started = time.monotonic()
        errors = open(os.path.join(work, "window-stderr.txt"), "w")
        window = subprocess.Popen([os.path.join(args.bin, "fluxportxml"), "-R", "", out], env=env,
                                  stdout=subprocess.DEVNULL, stderr=errors)
        try:
            _, status, usage = os.wait4(window.pid, 0)
        except KeyboardInterrupt:
            window.kill()
            raise
        wall = time.monotonic() - started
        window.returncode = os.waitstatus_to_exitcode(status)
        standin_cpu = stop(standin)
        bus_cpu = stop(bus)
        with open(summary) as f:
            totals = json.load(f)["TA0042"]
    finally:
        if standin:
            stop(standin)
        stop(bus)

    ok = window.returncode == 0 and os.path.exists(out) and b"STATE_OK" in open(out, "rb").read()
    commands = totals["commands"]
    span = (totals["lastCommandNs"] - totals["firstCommandNs"]) / 1e9
    rate = (commands - 1) / span if span > 0 else 0.0
    cpu = usage.ru_utime + usage.ru_stime
    print("%s: %d commands, %d bytes to the instrument, %d bytes back in %d notifications of "
          "at most %d bytes" % (args.label, commands, totals["bytesIn"], totals["bytesOut"],
                                totals["notifications"], args.notify_piece))
    print("  %.1f transactions/s (%.2f ms each) over %.2f s of dialogue; window %.2f s wall, "
          "%.2f s CPU" % (rate, 1e3 / rate if rate else 0.0, span, wall, cpu))
    print("  CPU of the whole run: window %.2f s, stand-in %.2f s, bus daemon %.2f s" %
          (cpu, standin_cpu or 0.0, bus_cpu or 0.0))
    if args.notify_interval_ms:
        floor = totals["notifications"] * args.notify_interval_ms / 1e3
        print("  pacing floor (one notification per %d ms): %.2f s, %.0f %% of the dialogue" %
              (args.notify_interval_ms, floor, 100.0 * floor / span if span else 0.0))
    if not ok:
        with open(os.path.join(work, "window-stderr.txt")) as f:
            print("  the fetch FAILED (exit %d): %s" % (window.returncode, f.read()[-400:]))
        sys.exit(1)


if __name__ == "__main__":
    main()
