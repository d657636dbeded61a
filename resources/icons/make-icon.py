#!/usr/bin/env python3
"""Draws the application icon, vlx.svg: a pale blue rounded square carrying a dark
display bar and a large "x²" below it.

Usage: make-icon.py [output-file]   (default: vlx.svg beside this script)

The SVG is committed and installed as the scalable hicolor icon "vlx"; run this again
after changing the drawing. The output is deterministic. The glyph is drawn with
strokes rather than text, so the icon looks the same whatever fonts are installed.
"""

import sys
from pathlib import Path

SIZE = 256

TILE_TOP = "#CCCCFF"  # the pale blue of the tile, a touch lighter at the top ...
TILE_BOTTOM = "#B8B8F8"  # ... than at the bottom
TILE_EDGE = "#8E8ED6"
INK = "#24244C"  # the glyph and the display
READOUT = "#C0C0FF"  # the readout line lit on the display


def tile():
    """The rounded square, inset a little so its edge is not clipped."""
    inset, radius, edge = 12, 48, 4
    side = SIZE - 2 * inset
    return (
        f'<rect x="{inset}" y="{inset}" width="{side}" height="{side}" rx="{radius}" '
        f'fill="url(#tile)" stroke="{TILE_EDGE}" stroke-width="{edge}"/>'
    )


def display():
    """The display bar across the top with one readout line, right-aligned like a result."""
    x, y, width, height = 50, 46, 156, 50
    line_width, line_height, margin = 64, 10, 16
    return "\n".join(
        [
            f'<rect x="{x}" y="{y}" width="{width}" height="{height}" rx="10" fill="{INK}"/>',
            f'<rect x="{x + width - margin - line_width}" y="{y + (height - line_height) // 2}" '
            f'width="{line_width}" height="{line_height}" rx="{line_height // 2}" fill="{READOUT}"/>',
        ]
    )


def x_squared():
    """A large "x" with a superscript "2", both drawn as round-capped strokes."""
    left, top, size = 60, 130, 76  # the square that holds the "x"
    right, bottom = left + size, top + size
    cross = (
        f'<path d="M{left} {top} L{right} {bottom} M{right} {top} L{left} {bottom}" '
        f'fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>'
    )
    # The "2": a hook over the top, a diagonal down to the left, a flat foot.
    x0, y0, w, h = right + 20, top - 14, 40, 52
    two = (
        f'<path d="M{x0} {y0 + 12} '
        f"C{x0 + 2} {y0 - 4} {x0 + w} {y0 - 6} {x0 + w} {y0 + 14} "
        f"C{x0 + w} {y0 + 26} {x0 + 14} {y0 + 38} {x0} {y0 + h} "
        f'L{x0 + w + 2} {y0 + h}" '
        f'fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
    )
    return cross + "\n" + two


def icon():
    return "\n".join(
        [
            '<?xml version="1.0" encoding="UTF-8"?>',
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">',
            "<title>VLX</title>",
            "<defs>",
            '<linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">',
            f'<stop offset="0" stop-color="{TILE_TOP}"/>',
            f'<stop offset="1" stop-color="{TILE_BOTTOM}"/>',
            "</linearGradient>",
            "</defs>",
            tile(),
            display(),
            x_squared(),
            "</svg>",
            "",
        ]
    )


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent / "vlx.svg"
    out.write_text(icon(), encoding="utf-8")
    print(f"Wrote {out}")


if __name__ == "__main__":
    main()
