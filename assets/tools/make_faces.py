#!/usr/bin/env python3
"""Generates the calculator artwork in assets/ from one template.

Writes the four faceplates (face_pink/blue/green/gray.svg), the 14 display icons
(icons/ico_*.svg), the two display bitmaps (display_back.bmp, display_dot.bmp) and the
application icon source (app_icon.svg). Run it from anywhere; the output is checked in.

The faceplate is drawn in pixel units of the zoom-1 picture (399 x 670) and declared as
112.5 mm x 189 mm, so the viewBox maps one unit to one pixel at zoom 1. Every key is a
<g id="_btn_..."> group without transforms whose drawing stays inside the key's hit
rectangle: the renderer draws a pressed key by painting that group again inside its bounds.
"""

import pathlib
import struct

ASSETS = pathlib.Path(__file__).resolve().parent.parent

FACE_W, FACE_H = 399, 670
DISPLAY = (38, 122, 324, 144)
FONT = "DejaVu Sans"

# Keys in index order: group id, label kind, label text, family.
KEYS = [
    ("_btn_left", "arrow", "left", "nav"),
    ("_btn_right", "arrow", "right", "nav"),
    ("_btn_del", "text", "DEL", "clear"),
    ("_btn_madd", "text", "M+", "mem"),
    ("_btn_msub", "text", "M\u2212", "mem"),
    ("_btn_mr", "text", "MR", "mem"),
    ("_btn_mc", "text", "MC", "mem"),
    ("_btn_equ", "text", "=", "equ"),
    ("_btn_lpar", "text", "(", "fn"),
    ("_btn_rpar", "text", ")", "fn"),
    ("_btn_sqrt", "sqrt", "", "fn"),
    ("_btn_square", "square", "", "fn"),
    ("_btn_divr", "text", "\u00f7R", "fn"),
    ("_btn_7", "text", "7", "digit"),
    ("_btn_8", "text", "8", "digit"),
    ("_btn_9", "text", "9", "digit"),
    ("_btn_percent", "text", "%", "op"),
    ("_btn_cec", "text", "CE", "clear"),
    ("_btn_4", "text", "4", "digit"),
    ("_btn_5", "text", "5", "digit"),
    ("_btn_6", "text", "6", "digit"),
    ("_btn_mul", "text", "\u00d7", "op"),
    ("_btn_div", "text", "\u00f7", "op"),
    ("_btn_1", "text", "1", "digit"),
    ("_btn_2", "text", "2", "digit"),
    ("_btn_3", "text", "3", "digit"),
    ("_btn_add", "text", "+", "op"),
    ("_btn_sub", "text", "\u2212", "op"),
    ("_btn_0", "text", "0", "digit"),
    ("_btn_dot", "point", "", "digit"),
    ("_btn_neg", "text", "(\u2212)", "digit"),
    ("_btn_on", "text", "ON", "on"),
]


def key_rects():
    """The hit rectangle (x, y, w, h) of every key at zoom 1, in key index order."""
    rects = [None] * 32
    small, big = (60, 28), (59, 39)
    rows = [
        (299, [0, 1, 2], [99, 173, 243], small),
        (342, [3, 4, 5, 6, 31], [25, 99, 173, 243, 313], small),
        (386, [8, 9, 10, 11, 12], [25, 99, 173, 243, 313], small),
        (432, [13, 14, 15, 16, 17], [25, 99, 173, 243, 313], big),
        (485, [18, 19, 20, 21, 22], [25, 99, 173, 243, 313], big),
        (539, [23, 24, 25, 26, 27], [25, 99, 173, 243, 313], big),
        (591, [28, 29, 30], [25, 99, 173], big),
    ]
    for y, keys, xs, (w, h) in rows:
        for k, x in zip(keys, xs):
            rects[k] = (x, y, w, h)
    rects[7] = (243, 591, 129, 39)
    return rects


# Key families: cap gradient top and bottom, side wall, label colour.
FAMILIES = {
    "digit": ("#fdfdfb", "#e6e6e0", "#a9a9a2", "#1f2227"),
    "op": ("#50545d", "#383b42", "#1c1d21", "#ffffff"),
    "fn": ("#737985", "#5b606b", "#33363c", "#ffffff"),
    "mem": ("#737985", "#5b606b", "#33363c", "#ffffff"),
    "nav": ("#dfe2e8", "#c5c9d1", "#8d929c", "#262a31"),
    "clear": ("#50545d", "#383b42", "#1c1d21", "#ffc15c"),
    "equ": ("#ff9a4d", "#ee6f1f", "#a9470d", "#ffffff"),
    "on": ("#f0645a", "#d23f35", "#8e241d", "#ffffff"),
}

# Faceplate colours: body light, body dark, rim, keypad tint, bezel light, bezel dark, ink.
SKINS = {
    "pink": ("#f7bfd3", "#e993b3", "#c46a8d", "#e2a0ba", "#4a2637", "#2a1520", "#7a2b4b"),
    "blue": ("#8dbbe8", "#5a93cf", "#3c6ea6", "#6f9fd3", "#1f3550", "#111d2d", "#17345a"),
    "green": ("#a8dcb0", "#72bb82", "#4d9660", "#86c493", "#1e4229", "#102417", "#1d4a2b"),
    "gray": ("#d9dce1", "#b3b7be", "#8d929a", "#c3c6cc", "#35383e", "#1c1e22", "#30343a"),
}


def fmt(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return text if text != "-0" else "0"


def key_group(k, rect):
    gid, kind, text, family = KEYS[k]
    x, y, w, h = rect
    top, bottom, side, ink = FAMILIES[family]
    r = 6 if h < 30 else 7
    cap_h = h - 4
    cx = x + w / 2
    cy = y + cap_h / 2 + 0.5
    out = [f'<g id="{gid}">']
    # Soft shadow and the key's side wall; the cap sits on top.
    out.append(f'<rect x="{fmt(x)}" y="{fmt(y + 2)}" width="{fmt(w)}" height="{fmt(h - 2)}" '
               f'rx="{r}" fill="#000000" fill-opacity="0.16"/>')
    out.append(f'<rect x="{fmt(x + 0.5)}" y="{fmt(y + 0.5)}" width="{fmt(w - 1)}" '
               f'height="{fmt(h - 2)}" rx="{r}" fill="{side}"/>')
    out.append(f'<rect x="{fmt(x + 1)}" y="{fmt(y + 0.5)}" width="{fmt(w - 2)}" '
               f'height="{fmt(cap_h)}" rx="{r - 0.5}" fill="url(#cap_{family})"/>')
    out.append(f'<rect x="{fmt(x + 4)}" y="{fmt(y + 1.6)}" width="{fmt(w - 8)}" height="1.3" '
               f'rx="0.65" fill="#ffffff" fill-opacity="0.35"/>')
    if kind == "arrow":
        d = -1 if text == "left" else 1
        tip, tail = cx + d * 10, cx - d * 10
        out.append(f'<path d="M{fmt(tail)},{fmt(cy)} L{fmt(tip - d * 4)},{fmt(cy)}" '
                   f'stroke="{ink}" stroke-width="2.4" stroke-linecap="round" fill="none"/>')
        out.append(f'<path d="M{fmt(tip)},{fmt(cy)} L{fmt(tip - d * 7)},{fmt(cy - 5)} '
                   f'L{fmt(tip - d * 7)},{fmt(cy + 5)} Z" fill="{ink}"/>')
    elif kind == "sqrt":
        # A radical sign with its bar, drawn as a path so that it is the same everywhere.
        out.append(f'<path d="M{fmt(cx - 11)},{fmt(cy + 1)} L{fmt(cx - 8)},{fmt(cy - 0.5)} '
                   f'L{fmt(cx - 4)},{fmt(cy + 6)} L{fmt(cx + 0.5)},{fmt(cy - 6.5)} '
                   f'L{fmt(cx + 12)},{fmt(cy - 6.5)}" stroke="{ink}" stroke-width="2.1" '
                   f'stroke-linejoin="round" stroke-linecap="round" fill="none"/>')
    elif kind == "point":
        out.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy + 4)}" r="2.8" fill="{ink}"/>')
    elif kind == "square":
        out.append(f'<text x="{fmt(cx - 2.5)}" y="{fmt(cy + 5)}" font-family="{FONT}" '
                   f'font-size="15" font-weight="bold" text-anchor="middle" '
                   f'fill="{ink}">x</text>')
        out.append(f'<text x="{fmt(cx + 5.5)}" y="{fmt(cy - 0.5)}" font-family="{FONT}" '
                   f'font-size="10" font-weight="bold" text-anchor="middle" '
                   f'fill="{ink}">2</text>')
    else:
        size = label_size(text, family, h)
        baseline = cy + size * label_rise(text)
        out.append(f'<text x="{fmt(cx)}" y="{fmt(baseline)}" font-family="{FONT}" '
                   f'font-size="{fmt(size)}" font-weight="bold" text-anchor="middle" '
                   f'fill="{ink}">{text}</text>')
    out.append("</g>")
    return "\n".join(out)


def label_size(text, family, h):
    if h < 30:
        return 15 if text in "()" else 12.5
    if family == "digit":
        return 12.5 if len(text) > 1 else 19
    if text in ("CE", "%"):
        return 15
    if text == "=":
        return 26
    return 22


def label_rise(text):
    """How far below the centre the baseline lies, in ems, so the glyph looks centred."""
    if text in ("+", "\u2212", "\u00d7", "\u00f7", "="):
        return 0.30
    if text in ("(", ")"):
        return 0.32
    return 0.37


def face_svg(name):
    body_hi, body_lo, rim, pad, bezel_hi, bezel_lo, ink = SKINS[name]
    dx, dy, dw, dh = DISPLAY
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="112.5mm" height="189mm" '
        f'viewBox="0 0 {FACE_W} {FACE_H}">',
        f"<title>TQ-580 school calculator, {name}</title>",
        "<defs>",
        f'<linearGradient id="body" x1="0" y1="0" x2="0.35" y2="1">'
        f'<stop offset="0" stop-color="{body_hi}"/><stop offset="1" stop-color="{body_lo}"/>'
        "</linearGradient>",
        f'<linearGradient id="bezel" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{bezel_hi}"/><stop offset="1" stop-color="{bezel_lo}"/>'
        "</linearGradient>",
        '<linearGradient id="solar" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#4a3f3a"/><stop offset="0.5" stop-color="#2a2320"/>'
        '<stop offset="1" stop-color="#3b312c"/></linearGradient>',
    ]
    for family, (top, bottom, _side, _ink) in FAMILIES.items():
        out.append(f'<linearGradient id="cap_{family}" x1="0" y1="0" x2="0" y2="1">'
                   f'<stop offset="0" stop-color="{top}"/>'
                   f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')
    out.append("</defs>")
    # Backdrop behind the rounded corners, then the body with a rim and a soft inner light.
    out += [
        f'<rect x="0" y="0" width="{FACE_W}" height="{FACE_H}" fill="#e4e5e8"/>',
        f'<rect x="1" y="1" width="397" height="668" rx="34" fill="{rim}"/>',
        '<rect x="2.5" y="2" width="394" height="664" rx="33" fill="url(#body)"/>',
        '<rect x="6" y="5" width="387" height="656" rx="30" fill="none" stroke="#ffffff" '
        'stroke-opacity="0.35" stroke-width="1.2"/>',
        # Brand and the solar cell.
        f'<text x="30" y="58" font-family="{FONT}" font-size="23" font-weight="bold" '
        f'fill="{ink}">TQ-580</text>',
        f'<text x="31" y="77" font-family="{FONT}" font-size="9.5" font-weight="bold" '
        f'fill="{ink}" fill-opacity="0.75">SCHOOL CALC</text>',
        '<rect x="226" y="33" width="146" height="44" rx="6" fill="#000000" fill-opacity="0.18"/>',
        '<rect x="228" y="34" width="142" height="40" rx="5" fill="url(#solar)"/>',
    ]
    for i in range(1, 4):
        cell_x = 228 + i * 142 / 4
        out.append(f'<rect x="{fmt(cell_x - 0.6)}" y="35" width="1.2" height="38" '
                   'fill="#6b5d55"/>')
    out.append('<rect x="231" y="36.5" width="136" height="5" rx="2.5" fill="#ffffff" '
               'fill-opacity="0.08"/>')
    # Display bezel with the window for the program's display panel.
    out += [
        '<rect x="20" y="99" width="359" height="187" rx="16" fill="#000000" '
        'fill-opacity="0.15"/>',
        '<rect x="21" y="97" width="357" height="186" rx="15" fill="url(#bezel)"/>',
        '<rect x="22.5" y="98.5" width="354" height="183" rx="14" fill="none" stroke="#ffffff" '
        'stroke-opacity="0.12" stroke-width="1"/>',
        f'<rect x="{dx - 4}" y="{dy - 4}" width="{dw + 8}" height="{dh + 8}" rx="4" '
        'fill="#0c0d0f"/>',
        f'<rect x="{dx}" y="{dy}" width="{dw}" height="{dh}" fill="#f4f5f0"/>',
        f'<text x="40" y="112" font-family="{FONT}" font-size="7.5" font-weight="bold" '
        'fill="#ffffff" fill-opacity="0.55">2-LINE DISPLAY</text>',
        f'<text x="360" y="112" font-family="{FONT}" font-size="7.5" font-weight="bold" '
        'fill="#ffffff" fill-opacity="0.55" text-anchor="end">DUAL POWER</text>',
    ]
    # The keypad panel, a shade deeper than the body.
    out += [
        f'<rect x="13" y="289" width="373" height="353" rx="20" fill="{pad}" '
        'fill-opacity="0.55"/>',
        '<rect x="13" y="289" width="373" height="353" rx="20" fill="none" stroke="#000000" '
        'stroke-opacity="0.08" stroke-width="1"/>',
    ]
    for k, rect in enumerate(key_rects()):
        out.append(key_group(k, rect))
    out.append("</svg>")
    return "\n".join(out) + "\n"


# Display icons: (file name, width, height, body). Every icon is black on white and fills
# its box the way the display composes it: the seven segments of a digit are slanted bars
# (the digit leans right by about 2 pixels over each half), the rest are marks.
def vbar(w, h, t=5.0):
    """A vertical segment leaning right: pointed ends, thickness t."""
    half = t / 2
    x_top, x_bottom = w - half - 0.1, half + 0.1
    pts = [(x_top, 0.3), (x_top + half, half + 0.3), (x_bottom + half, h - half - 0.3),
           (x_bottom, h - 0.3), (x_bottom - half, h - half - 0.3), (x_top - half, half + 0.3)]
    return polygon(pts)


def hbar(w, h, t=5.0, inset=0.6):
    y0 = (h - t) / 2
    half = t / 2
    pts = [(inset, y0 + half), (inset + half, y0), (w - inset - half, y0), (w - inset, y0 + half),
           (w - inset - half, y0 + t), (inset + half, y0 + t)]
    return polygon(pts)


def polygon(pts):
    return '<polygon fill="#000000" points="' + " ".join(
        f"{fmt(px)},{fmt(py)}" for px, py in pts) + '"/>'


def arrow(w, h, direction):
    if direction < 0:
        pts = [(0.6, h / 2), (w - 0.8, 0.8), (w - 0.8, h - 0.8)]
    else:
        pts = [(w - 0.6, h / 2), (0.8, 0.8), (0.8, h - 0.8)]
    return polygon(pts)


def letter_m(w, h):
    # An upright "M" of bars, the memory mark.
    t = 3.6
    return "".join([
        polygon([(0.5, h - 0.5), (0.5, 0.5), (0.5 + t, 0.5), (0.5 + t, h - 0.5)]),
        polygon([(w - 0.5 - t, h - 0.5), (w - 0.5 - t, 0.5), (w - 0.5, 0.5), (w - 0.5, h - 0.5)]),
        polygon([(0.5, 0.5), (0.5 + t, 0.5), (w / 2 + 0.5 * t / 2, h * 0.62),
                 (w / 2 - 0.5 * t / 2, h * 0.62 + t * 0.8)]),
        polygon([(w - 0.5, 0.5), (w - 0.5 - t, 0.5), (w / 2 - 0.5 * t / 2, h * 0.62),
                 (w / 2 + 0.5 * t / 2, h * 0.62 + t * 0.8)]),
    ])


def letter_e(w, h):
    # An "E" of bars, the error mark.
    t = 3.6
    return "".join([
        polygon([(0.5, 0.5), (0.5 + t, 0.5), (0.5 + t, h - 0.5), (0.5, h - 0.5)]),
        polygon([(0.5, 0.5), (w - 0.5, 0.5), (w - 0.5, 0.5 + t), (0.5, 0.5 + t)]),
        polygon([(0.5, h / 2 - t / 2), (w - 2, h / 2 - t / 2), (w - 2, h / 2 + t / 2),
                 (0.5, h / 2 + t / 2)]),
        polygon([(0.5, h - 0.5 - t), (w - 0.5, h - 0.5 - t), (w - 0.5, h - 0.5),
                 (0.5, h - 0.5)]),
    ])


def dot(w, h, size=5.0):
    # A square dot with softened corners: it stays solid when the display shrinks.
    return (f'<rect x="{fmt((w - size) / 2)}" y="{fmt((h - size) / 2)}" width="{fmt(size)}" '
            f'height="{fmt(size)}" rx="1.2" fill="#000000"/>')


def tdot(w, h):
    # The separator above the line: a dot with a short tail, like an apostrophe.
    return (f'<circle cx="{fmt(w / 2 + 0.6)}" cy="3.2" r="2.7" fill="#000000"/>'
            + polygon([(w / 2 + 3.2, 3.4), (w / 2 - 0.9, h - 0.4), (w / 2 - 2.4, h - 1.2),
                       (w / 2 - 1.6, 3.6)]))


ICONS = [
    ("ico_a", 19, 6, lambda w, h: hbar(w, h, inset=1.2)),
    ("ico_b", 7, 26, vbar),
    ("ico_c", 7, 30, vbar),
    ("ico_d", 16, 7, lambda w, h: hbar(w, h, inset=1.0)),
    ("ico_e", 7, 23, vbar),
    ("ico_f", 7, 24, vbar),
    ("ico_g", 14, 6, lambda w, h: hbar(w, h, inset=0.8)),
    ("ico_err", 15, 21, letter_e),
    ("ico_larrow", 10, 10, lambda w, h: arrow(w, h, -1)),
    ("ico_line", 17, 6, lambda w, h: hbar(w, h, t=4.4, inset=0.4)),
    ("ico_m", 19, 21, letter_m),
    ("ico_mdot", 7, 6, lambda w, h: dot(w, h)),
    ("ico_rarrow", 10, 10, lambda w, h: arrow(w, h, 1)),
    ("ico_tdot", 7, 9, tdot),
]


def icon_svg(w, h, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n'
            f'<rect x="0" y="0" width="{w}" height="{h}" fill="#ffffff"/>\n'
            f"{body}\n</svg>\n")


def bmp(width, height, rgb):
    """A 24-bit bottom-up BMP of one colour."""
    row = bytes(rgb[::-1]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835,
                       0, 0)
    return header + info + pixels


def app_icon_svg():
    """The window icon: a small gray calculator with a display and a key grid."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="256" height="256" '
           'viewBox="0 0 256 256">',
           '<defs><linearGradient id="b" x1="0" y1="0" x2="0.3" y2="1">'
           '<stop offset="0" stop-color="#dfe2e7"/><stop offset="1" stop-color="#a9aeb6"/>'
           '</linearGradient></defs>',
           '<rect x="50" y="10" width="156" height="240" rx="22" fill="#6e737b"/>',
           '<rect x="52" y="11" width="152" height="236" rx="21" fill="url(#b)"/>',
           '<rect x="64" y="26" width="128" height="60" rx="8" fill="#2a2d33"/>',
           '<rect x="72" y="34" width="112" height="44" rx="2" fill="#eef0ea"/>',
           '<rect x="120" y="50" width="54" height="16" rx="2" fill="#3a3d44"/>']
    colours = [["#5b606b"] * 4, ["#fafaf7"] * 3 + ["#3b3e45"],
               ["#fafaf7"] * 3 + ["#3b3e45"], ["#fafaf7"] * 3 + ["#ee6f1f"]]
    for row, line in enumerate(colours):
        for col, colour in enumerate(line):
            x, y = 66 + col * 32, 100 + row * 36
            out.append(f'<rect x="{x}" y="{y + 2}" width="26" height="28" rx="5" '
                       'fill="#000000" fill-opacity="0.2"/>')
            out.append(f'<rect x="{x}" y="{y}" width="26" height="28" rx="5" fill="{colour}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    for name in SKINS:
        (ASSETS / f"face_{name}.svg").write_text(face_svg(name), encoding="utf-8")
    icons = ASSETS / "icons"
    icons.mkdir(exist_ok=True)
    for name, w, h, draw in ICONS:
        (icons / f"{name}.svg").write_text(icon_svg(w, h, draw(w, h)), encoding="utf-8")
    (ASSETS / "display_back.bmp").write_bytes(bmp(324, 144, (255, 255, 255)))
    (ASSETS / "display_dot.bmp").write_bytes(bmp(4, 6, (0, 0, 0)))
    (ASSETS / "tools" / "app_icon.svg").write_text(app_icon_svg(), encoding="utf-8")


if __name__ == "__main__":
    main()
