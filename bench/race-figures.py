#!/usr/bin/env python3
"""The AI race figures of the headless 8-car city race, per seed and averaged.

    bench/race-figures.py [--torvane build-dev/src/torvane] [--seeds 1-5] [--seconds 600]

Each seed runs `torvane --headless --scene 4 --autopilot --verbose --telemetry` (the player's
car is driven by its own AI driver too) and reads, for every car up to its finish (two laps):
  put-downs    jumps of more than 3 m in one physics step (the AI recovery placing the car)
  mean km/h    mean speed from 10 s after "GO" to the finish
  <10 total    seconds below 10 km/h in that time; long = stretches of more than 5 s
  finish       race time of the second lap, and whether it is within 60 s of the first finisher
The race clock starts at "GO", 5 s after the scene loaded.
"""
import argparse
import concurrent.futures
import csv
import os
import re
import subprocess
import sys
import tempfile

GO = 5.0
JUMP = 3.0
SLOW_KMH = 10.0
LONG_SLOW = 5.0
AFTER_CRASH = 3.0  # a slow stretch starting this soon after a put-down counts as after a crash
LAP = re.compile(r"lap: (.+) lap (\d+) (\d\d):(\d\d):(\d\d)")


def seconds(mm, ss, hh):
    return int(mm) * 60 + int(ss) + int(hh) / 100.0


def run(torvane, seed, length):
    with tempfile.TemporaryDirectory(prefix="race-figures-") as tmp:
        tele = os.path.join(tmp, "t.csv")
        env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy")
        out = subprocess.run([torvane, "--headless", "--scene", "4", "--autopilot", "--verbose",
                              "--seed", str(seed), "--seconds", str(length), "--telemetry", tele,
                              "--data-dir", tmp],
                             env=env, capture_output=True, text=True, check=True)
        laps = {}
        for line in (out.stdout + out.stderr).splitlines():
            m = LAP.search(line)
            if m:
                laps.setdefault(m.group(1), []).append(seconds(*m.group(3, 4, 5)))
        cars = {}
        with open(tele, newline="") as f:
            rows = csv.reader(f)
            head = next(rows)
            ic, it, ix, iy, iz, iv = (head.index(k) for k in ("car", "t", "x", "y", "z", "speed_kmh"))
            for r in rows:
                c = cars.setdefault(r[ic], {"t": [], "p": [], "v": []})
                c["t"].append(float(r[it]))
                c["p"].append((float(r[ix]), float(r[iy]), float(r[iz])))
                c["v"].append(float(r[iv]))
    result = {}
    for name, c in cars.items():
        lt = laps.get(name, [])
        finish = sum(lt[:2]) if len(lt) >= 2 else None
        end = GO + finish if finish is not None else c["t"][-1]
        puts, put_times = 0, []
        speeds, slow, long_slow, longest = [], 0.0, 0, 0.0
        since = None
        prev_t = None
        for i, t in enumerate(c["t"]):
            if t > end:
                break
            if i > 0 and t >= GO:
                a, b = c["p"][i - 1], c["p"][i]
                if sum((a[k] - b[k]) ** 2 for k in range(3)) > JUMP * JUMP:
                    puts += 1
                    put_times.append(t)
            if t >= GO + 10.0:
                dt = t - prev_t if prev_t is not None else 0.0
                speeds.append(c["v"][i])
                if c["v"][i] < SLOW_KMH:
                    slow += dt
                    if since is None:
                        since = t
                else:
                    if since is not None:
                        longest, long_slow = close_stretch(since, t, put_times, longest, long_slow)
                    since = None
            prev_t = t
        if since is not None:
            longest, long_slow = close_stretch(since, prev_t, put_times, longest, long_slow)
        result[name] = {"laps": lt, "finish": finish, "puts": puts,
                        "mean": sum(speeds) / len(speeds) if speeds else 0.0,
                        "slow": slow, "long": long_slow, "longest": longest}
    return seed, result


def close_stretch(since, until, put_times, longest, count):
    if until - since > LONG_SLOW and not any(0 <= since - p <= AFTER_CRASH for p in put_times):
        count += 1
        longest = max(longest, until - since)
    return longest, count


def summary(result):
    cars = list(result.values())
    n = len(cars)
    finishes = [c["finish"] for c in cars if c["finish"] is not None]
    first = min(finishes) if finishes else None
    within = sum(1 for c in cars if c["finish"] is not None and first is not None and c["finish"] <= first + 60.0)
    return {"puts": sum(c["puts"] for c in cars) / n, "mean": sum(c["mean"] for c in cars) / n,
            "slow": sum(c["slow"] for c in cars) / n, "long": sum(c["long"] for c in cars),
            "first": first, "within": within, "cars": n,
            "last": max(finishes) if len(finishes) == n else None}


def fmt(t):
    return "-" if t is None else "%d:%05.2f" % (int(t // 60), t % 60)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--torvane", default="build-dev/src/torvane")
    ap.add_argument("--seeds", default="1-5", help="e.g. 1-5 or 1,2,7")
    ap.add_argument("--seconds", type=float, default=600.0)
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--cars", action="store_true", help="also print each car's laps")
    a = ap.parse_args()
    seeds = []
    for part in a.seeds.split(","):
        lo, _, hi = part.partition("-")
        seeds += list(range(int(lo), int(hi or lo) + 1))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = dict(pool.map(lambda s: run(a.torvane, s, a.seconds), seeds))
    print("seed  put-downs/car  mean km/h  <10 km/h s/car  stops>5s  first    last     within60")
    sums = []
    for s in seeds:
        m = summary(runs[s])
        sums.append((s, m))
        print("%4d  %13.2f  %9.1f  %14.1f  %8d  %s  %s  %d/%d" % (
            s, m["puts"], m["mean"], m["slow"], m["long"], fmt(m["first"]), fmt(m["last"]), m["within"], m["cars"]))
        if a.cars:
            for name, c in sorted(runs[s].items(), key=lambda kv: kv[1]["finish"] or 1e9):
                print("      %-17s laps %-22s puts %2d  mean %5.1f  <10 %5.1f s  long %d" % (
                    name, " ".join(fmt(x) for x in c["laps"][:2]), c["puts"], c["mean"], c["slow"], c["long"]))
    for label, pick in (("1-3", lambda s: s in (1, 2, 3)), ("all", lambda s: True)):
        chosen = [m for s, m in sums if pick(s)]
        if not chosen:
            continue
        k = len(chosen)
        print("avg %-3s %11.2f  %9.1f  %14.1f  %8d  %s  %s  %d/%d" % (
            label, sum(m["puts"] for m in chosen) / k, sum(m["mean"] for m in chosen) / k,
            sum(m["slow"] for m in chosen) / k, sum(m["long"] for m in chosen),
            fmt(sum(m["first"] or 0 for m in chosen) / k), "", sum(m["within"] for m in chosen),
            sum(m["cars"] for m in chosen)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
