#!/usr/bin/env python3
"""Writes the calculator files of the demo distribution: tiny programs, functions, text, a
picture, a list and a matrix, each a single-variable file of our own making, for the TI-89
(".89?") and the TI-92 Plus (".9x?", which the Voyage 200 takes too), and one Voyage 200 file
of its own (".v2p"), as authors ship a program for all three.

Run from anywhere: python3 scripts/make-demo-files.py. The files are committed; run it again
only to change them. `marrowgate check demo` must report no error afterwards.
"""
import pathlib
import struct

DEMO = pathlib.Path(__file__).resolve().parent.parent / "demo"

# Variable types and the tag that ends each kind of data.
PRGM, FUNC, TEXT, PIC, LIST, MAT = 0x12, 0x13, 0x0B, 0x10, 0x04, 0x06
END_TAG, POSINT_TAG, LIST_TAG, MATRIX_TAG = 0xE5, 0x1F, 0xD9, 0xDB
TEXT_TAG, PIC_TAG, USERDEF_TAG = 0xE0, 0xDF, 0xDC
SOURCE_FORM = 0x08  # a program in source form, tokenized by the calculator when first run


def variable_file(folder, name, var_type, payload, signature=b"**TI89**"):
    """A single-variable file: header, one entry, the data with its length and checksum."""
    data = struct.pack(">H", len(payload)) + payload
    entry_offset = 60 + 16 + 6
    header = signature + b"\x01\x00" + folder.encode().ljust(8, b"\0")
    header += b"Marrowgate demo".ljust(40, b"\0") + struct.pack("<H", 1)
    entry = struct.pack("<I", entry_offset) + name.encode().ljust(8, b"\0")
    entry += bytes([var_type, 0]) + b"\0\0"
    size = entry_offset + 4 + len(data) + 2
    return (header + entry + struct.pack("<I", size) + b"\xA5\x5A" + b"\0" * 4 + data +
            struct.pack("<H", sum(data) & 0xFFFF))


def program(lines, arguments=""):
    """Program or function source, one ":"-line each, in the form the calculator tokenizes."""
    text = "\r".join(":" + line for line in [f"{arguments}"] + lines)
    return b"\0\0" + text.encode("latin-1") + bytes([0, END_TAG, 0, 0, SOURCE_FORM, USERDEF_TAG])


def text(lines):
    """A text variable: cursor position, then lines each opened by a blank."""
    body = "\r".join(" " + line for line in lines)
    return b"\0\0" + body.encode("latin-1") + bytes([0, TEXT_TAG])


def integer(value):
    """A non-negative integer, as the calculator reads it backwards from its tag."""
    digits = value.to_bytes(max(1, (value.bit_length() + 7) // 8), "little") if value else b""
    return digits + bytes([len(digits), POSINT_TAG])


def int_list(values):
    """Elements are stored last first, so that reading backwards from the tag meets the first."""
    return bytes([END_TAG]) + b"".join(integer(v) for v in reversed(values)) + bytes([LIST_TAG])


def matrix(rows):
    """A list of rows, each a list, stored last first like a list's elements."""
    return bytes([END_TAG]) + b"".join(int_list(row) for row in reversed(rows)) + bytes([MATRIX_TAG])


def picture(rows):
    """A picture from rows of "#" and ".": height, width, rows of bits, then its tag."""
    height, width = len(rows), len(rows[0])
    bits = b""
    for row in rows:
        value = int("".join("1" if c == "#" else "0" for c in row).ljust((width + 7) // 8 * 8, "0"), 2)
        bits += value.to_bytes((width + 7) // 8, "big")
    return struct.pack(">HH", height, width) + bits + bytes([PIC_TAG])


FILES = {
    "Required Packages/MathLib/mlcore.89p": ("mathlib", PRGM, program(
        ["Prgm", "Local i", "For i,1,3", "Disp \"MathLib ready\"", "EndFor", "EndPrgm"], "mlcore()")),
    "Required Packages/MathLib/mlutil.89f": ("mathlib", FUNC, program(
        ["Func", "Return x^2+1", "EndFunc"], "mlutil(x)")),
    "Required Packages/MathLib/mlconfig.89t": ("mathlib", TEXT, text(
        ["MathLib settings", "precision=12", "angle=radian"])),
    "Additional Packages/Games/Blocks/blocks.89p": ("games", PRGM, program(
        ["Prgm", "ClrIO", "Disp \"Blocks\"", "Pause", "EndPrgm"], "blocks()")),
    "Additional Packages/Games/Blocks/blockgfx.89i": ("games", PIC, picture(
        ["########", "#..##..#", "#..##..#", "########"])),
    "Additional Packages/Games/Blocks/hiscore.89t": ("games", TEXT, text(["0"])),
    "Additional Packages/Games/Snake/snake.89p": ("games", PRGM, program(
        ["Prgm", "ClrIO", "Disp \"Snake\"", "Pause", "EndPrgm"], "snake()")),
    "Additional Packages/Games/Snake/snakehi.89t": ("games", TEXT, text(["0"])),
    "Additional Packages/Graphing/plot3d.89p": ("graphing", PRGM, program(
        ["Prgm", "setMode(\"Graph\",\"3D\")", "DispG", "EndPrgm"], "plot3d()")),
    "Additional Packages/Graphing/plotdat.89l": ("graphing", LIST, int_list([1, 4, 9, 16, 25])),
    "Additional Packages/Graphing/surface.89f": ("graphing", FUNC, program(
        ["Func", "Return x*y", "EndFunc"], "surface(x,y)")),
    "Additional Packages/Units/units.89p": ("units", PRGM, program(
        ["Prgm", "Disp \"1 in = 254 cm/100\"", "EndPrgm"], "units()")),
    "Additional Packages/Units/unittab.89m": ("units", MAT, matrix([[1, 12], [12, 144]])),
}

# The Voyage 200's own build of Blocks, for its wider screen; it takes the rest as TI-92 Plus files.
VOYAGE_200 = {
    "Additional Packages/Games/Blocks/blocks.v2p": ("games", PRGM, program(
        ["Prgm", "ClrIO", "Disp \"Blocks for the Voyage 200\"", "Pause", "EndPrgm"], "blocks()")),
}

TI92_PLUS = b"**TI92P*"
for relative, (folder, var_type, payload) in FILES.items():
    path = DEMO / relative
    path.write_bytes(variable_file(folder, path.stem, var_type, payload))
    print(f"{relative}: {path.stat().st_size} bytes")
    other = path.with_suffix(".9x" + path.suffix[-1])
    other.write_bytes(variable_file(folder, path.stem, var_type, payload, TI92_PLUS))
    print(f"{other.relative_to(DEMO)}: {other.stat().st_size} bytes")
for relative, (folder, var_type, payload) in VOYAGE_200.items():
    path = DEMO / relative
    path.write_bytes(variable_file(folder, path.stem, var_type, payload, TI92_PLUS))
    print(f"{relative}: {path.stat().st_size} bytes")
