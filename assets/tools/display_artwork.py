#!/usr/bin/env python3
"""Writes the display's artwork as C++ pixel arrays for the picture drawn without Qt.

Usage: display_artwork.py OUTPUT BACKGROUND.bmp DOT.bmp ICON.svg... (14 icons in the order
a b c d e f g err larr line m mdot rarr tdot).

The window draws the display from the same files: the two bitmaps as they are, and each icon
rasterised at its own size (one SVG unit to one pixel at zoom 1) with anti-aliasing, black on
white. Here an icon pixel is the exact share of the pixel each shape covers, blended over what
the earlier shapes left, which comes within a few grey levels of the window's rasteriser
(mostly equal). The icons use only the shapes below: rect (with rx), polygon and circle.
"""

import math
import pathlib
import struct
import sys
import xml.etree.ElementTree as ET


def read_bmp(path):
    """Width, height and 0xRRGGBB rows (top first) of an uncompressed 24-bit BMP."""
    data = pathlib.Path(path).read_bytes()
    if data[:2] != b"BM":
        sys.exit(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if bits != 24 or compression != 0:
        sys.exit(f"{path}: only uncompressed 24-bit BMP files are read")
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        stored = abs(height) - 1 - y if height > 0 else y
        base = offset + stored * stride
        row = []
        for x in range(width):
            b, g, r = data[base + 3 * x: base + 3 * x + 3]
            row.append((r << 16) | (g << 8) | b)
        rows.append(row)
    return width, abs(height), rows


def colour(text):
    text = text.strip()
    if text.startswith("#") and len(text) == 7:
        return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
    if text == "white":
        return (255, 255, 255)
    if text == "black":
        return (0, 0, 0)
    sys.exit(f"unknown colour {text!r}")


def clipped_area(outline, x0, y0, x1, y1):
    """The area of the polygon `outline` inside the box (Sutherland-Hodgman, then the shoelace)."""
    def clip(points, inside, cross):
        kept = []
        for i in range(len(points)):
            p, q = points[i], points[i - 1]
            if inside(p):
                if not inside(q):
                    kept.append(cross(q, p))
                kept.append(p)
            elif inside(q):
                kept.append(cross(q, p))
        return kept

    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))

    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)

    points = outline
    for inside, cross in ((lambda p: p[0] >= x0, at_x(x0)), (lambda p: p[0] <= x1, at_x(x1)),
                          (lambda p: p[1] >= y0, at_y(y0)), (lambda p: p[1] <= y1, at_y(y1))):
        if not points:
            return 0.0
        points = clip(points, inside, cross)
    twice = sum(points[i - 1][0] * points[i][1] - points[i][0] * points[i - 1][1]
                for i in range(len(points)))
    return abs(twice) / 2


def shape_outline(element):
    """The element's shape as a polygon in SVG units; curves become many short edges, as a
    rasteriser flattens them."""
    tag = element.tag.split("}")[-1]
    number = lambda name, default=0.0: float(element.get(name, default))
    if tag == "polygon":
        values = [float(v) for v in element.get("points").replace(",", " ").split()]
        return list(zip(values[0::2], values[1::2]))
    if tag == "circle":
        cx, cy, r = number("cx"), number("cy"), number("r")
        return [(cx + r * math.cos(2 * math.pi * i / 128), cy + r * math.sin(2 * math.pi * i / 128))
                for i in range(128)]
    if tag == "rect":
        x, y, w, h = number("x"), number("y"), number("width"), number("height")
        r = min(number("rx", element.get("ry", 0)), w / 2, h / 2)
        if r <= 0:
            return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
        points = []
        for cx, cy, start in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0),
                              (x + r, y + h - r, 90), (x + r, y + r, 180)):
            for i in range(33):
                angle = math.radians(start + 90 * i / 32)
                points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
        return points
    sys.exit(f"unsupported SVG element {tag!r}")


def rasterise_svg(path):
    root = ET.parse(path).getroot()
    width = int(round(float(root.get("width"))))
    height = int(round(float(root.get("height"))))
    view = [float(v) for v in root.get("viewBox", f"0 0 {width} {height}").split()]
    sx, sy = width / view[2], height / view[3]
    pixels = [[(255, 255, 255)] * width for _ in range(height)]
    for element in root.iter():
        if element is root or element.get("fill") is None:
            continue
        fill = colour(element.get("fill"))
        outline = [((x - view[0]) * sx, (y - view[1]) * sy) for x, y in shape_outline(element)]
        for py in range(height):
            for px in range(width):
                share = clipped_area(outline, px, py, px + 1, py + 1)
                if share <= 0:
                    continue
                # Coverage in 256 steps, blended as the window's painter blends (x * a / 255
                # rounded through a shift).
                alpha = min(255, int(math.floor(share * 256 + 0.5)))
                blended = []
                for old, new in zip(pixels[py][px], fill):
                    t = old * (255 - alpha) + new * alpha
                    blended.append((t + (t >> 8) + 0x80) >> 8)
                pixels[py][px] = tuple(blended)
    rows = [[(r << 16) | (g << 8) | b for (r, g, b) in row] for row in pixels]
    return width, height, rows


def array(name, width, height, rows):
    values = [v for row in rows for v in row]
    lines = []
    for i in range(0, len(values), 10):
        lines.append("    " + ", ".join(f"0x{v:06X}" for v in values[i:i + 10]) + ",")
    return (f"inline constexpr std::uint32_t {name}[{width * height}] = {{\n" +
            "\n".join(lines) + "\n};\n")


def main():
    if len(sys.argv) != 4 + 14:
        sys.exit(__doc__)
    output, background, dot, icons = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    parts = ["// Generated from the display artwork by assets/tools/display_artwork.py; do not "
             "edit.\n#pragma once\n\n#include <cstdint>\n\nnamespace tq580::artwork {\n\n"
             "struct ArtworkBitmap {\n    int width;\n    int height;\n"
             "    const std::uint32_t* pixels; // 0x00RRGGBB, rows top first\n};\n\n"]
    bitmaps = []
    for name, (w, h, rows) in (("kBackground", read_bmp(background)), ("kDot", read_bmp(dot))):
        parts.append(array(name + "Pixels", w, h, rows))
        bitmaps.append(f"inline constexpr ArtworkBitmap {name}{{{w}, {h}, {name}Pixels}};\n")
    icon_entries = []
    for index, path in enumerate(icons):
        w, h, rows = rasterise_svg(path)
        parts.append(f"// {pathlib.Path(path).name}\n" + array(f"kIcon{index}Pixels", w, h, rows))
        icon_entries.append(f"    ArtworkBitmap{{{w}, {h}, kIcon{index}Pixels}},\n")
    parts.extend(bitmaps)
    parts.append("// In the order of LcdIcon.\ninline constexpr ArtworkBitmap kIcons[] = {\n" +
                 "".join(icon_entries) + "};\n\n} // namespace tq580::artwork\n")
    text = "".join(parts)
    out = pathlib.Path(output)
    if not out.exists() or out.read_text() != text:
        out.write_text(text)


if __name__ == "__main__":
    main()
