#!/usr/bin/env python3
"""Writes the display's artwork as C++ pixel arrays for the picture drawn without Qt.

Usage: display_artwork.py OUTPUT BACKGROUND.bmp DOT.bmp ICON.svg... (14 icons in the order
a b c d e f g err larr line m mdot rarr tdot).

The window draws the display from the same files: the two bitmaps as they are, and each icon
rasterised at its own size (one SVG unit to one pixel at zoom 1) with anti-aliasing, black on
white. Here an icon pixel is the share of 16 x 16 sample points inside the shapes, blended
over what the earlier shapes left, which comes within a few grey levels of the window's
rasteriser. The icons use only the shapes below: rect (with rx), polygon and circle.
"""

import math
import pathlib
import struct
import sys
import xml.etree.ElementTree as ET

SAMPLES = 16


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


def inside_polygon(points, x, y):
    inside = False
    for i in range(len(points)):
        x1, y1 = points[i]
        x2, y2 = points[i - 1]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def shape_test(element):
    """A function telling whether a point (SVG units) is inside the element's shape."""
    tag = element.tag.split("}")[-1]
    number = lambda name, default=0.0: float(element.get(name, default))
    if tag == "rect":
        x, y, w, h = number("x"), number("y"), number("width"), number("height")
        r = min(number("rx", element.get("ry", 0)), w / 2, h / 2)

        def in_rect(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            # The rounded corners: outside the circle of radius r at each corner's centre.
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        return in_rect
    if tag == "polygon":
        values = [float(v) for v in element.get("points").replace(",", " ").split()]
        points = list(zip(values[0::2], values[1::2]))
        return lambda px, py: inside_polygon(points, px, py)
    if tag == "circle":
        cx, cy, r = number("cx"), number("cy"), number("r")
        return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    sys.exit(f"unsupported SVG element {tag!r}")


def rasterise_svg(path):
    root = ET.parse(path).getroot()
    width = int(round(float(root.get("width"))))
    height = int(round(float(root.get("height"))))
    view = [float(v) for v in root.get("viewBox", f"0 0 {width} {height}").split()]
    sx, sy = view[2] / width, view[3] / height
    pixels = [[(255, 255, 255)] * width for _ in range(height)]
    for element in root.iter():
        if element is root or element.get("fill") is None:
            continue
        fill = colour(element.get("fill"))
        inside = shape_test(element)
        for py in range(height):
            for px in range(width):
                hits = 0
                for j in range(SAMPLES):
                    y = view[1] + (py + (j + 0.5) / SAMPLES) * sy
                    for i in range(SAMPLES):
                        x = view[0] + (px + (i + 0.5) / SAMPLES) * sx
                        hits += inside(x, y)
                if hits:
                    share = hits / (SAMPLES * SAMPLES)
                    old = pixels[py][px]
                    pixels[py][px] = tuple(
                        int(math.floor(o * (1 - share) + f * share + 0.5)) for o, f in zip(old, fill))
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
