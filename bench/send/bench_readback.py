#!/usr/bin/env python3
"""What the read-back after a send costs: one send of RECORDS installations
through the console tool to the simulator on a pseudo-terminal, paced at
--baud bit/s, once without and once with the read-back ("SEND_READ_BACK").

Prints for each: the wall-clock time, the bytes on the line both ways (the
simulator's --summary) and the wire-time floor (those bytes times 10 bits /
baud); then what the read-back adds in all and per record. Figures only;
exit 1 only when a send fails.

  bench_readback.py --bin build/bin --work DIR [--records 1000] [--baud 115200]
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time


def customer_document(records):
    """A customer document with `records` installations (four a customer)."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<PcToInstrument xmlns="urn:ZIV-schema" TransmissionId="TX-BENCH">']
    for c in range((records + 3) // 4):
        out.append('<Customer CustomerId="K-%05d"><Address><Name>Kunde %d Beispielname</Name>'
                   '<Street>Hauptstraße %d</Street><Postcode>70173</Postcode>'
                   '<City>Stuttgart</City><Telephone>0711 %06d</Telephone></Address>'
                   % (c, c, c % 200, c))
        for f in range(min(4, records - 4 * c)):
            out.append('<Fireplace FireplaceNumber="%d"><InstallPlace>Keller %d</InstallPlace>'
                       '<Boiler><BoilerManufacturer>Kesselbau</BoilerManufacturer>'
                       '<BoilerType>KB 24</BoilerType><BoilerYear>2010</BoilerYear>'
                       '<BoilerPower>24.5</BoilerPower></Boiler></Fireplace>' % (f + 1, f))
        out.append('</Customer>')
    out.append('</PcToInstrument>')
    return "\n".join(out) + "\n"


def send(args, work, document, read_back):
    label = "readback" if read_back else "plain"
    summary = os.path.join(work, "summary-%s.json" % label)
    sim = subprocess.Popen([os.path.join(args.bin, "fluxport-sim"), "--baud", str(args.baud),
                            "--summary", summary],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    device = sim.stdout.readline().strip()
    if not device:
        sim.kill()
        sys.exit("bench_readback: the simulator did not start: " + sim.stderr.read())
    config = os.path.join(work, "config-" + label)
    os.makedirs(os.path.join(config, "VKM"), exist_ok=True)
    with open(os.path.join(config, "VKM", "FLUXPORTXML.conf"), "w") as f:
        f.write("[General]\nSEND_READ_BACK=%s\n" % ("1" if read_back else "0"))
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(work, "data"),
               TMPDIR=work)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    result = os.path.join(work, "result-%s.xml" % label)
    started = time.monotonic()
    child = subprocess.run([os.path.join(args.bin, "fluxport"), "-S", document, result,
                            "--port", device, "--protocol", "nx41"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                           env=env, input="")
    wall = time.monotonic() - started
    sim.send_signal(signal.SIGTERM)
    sim.wait(timeout=30)
    if child.returncode != 0 or "STATE_OK" not in open(result, encoding="latin-1").read():
        sys.exit("bench_readback: the %s send failed: %s" % (label, child.stderr))
    with open(summary) as f:
        totals = json.load(f)
    line_bytes = totals["bytesIn"] + totals["bytesOut"]
    return {"wall": wall, "bytes": line_bytes, "commands": totals["commands"],
            "floor": line_bytes * 10.0 / args.baud}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--records", type=int, default=1000)
    parser.add_argument("--baud", type=int, default=115200)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    document = os.path.join(args.work, "kunden.xml")
    with open(document, "w", encoding="utf-8") as f:
        f.write(customer_document(args.records))
    plain = send(args, args.work, document, False)
    checked = send(args, args.work, document, True)
    print("send of %d records at %d bit/s" % (args.records, args.baud))
    for label, r in (("without read-back", plain), ("with read-back", checked)):
        print("  %-18s %6d commands %9d bytes  floor %7.1f s  wall %7.1f s"
              % (label, r["commands"], r["bytes"], r["floor"], r["wall"]))
    extra = checked["wall"] - plain["wall"]
    print("  the read-back adds %.1f s (floor %.1f s), %.1f ms a record"
          % (extra, checked["floor"] - plain["floor"], 1000.0 * extra / args.records))


if __name__ == "__main__":
    main()
