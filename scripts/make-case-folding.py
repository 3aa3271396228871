#!/usr/bin/env python3
"""Writes src/platform/CaseFolding.inc, the table of Unicode simple case folding (the C and S
entries of CaseFolding.txt, from Debian's unicode-data package) as runs: code points First to
Last, every Stride-th one, fold to themselves plus Delta.
Usage: scripts/make-case-folding.py [/usr/share/unicode/CaseFolding.txt]"""
import sys

source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/CaseFolding.txt"
pairs = []
with open(source, encoding="utf-8") as text:
    for line in text:
        fields = [field.strip() for field in line.split("#")[0].split(";")]
        if len(fields) >= 3 and fields[1] in ("C", "S"):
            pairs.append((int(fields[0], 16), int(fields[2], 16)))
pairs.sort()

runs = []  # [first, last, stride, delta]
for code, folded in pairs:
    delta = folded - code
    if runs:
        first, last, stride, run_delta = runs[-1]
        step = code - last
        if run_delta == delta and step in (1, 2) and (first == last or step == stride):
            runs[-1] = [first, code, step, delta]
            continue
    runs.append([code, code, 1, delta])

version = "unknown"
with open(source, encoding="utf-8") as text:
    first_line = text.readline()
    if first_line.startswith("# CaseFolding-"):
        version = first_line[len("# CaseFolding-"):].strip().removesuffix(".txt")
with open("src/platform/CaseFolding.inc", "w", encoding="ascii") as out:
    out.write("// Unicode %s simple case folding, made by scripts/make-case-folding.py: runs of\n"
              "// code points {First, Last, Stride, Delta}, sorted.\n" % version)
    for first, last, stride, delta in runs:
        out.write("{0x%04X, 0x%04X, %d, %d},\n" % (first, last, stride, delta))
print(len(pairs), "foldings in", len(runs), "runs")
