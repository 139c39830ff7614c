"""A cursor theme of one picture, written for a compositor to load through XCURSOR_PATH: the
reference the KWin benchmark weighs Spotlark's overlay against is KWin's own cursor at the size
of Spotlark's picture."""

import os
import struct

XCURSOR_MAGIC = b"Xcur"
FILE_HEADER_BYTES = 16
TOC_ENTRY_BYTES = 12
IMAGE_HEADER_BYTES = 36
IMAGE_TYPE = 0xfffd0002
FILE_VERSION = 0x10000
IMAGE_VERSION = 1
# The names compositors ask for the ordinary pointer by, old and new.
POINTER_NAMES = ("default", "left_ptr")


def cursor_file(width, height, argb):
    """One still picture of one premultiplied colour, its hot spot at the top-left corner, as
    the Xcursor format stores it; its nominal size is its longer side."""
    nominal = max(width, height)
    header = XCURSOR_MAGIC + struct.pack("<III", FILE_HEADER_BYTES, FILE_VERSION, 1)
    toc = struct.pack("<III", IMAGE_TYPE, nominal, FILE_HEADER_BYTES + TOC_ENTRY_BYTES)
    image = struct.pack("<9I", IMAGE_HEADER_BYTES, IMAGE_TYPE, nominal, IMAGE_VERSION,
                        width, height, 0, 0, 0)
    return header + toc + image + struct.pack("<I", argb) * (width * height)


def write_theme(folder, name, width, height, argb):
    """Writes the theme `name` into `folder`; returns the environment that selects it."""
    cursors = os.path.join(folder, name, "cursors")
    os.makedirs(cursors, exist_ok=True)
    for pointer in POINTER_NAMES:
        with open(os.path.join(cursors, pointer), "wb") as file:
            file.write(cursor_file(width, height, argb))
    with open(os.path.join(folder, name, "index.theme"), "w") as index:
        index.write(f"[Icon Theme]\nName={name}\n")
    return {"XCURSOR_PATH": folder, "XCURSOR_THEME": name,
            "XCURSOR_SIZE": str(max(width, height))}
