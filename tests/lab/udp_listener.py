"""A bounded UDP listener for the labs: run inside a namespace, it records every datagram that
reaches the given ports, one line each, until it has heard --max-datagrams or --max-seconds
have passed (or it is ended by its PID). It never sends anything.

    udp_listener.py --out FILE --port 7005 [--port 3702] [--max-seconds 120]

Each line: <source ip:port> > <destination ip>:<port> len=<n> word=<first 9 bytes, printable>
hex=<bytes>; the destination is the datagram's own (255.255.255.255 for the limited
broadcast), read with IP_PKTINFO. A line "ready" is written once every port is bound.

The module also gives Listener, which starts the program in a namespace and reads what it
heard.
"""

import argparse
import os
import select
import socket
import subprocess
import sys
import time

IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)  # Linux's value, when Python does not name it


def destination_of(ancillary):
    for level, kind, data in ancillary:
        if level == socket.IPPROTO_IP and kind == IP_PKTINFO and len(data) >= 12:
            # struct in_pktinfo: ifindex, spec_dst, addr (the header's destination)
            return socket.inet_ntoa(data[8:12])
    return "?"


def word_of(data):
    return "".join(chr(b) if 0x21 <= b < 0x7F else "." for b in data[:9])


def listen(out_path, ports, max_seconds, max_datagrams):
    sockets = []
    for port in ports:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
        s.bind(("0.0.0.0", port))
        sockets.append((s, port))
    heard = 0
    deadline = time.monotonic() + max_seconds
    with open(out_path, "w", buffering=1) as out:
        out.write("ready\n")
        while heard < max_datagrams:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([s for s, _ in sockets], [], [], min(left, 1.0))
            for s, port in sockets:
                if s not in ready:
                    continue
                data, ancillary, _, source = s.recvmsg(65536, socket.CMSG_SPACE(12))
                out.write("%s:%d > %s:%d len=%d word=%s hex=%s\n" % (
                    source[0], source[1], destination_of(ancillary), port, len(data),
                    word_of(data), data.hex()))
                heard += 1


class Listener:
    """udp_listener.py running in a namespace; stop() ends it by its PID."""

    def __init__(self, namespace, ports, out_path, max_seconds=300, max_datagrams=10000):
        self.out_path = out_path
        command = ["ip", "netns", "exec", namespace, sys.executable, os.path.abspath(__file__),
                   "--out", out_path, "--max-seconds", str(max_seconds), "--max-datagrams",
                   str(max_datagrams)]
        for port in ports:
            command += ["--port", str(port)]
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        deadline = time.monotonic() + 20
        while not self.lines(with_ready=True):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the UDP listener did not start: %s" %
                                   self.process.stderr.read().decode(errors="replace"))
            time.sleep(0.05)

    def lines(self, with_ready=False):
        try:
            with open(self.out_path) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return lines if with_ready else [line for line in lines if line != "ready"]

    def heard(self, word):
        """The datagrams heard whose first bytes are this command word."""
        return [line for line in self.lines() if " word=%s " % word[:9] in line]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=5)
        if self.process.stderr:
            self.process.stderr.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--port", type=int, action="append", required=True)
    parser.add_argument("--max-seconds", type=float, default=120)
    parser.add_argument("--max-datagrams", type=int, default=10000)
    args = parser.parse_args()
    listen(args.out, args.port, min(args.max_seconds, 3600), args.max_datagrams)


if __name__ == "__main__":
    main()
