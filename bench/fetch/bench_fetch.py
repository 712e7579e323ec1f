#!/usr/bin/env python3
"""One fetch of a simulated instrument through the console tool, measured.

Starts build/bin/fluxport-sim with PROFILE on a pseudo-terminal (paced at
--baud bit/s, or unpaced), fetches it with build/bin/fluxport -R, and prints:
  - the wire-time floor: every byte of the commands and answers (the
    simulator's --summary; the commands are checked against its --log) times
    10 bits / baud: the time the line alone needs at that rate;
  - the wall-clock time of the console tool, and its ratio to the floor;
  - the tool's processor time (user + system, from wait4) as a share of wall;
  - its peak memory (max RSS);
  - with --steps, the tool's own timings of each step (FLUXPORT_TIMINGS=1):
    the dialogue with the instrument, the export and the document's write.
Figures only: nothing here passes or fails by time. Exit 1 only when the
fetch itself fails (exit status, or no STATE_OK document).

  bench_fetch.py --bin build/bin --profile P.json --work DIR [--baud 115200]
                 [--runs N] [--label TEXT] [--json FILE] [--cpu N]

--cpu N runs the simulator and the tool on processor N together. The
simulator stands in for a device of its own; on a virtual machine, waking a
process on another virtual processor can cost far more kernel time than the
work it wakes for, and where the scheduler puts the two changes from run to
run. One processor for both makes the runs comparable (and charges the
simulator's own work to the wall time, never to the tool's processor time).
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time

BITS_PER_BYTE = 10
TIMING = re.compile(
    r"^fluxport timing: ([\d.]+) s wall, ([\d.]+) s CPU, (\d+) transactions, "
    r"([\d.]+) s turnaround over (\d+): (.*)$")


def pinned(args):
    """preexec_fn that puts a child on the processor of --cpu, or None."""
    if args.cpu is None:
        return None
    return lambda: os.sched_setaffinity(0, {args.cpu})


def start_simulator(args, work, run):
    log = os.path.join(work, "commands-%d.log" % run)
    summary = os.path.join(work, "summary-%d.json" % run)
    command = [os.path.join(args.bin, "fluxport-sim"), "--profile", args.profile,
               "--log", log, "--summary", summary]
    if args.baud:
        command += ["--baud", str(args.baud)]
    sim = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           preexec_fn=pinned(args))
    device = sim.stdout.readline().strip()
    if not device:
        sim.kill()
        sys.exit("bench_fetch: the simulator did not start: " + sim.stderr.read())
    return sim, device, log, summary


def stop_simulator(sim):
    sim.send_signal(signal.SIGTERM)
    try:
        sim.wait(timeout=30)
    except subprocess.TimeoutExpired:
        sim.kill()
        sim.wait()


def run_fetch(args, work, device, run):
    out = os.path.join(work, "fetch-%d.xml" % run)
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    # The fetch's archive (on by default) stays in the work folder too.
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env["TMPDIR"] = work
    env["FLUXPORT_TIMINGS"] = "1"
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    command = [os.path.join(args.bin, "fluxport"), "-R", "", out, "--port", device,
               "--protocol", "nx41"]
    errors = open(os.path.join(work, "fluxport-%d.err" % run), "w+")
    started = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors, env=env,
                             preexec_fn=pinned(args))
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    errors.seek(0)
    messages = errors.read()
    errors.close()
    return {
        "exit": child.returncode,
        "wall": wall,
        "cpu": usage.ru_utime + usage.ru_stime,
        "user": usage.ru_utime,
        "system": usage.ru_stime,
        "maxrss_kb": usage.ru_maxrss,
        "document": out,
        "messages": messages,
    }


def steps_of(messages):
    steps = []
    for line in messages.splitlines():
        m = TIMING.match(line)
        if m:
            steps.append({"wall": float(m.group(1)), "cpu": float(m.group(2)),
                          "transactions": int(m.group(3)), "turnaround": float(m.group(4)),
                          "turnarounds": int(m.group(5)), "step": m.group(6)})
    return steps


def phases(steps):
    """Dialogue (everything up to the export), export, write."""
    dialogue = {"wall": 0.0, "cpu": 0.0, "transactions": 0, "turnaround": 0.0, "turnarounds": 0}
    export = {"wall": 0.0, "cpu": 0.0}
    write = {"wall": 0.0, "cpu": 0.0}
    part = dialogue
    for s in steps:
        if s["step"] == "Erstelle XML Dokument.":
            part = export
        elif s["step"] == "Fertig":
            part = write
        elif s["step"] == "Fertig.":
            part = None  # closing the link between export and write
        if part is None:
            continue
        part["wall"] += s["wall"]
        part["cpu"] += s["cpu"]
        if "transactions" in part:
            for key in ("transactions", "turnaround", "turnarounds"):
                part[key] += s[key]
    return dialogue, export, write


def wire_bytes(summary_file, log_file):
    with open(summary_file) as f:
        summary = json.load(f)
    with open(log_file, "rb") as f:
        lines = f.read().split(b"\n")[:-1]
    logged = sum(len(line) + 1 for line in lines)  # each with its CR
    if logged != summary["bytesIn"] or len(lines) != summary["commands"]:
        sys.exit("bench_fetch: the simulator's log (%d lines, %d bytes) and its summary "
                 "(%d commands, %d bytes) disagree" % (len(lines), logged, summary["commands"],
                                                      summary["bytesIn"]))
    return summary


def document_ok(path):
    try:
        with open(path, "rb") as f:
            return b"<TransmissionState>STATE_OK</TransmissionState>" in f.read()
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--profile", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--baud", type=int, default=0)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--label", default="")
    parser.add_argument("--json", help="append the figures of each run as JSON lines")
    parser.add_argument("--cpu", type=int, help="run simulator and tool on this processor")
    args = parser.parse_args()
    os.makedirs(os.path.join(args.work, "config"), exist_ok=True)

    label = args.label or os.path.basename(args.profile)
    pace = "%d bit/s" % args.baud if args.baud else "unpaced"
    if args.cpu is not None:
        pace += ", both on processor %d" % args.cpu
    for run in range(1, args.runs + 1):
        sim, device, log, summary_file = start_simulator(args, args.work, run)
        try:
            r = run_fetch(args, args.work, device, run)
        finally:
            stop_simulator(sim)
        if r["exit"] != 0 or not document_ok(r["document"]):
            sys.stderr.write(r["messages"])
            sys.exit("bench_fetch: the fetch failed (exit status %d)" % r["exit"])
        line = wire_bytes(summary_file, log)
        total = line["bytesIn"] + line["bytesOut"]
        dialogue, export, write = phases(steps_of(r["messages"]))
        result = {"label": label, "run": run, "baud": args.baud, "cpu_pinned": args.cpu,
                  "commands": line["commands"],
                  "bytesIn": line["bytesIn"], "bytesOut": line["bytesOut"], **r}
        del result["messages"]
        result.update({"dialogue": dialogue, "export": export, "write": write})

        print("%s, %s, run %d: %d commands, %d bytes in, %d bytes out" %
              (label, pace, run, line["commands"], line["bytesIn"], line["bytesOut"]))
        if args.baud:
            floor = total * BITS_PER_BYTE / args.baud
            result["floor"] = floor
            print("  wire-time floor  %8.2f s   (%d bytes x 10 / %d)" % (floor, total, args.baud))
            print("  wall time        %8.2f s   ratio %.3f to the floor" % (r["wall"], r["wall"] /
                                                                         floor))
        else:
            print("  wall time        %8.2f s" % r["wall"])
        print("  CPU time         %8.2f s   %.1f %% of wall (user %.2f s, system %.2f s)" %
              (r["cpu"], 100.0 * r["cpu"] / r["wall"], r["user"], r["system"]))
        print("  peak memory      %8.1f MB  (max RSS)" % (r["maxrss_kb"] / 1024.0))
        if dialogue["transactions"]:
            n = dialogue["transactions"]
            print("  dialogue         %8.2f s wall, %.2f s CPU, %d transactions: "
                  "%.0f us wall, %.0f us CPU each" %
                  (dialogue["wall"], dialogue["cpu"], n, 1e6 * dialogue["wall"] / n,
                   1e6 * dialogue["cpu"] / n))
        if dialogue["turnarounds"]:
            k = dialogue["turnarounds"]
            print("  turnaround       %8.2f s from an answer to the next command, "
                  "%.0f us each (%d)" % (dialogue["turnaround"], 1e6 * dialogue["turnaround"] / k, k))
        print("  export           %8.3f s wall, %.3f s CPU" % (export["wall"], export["cpu"]))
        print("  document write   %8.3f s wall, %.3f s CPU  (%d bytes)" %
              (write["wall"], write["cpu"], os.path.getsize(r["document"])))
        sys.stdout.flush()
        if args.json:
            with open(args.json, "a") as f:
                f.write(json.dumps(result) + "\n")


if __name__ == "__main__":
    main()
