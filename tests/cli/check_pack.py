#!/usr/bin/env python3
"""Reads what `marrowgate pack` writes with Python's own zipfile, an independent reader: every
file with its own time (DOS time in UTC and the UTC extra field), the UTF-8 flag on names beyond
ASCII, sound checksums, and the same bytes for the same tree.
Usage: check_pack.py MARROWGATE DEMO"""
import os, shutil, struct, subprocess, sys, tempfile, time, zipfile

marrowgate, demo = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
try:
    source = os.path.join(work, "Démo")
    shutil.copytree(demo, source)
    odd = os.path.join(source, "Additional Packages", "Units", "Einheiten für alle.txt")
    with open(odd, "w") as f:
        f.write("non-ASCII name\r\n")
    times = {}
    for number, (folder, _, files) in enumerate(sorted(os.walk(source))):
        for name in files:
            path = os.path.join(folder, name)
            stamp = 1700000000 + 3 * number + len(name)  # odd seconds too
            os.utime(path, (stamp, stamp))
            times[os.path.relpath(path, work).replace(os.sep, "/")] = stamp
    for archive in ("a.zip", "b.zip"):
        subprocess.run([marrowgate, "pack", source, os.path.join(work, archive), "-q"], check=True)
    with open(os.path.join(work, "a.zip"), "rb") as a, open(os.path.join(work, "b.zip"), "rb") as b:
        assert a.read() == b.read(), "two packs of one tree differ"

    with zipfile.ZipFile(os.path.join(work, "a.zip")) as z:
        assert z.testzip() is None, "a damaged entry"
        names = [i.filename for i in z.infolist()]
        assert names == sorted(names, key=lambda n: n.encode()), "not in byte order"
        seen = set()
        for info in z.infolist():
            if info.is_dir():
                continue
            stamp = times[info.filename]
            seen.add(info.filename)
            assert info.date_time == time.gmtime(stamp - stamp % 2)[:6], (info.filename, info.date_time)
            field = info.extra
            assert field[:2] == b"UT" and struct.unpack("<i", field[5:9])[0] == stamp, info.filename
            ascii = all(ord(c) < 128 for c in info.filename)
            assert bool(info.flag_bits & 0x800) == (not ascii), info.filename
        assert seen == set(times), set(times) ^ seen
        assert "Démo/Additional Packages/Units/Einheiten für alle.txt" in seen
finally:
    shutil.rmtree(work)
print("pack: read back by zipfile with each file's time and name")
