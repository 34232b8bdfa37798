#!/usr/bin/env python3
"""Runs the game binary many times against the faults a player's machine brings and counts what it
did: killed games, two games on one data folder, flipped bytes in the save file, hostile texts through
every printing path, and header versions that forbid writing. Outside the test suite (it takes minutes); run it after a change to the store,
the data folder or the printing paths:

    tools/robustness_runs.py [--binary build/curbside] [kills|pairs|flips|header|hostile|all] [--count N]

Each attack prints one summary line with its counts; the exit code is 1 when any count shows a fault
(a lost write, a second game let in, a silent loss, a raw control).
"""
import argparse
import json
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}  # no DISPLAY, no data folder of the user's


def run(binary, args, timeout=120, env=None):
    p = subprocess.run([binary] + args, capture_output=True, timeout=timeout, env=env or ENV)
    return p.returncode, p.stdout, p.stderr


def coins(binary, data):
    code, out, _ = run(binary, ["prefs", "get", "Coins", "--data-dir", data])
    return int(out) if code == 0 else 0


# ------------------------------------------------------------------------------------------------
# Kills: a game that earns coins is killed at a random moment; what it printed as earned must be in
# the store, and the store must open without being moved aside.

def kills(binary, count):
    rng = random.Random(1)
    lost = corrupt = completed = 0
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        run(binary, ["prefs", "set", "Tutorial", "int", "1", "--data-dir", data])
        for i in range(count):
            before = coins(binary, data)
            p = subprocess.Popen([binary, "play", "--headless", "--offline", "--mode", "ClassicMode", "--level",
                                  str(1 + i % 5), "--autoplay", "--data-dir", data],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=ENV)
            time.sleep(rng.uniform(0, 0.12))
            p.send_signal(signal.SIGKILL)
            out = p.communicate()[0].decode(errors="replace")
            printed = [int(m) for m in re.findall(r" complete coins=(\d+)", out)]
            after = coins(binary, data)
            if printed:
                completed += 1
                if after < printed[-1]:
                    lost += 1
            elif after < before:
                lost += 1
            if any(".corrupt-" in f for f in os.listdir(data)):
                corrupt += 1
                for f in os.listdir(data):
                    if ".corrupt-" in f:
                        os.remove(os.path.join(data, f))
    print(f"kills: {count} games killed at random moments ({completed} had printed a completion), "
          f"{lost} lost a write they had confirmed, {corrupt} left a damaged store")
    return lost == 0 and corrupt == 0


# ------------------------------------------------------------------------------------------------
# Pairs: a second game on a data folder in use is refused, and the first one's coins are all kept.

def pairs(binary, count):
    refused = admitted = lost = 0
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        run(binary, ["prefs", "set", "Tutorial", "int", "1", "--data-dir", data])
        for i in range(count):
            before = coins(binary, data)
            first = subprocess.Popen([binary, "play", "--headless", "--offline", "--mode", "ClassicMode", "--level",
                                      "1", "--autoplay", "--data-dir", data],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=ENV)
            first.stdout.readline()  # a first line: the game runs and holds the folder
            first.send_signal(signal.SIGSTOP)
            code, _, err = run(binary, ["play", "--headless", "--offline", "--mode", "ClassicMode", "--level", "1",
                                        "--autoplay", "--data-dir", data])
            if code == 1 and b"another Curbside is using" in err:
                refused += 1
            else:
                admitted += 1
            first.send_signal(signal.SIGCONT)
            out = first.communicate()[0].decode(errors="replace")
            earned = 50 if "complete coins=" in out else 0
            if coins(binary, data) != before + earned + (50 if code == 0 else 0):
                lost += 1
    print(f"pairs: {count} pairs of games on one data folder, {refused} second games refused, "
          f"{admitted} let in, {lost} lost coins")
    return admitted == 0 and lost == 0


# ------------------------------------------------------------------------------------------------
# Flips: one byte of a sound save file changed; opened by the game's own read, the file either
# lists every entry, or the listing fails with the damage said. An entry dropped without a word is a
# silent loss; a key or value changed inside a row that is otherwise sound is counted apart, since
# SQLite keeps no checksum that could tell.

def flips(binary, count):
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        for i in range(75):
            run(binary, ["prefs", "set", f"Key{i:02}", "int", str(i * 7), "--data-dir", data])
        code, listing, _ = run(binary, ["prefs", "list", "--data-dir", data])
        assert code == 0
        entries = dict(l.split("\t", 1) for l in listing.decode().splitlines())
        healthy = open(os.path.join(data, "prefs.db"), "rb").read()
    per_offset = -(-count // len(healthy))
    cases = [(offset, k) for offset in range(len(healthy)) for k in range(per_offset)]
    rng = random.Random(1)

    def one(case):
        offset, k = case
        damaged = bytearray(healthy)
        value = damaged[offset] ^ (1 << k) if k < 8 else rng.randrange(256)
        if value == damaged[offset]:
            value ^= 0xFF
        damaged[offset] = value
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "prefs.db"), "wb") as f:
                f.write(damaged)
            code, out, err = run(binary, ["prefs", "list", "--data-dir", folder])
        if code != 0:
            return "refused"
        got = dict(l.split("\t", 1) for l in out.decode(errors="replace").splitlines() if "\t" in l)
        if len(got) < len(entries):
            return "silent" if not err else "warned"
        return "kept" if got == entries else "changed"

    with ThreadPoolExecutor(max_workers=max(1, (os.cpu_count() or 2) // 2)) as pool:
        outcomes = list(pool.map(one, cases))
    tally = {k: outcomes.count(k) for k in ("kept", "refused", "warned", "silent", "changed")}
    print(f"flips: {len(cases)} single-byte changes of a {len(healthy)}-byte store of 75 entries: "
          f"{tally['kept']} read intact, {tally['refused']} refused as damaged, {tally['warned']} read with a "
          f"warning, {tally['silent']} silent losses (an entry dropped without a word), {tally['changed']} with a "
          f"key or value changed inside an intact row (SQLite keeps no checksum of what a row holds)")
    return tally["silent"] == 0


# ------------------------------------------------------------------------------------------------
# Header versions: bytes 18 and 19 of a sound store at every value 3..255; the game's open keeps
# every value and saves again, the old file kept aside.

def header(binary, count):
    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "good")
        for i in range(30):
            run(binary, ["prefs", "set", f"Key{i:02}", "int", str(i), "--data-dir", good])
        healthy = open(os.path.join(good, "prefs.db"), "rb").read()
        _, listing, _ = run(binary, ["prefs", "list", "--data-dir", good])
        kept = failed = 0
        for offset in (18, 19):
            for value in range(3, 256):
                folder = os.path.join(tmp, f"h{offset}_{value}")
                os.makedirs(folder)
                damaged = bytearray(healthy)
                damaged[offset] = value
                open(os.path.join(folder, "prefs.db"), "wb").write(damaged)
                saved = run(binary, ["prefs", "set", "Coins", "int", str(value), "--data-dir", folder])[0] == 0
                _, after, _ = run(binary, ["prefs", "list", "--data-dir", folder])
                aside = [f for f in os.listdir(folder) if ".corrupt-" in f and not f.endswith(("-wal", "-shm"))]
                whole = after == listing.replace(b"Key00", b"Coins\tint\t%d\nKey00" % value, 1)
                if saved and whole and len(aside) == 1 and open(os.path.join(folder, aside[0]), "rb").read() == damaged:
                    kept += 1
                else:
                    failed += 1
    print(f"header: bytes 18 and 19 at 3..255 ({kept + failed} stores): {kept} repaired with every value and "
          f"saving again, {failed} not")
    return failed == 0


# ------------------------------------------------------------------------------------------------
# Hostile texts: through every path that prints a value. Nothing raw may reach the terminal.

RAW = re.compile(rb"[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xe2\x80[\x8e\x8f\xa8-\xae]|\xe2\x81[\xa6-\xa9]")


def raw_controls(text, tabs=False):
    if tabs:
        text = text.replace(b"\t", b" ")
    try:
        text.decode("utf-8")
    except UnicodeDecodeError:
        return 1
    return len(RAW.findall(text))


def hostile_text(rng):
    pieces = ["\x1b]0;pwn\x07", "\x1b[2J", "\r", "\x08", "\x7f", "\x9b", "\x85", "\u202e", "\u2066", "\u2028",
              "\u200f", "\x00", "ok", "é", " ", "\\", '"', "=", "\t", "\n"]
    text = "".join(rng.choice(pieces) for _ in range(rng.randrange(1, 8)))
    raw = text.encode("utf-8", errors="surrogatepass")
    if rng.random() < 0.3:
        raw += bytes([rng.choice([0xff, 0xc3, 0xe2, 0x80])])
    return raw


def hostile(binary, count):
    rng = random.Random(1)
    runs = dirty = 0
    paths = {}
    shipped = json.load(open(os.path.join(ROOT, "assets", "levels", "scene_03.json")))

    def check(path, code_out_err, tabs=False):
        nonlocal runs, dirty
        _, out, err = code_out_err
        runs += 1
        bad = raw_controls(out, tabs) + raw_controls(err)
        paths[path] = paths.get(path, 0) + (1 if bad else 0)
        if bad:
            dirty += 1

    with tempfile.TemporaryDirectory() as tmp:
        for i in range(count):
            value = hostile_text(rng)
            word = re.sub(rb"[ \t\n\r\x00]", b"", value) or b"x"
            data = os.path.join(tmp, f"d{i}")
            os.makedirs(data)
            d = ["--data-dir", data]
            text = value.replace(b"\x00", b"")
            sval = os.fsdecode(text)
            check("prefs set", run(binary, ["prefs", "set", sval, "string", sval] + d))
            check("prefs list", run(binary, ["prefs", "list"] + d), tabs=True)
            check("prefs get (absent)", run(binary, ["prefs", "get", sval + "x"] + d))
            check("prefs set (refused)", run(binary, ["prefs", "set", "K", "int", sval] + d))
            # Another program's rows in the event log and the schedule, every column.
            check("analytics list (fresh)", run(binary, ["analytics", "clear"] + d))
            with sqlite3.connect(os.path.join(data, "events.db")) as db:
                t = text.decode("utf-8", errors="surrogateescape")
                db.text_factory = bytes
                db.execute("INSERT INTO events(time, network, name, parameters, rejected) VALUES(?,?,?,?,?)",
                           (text, text, text, json.dumps({t: t}, ensure_ascii=False).encode(
                               "utf-8", errors="surrogateescape"), text))
            check("analytics list", run(binary, ["analytics", "list"] + d))
            check("notifications list (fresh)", run(binary, ["notifications", "cancel-all"] + d))
            with sqlite3.connect(os.path.join(data, "notifications.db")) as db:
                db.execute("INSERT INTO channels(id, name, description, settings) VALUES(?,?,?,'{}')", (text, text, text))
                db.execute("INSERT INTO notifications(channel, title, body, small_icon, large_icon, due) "
                           "VALUES(?,?,?,'','',?)", (text, text, text, int(time.time() * 1000) + 3600000))
            check("notifications list", run(binary, ["notifications", "list"] + d))
            # A level file's names and tags, and a script's words, echoed and refused.
            doc = json.loads(json.dumps(shipped))
            name = text.decode("utf-8", errors="replace")
            doc["levels"][0]["children"][1]["tag"] = name
            doc["levels"][1]["children"][1]["name"] = name
            doc["levels"][1]["children"][1]["visual"]["mesh"] = name
            level = os.path.join(tmp, f"level{i}.json")
            with open(level, "w", encoding="utf-8") as f:
                json.dump(doc, f, ensure_ascii=False)
            check("levels check", run(binary, ["levels", "check", "--threads", "1", level]))
            check("play --level-file", run(binary, ["play", "--headless", "--offline", "--mode", "ClassicMode",
                                                    "--level", "1", "--level-file", level, "--run-for", "1"] + d))
            script = os.path.join(tmp, f"script{i}.txt")
            with open(script, "wb") as f:
                f.write(b"0.5 press " + word + b"\n1 hold " + word + b" 0.5\n1.2 tap " + word + b"\n")
            check("play --input (echo)", run(binary, ["play", "--headless", "--offline", "--mode", "ClassicMode",
                                                      "--level", "1", "--input", script, "--run-for", "2"] + d))
            check("run --input (echo)", run(binary, ["run", "--headless", "--offline", "--input", script,
                                                     "--run-for", "2"] + d))
            with open(script, "wb") as f:
                f.write(b"1 steer " + word + b"\n")
            check("run --input (error)", run(binary, ["run", "--headless", "--input", script] + d))
            check("--data-dir in an error", run(binary, ["prefs", "list", "--data-dir", os.path.join(
                os.fsencode(tmp), b"missing" + word).decode("utf-8", errors="surrogateescape")]))
    print(f"hostile: {count} hostile texts through {len(paths)} printing paths, {runs} runs, "
          f"{dirty} with a raw control" + ("" if not dirty else f" ({ {k: v for k, v in paths.items() if v} })"))
    return dirty == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("attack", nargs="?", default="all", choices=["kills", "pairs", "flips", "header", "hostile", "all"])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "curbside"))
    parser.add_argument("--count", type=int, default=0, help="runs of each attack (default: 500, 20, 30000, 100)")
    a = parser.parse_args()
    attacks = {"kills": (kills, 500), "pairs": (pairs, 20), "flips": (flips, 30000), "header": (header, 0),
               "hostile": (hostile, 100)}
    chosen = attacks if a.attack == "all" else {a.attack: attacks[a.attack]}
    ok = True
    for name, (attack, default) in chosen.items():
        ok = attack(a.binary, a.count or default) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
