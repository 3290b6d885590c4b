#!/usr/bin/env python3
"""Hostile clients against a running rollway-server, for bench/server_load.sh (not ctest).

Opens TRICKLERS connections that each send a request a byte every GAP seconds (half of them
the head, half the body after a whole head), and while they trickle, times PROBES health
reads on fresh connections; then floods header lines on FLOODS connections. Prints the
probes' latency (median, p99, max), how many tricklers the server dropped, and the server's
resident memory (VmRSS) before, while trickling and after.

Usage: hostile.py PORT PID [--tricklers N] [--gap S] [--probes N] [--floods N]
"""

import argparse
import selectors
import socket
import time


def resident_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def probe(port):
    """One health read on a fresh connection: seconds from connect to the whole answer."""
    started = time.perf_counter()
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(b"GET /healthz HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n")
    answer = b""
    while True:
        chunk = s.recv(4096)
        if not chunk:
            break
        answer += chunk
    s.close()
    if not answer.startswith(b"HTTP/1.1 200"):
        raise SystemExit("hostile: a probe was not answered 200: %r" % answer[:80])
    return time.perf_counter() - started


def main():
    args = argparse.ArgumentParser()
    args.add_argument("port", type=int)
    args.add_argument("pid", type=int)
    args.add_argument("--tricklers", type=int, default=1000)
    args.add_argument("--gap", type=float, default=0.2)
    args.add_argument("--probes", type=int, default=200)
    args.add_argument("--floods", type=int, default=8)
    a = args.parse_args()

    before = resident_mib(a.pid)
    head = b"GET /healthz HTTP/1.1\r\nHost: bench\r\n" + b"".join(b"X-Slow-%d: %s\r\n" % (i, b"v" * 40) for i in range(8)) + b"\r\n"
    body_head = b"POST /v1/login HTTP/1.1\r\nHost: bench\r\nContent-Length: 300\r\n\r\n"
    sel = selectors.DefaultSelector()
    tricklers = []
    for i in range(a.tricklers):
        s = socket.create_connection(("127.0.0.1", a.port))
        s.setblocking(False)
        if i % 2:
            s.sendall(body_head)
            todo = b" " * 300
        else:
            todo = head
        tricklers.append([s, todo, 0, None])
        sel.register(s, selectors.EVENT_READ, len(tricklers) - 1)
    started = time.perf_counter()

    latencies = []
    next_byte = started
    trickling_mib = 0.0
    while any(t[3] is None for t in tricklers) and time.perf_counter() - started < 30:
        now = time.perf_counter()
        if now >= next_byte:
            for t in tricklers:
                if t[3] is None and t[2] < len(t[1]):
                    try:
                        t[0].send(t[1][t[2]:t[2] + 1])
                        t[2] += 1
                    except OSError:
                        t[3] = now - started
            next_byte = now + a.gap
        if len(latencies) < a.probes:
            latencies.append(probe(a.port))
            if len(latencies) == a.probes // 2:
                trickling_mib = resident_mib(a.pid)
        for key, _ in sel.select(timeout=0.01):
            t = tricklers[key.data]
            try:
                data = t[0].recv(4096)
            except OSError:
                data = b""
            if not data and t[3] is None:
                t[3] = time.perf_counter() - started
                sel.unregister(t[0])
    dropped = [t[3] for t in tricklers if t[3] is not None]
    for t in tricklers:
        t[0].close()

    # Floods of header lines, as fast as each connection can send them.
    lines = b"".join(b"X-Flood-%d: %s\r\n" % (i, b"f" * 60) for i in range(1000))
    for _ in range(a.floods):
        s = socket.create_connection(("127.0.0.1", a.port))
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: bench\r\n")
        sent = 0
        try:
            while sent < 64 << 20:
                s.sendall(lines)
                sent += len(lines)
        except OSError:
            pass
        s.close()
    time.sleep(1.5)
    after = resident_mib(a.pid)

    latencies.sort()
    p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1000
    print("%d trickling connections (a byte every %.1f s): %d dropped, the last after %.1f s" %
          (a.tricklers, a.gap, len(dropped), max(dropped) if dropped else float("nan")))
    print("health probes meanwhile (%d, each on a fresh connection): median %.2f ms, p99 %.2f ms, max %.2f ms" %
          (len(latencies), p(0.5), p(0.99), latencies[-1] * 1000))
    print("%d floods of header lines (up to 64 MiB each)" % a.floods)
    print("server resident memory: %.1f MiB before, %.1f MiB while trickling, %.1f MiB after" %
          (before, trickling_mib, after))


if __name__ == "__main__":
    main()
