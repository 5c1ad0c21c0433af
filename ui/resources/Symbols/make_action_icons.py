#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program icon and the action icons as XPM files.

Run it from anywhere; it writes next to itself. Only the Python standard library is
needed. Each icon is drawn on a 4x supersampled canvas from a few shapes
(polygons, circles, thick lines), then reduced to its size with a small palette,
so edges are smooth but the files stay plain XPM text.
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling factor


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [[None] * self.W for _ in range(self.H)]  # RGB tuple or None

    def _set(self, x, y, c):
        if 0 <= x < self.W and 0 <= y < self.H:
            self.px[y][x] = c

    def polygon(self, pts, c):
        """Fills a polygon given in icon pixel coordinates (even-odd rule)."""
        P = [(x * SS, y * SS) for x, y in pts]
        ys = [p[1] for p in P]
        for y in range(max(0, int(min(ys))), min(self.H, int(math.ceil(max(ys))) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(P)):
                (x1, y1), (x2, y2) = P[i], P[(i + 1) % len(P)]
                if (y1 <= yc < y2) or (y2 <= yc < y1):
                    xs.append(x1 + (yc - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(max(0, int(round(a))), min(self.W, int(round(b)))):
                    self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], c)

    def ellipse(self, cx, cy, rx, ry, c, inner=0.0):
        """Fills an ellipse; with inner > 0 only the ring outside inner*radius."""
        for y in range(self.H):
            for x in range(self.W):
                dx = ((x + 0.5) / SS - cx) / rx
                dy = ((y + 0.5) / SS - cy) / ry
                d = dx * dx + dy * dy
                if d <= 1.0 and d >= inner * inner:
                    self.px[y][x] = c

    def line(self, x1, y1, x2, y2, width, c):
        """A thick line with square ends, as a polygon."""
        dx, dy = x2 - x1, y2 - y1
        n = math.hypot(dx, dy) or 1.0
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(x1 + ox, y1 + oy), (x2 + ox, y2 + oy), (x2 - ox, y2 - oy), (x1 - ox, y1 - oy)], c)

    def arc(self, cx, cy, r, width, start_deg, end_deg, c):
        """A ring segment from start to end angle (degrees, counter-clockwise, 0 = right)."""
        for y in range(self.H):
            for x in range(self.W):
                px, py = (x + 0.5) / SS - cx, cy - (y + 0.5) / SS
                d = math.hypot(px, py)
                if abs(d - r) <= width / 2:
                    a = math.degrees(math.atan2(py, px)) % 360
                    s, e = start_deg % 360, end_deg % 360
                    inside = s <= a <= e if s <= e else (a >= s or a <= e)
                    if inside:
                        self.px[y][x] = c

    def xpm(self, name):
        """Reduces the canvas to icon size: average colour, alpha from coverage."""
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                cols = [self.px[y * SS + j][x * SS + i] for j in range(SS) for i in range(SS)]
                got = [c for c in cols if c is not None]
                if len(got) * 2 < len(cols):
                    row.append(None)
                else:
                    # Quantise to steps of 17 so the palette stays small.
                    row.append(tuple(int(round(sum(c[k] for c in got) / len(got) / 17.0)) * 17 for k in range(3)))
            out.append(row)
        colours = sorted({c for r in out for c in r if c is not None})
        chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&*+-=@"
        cpp = 1 if len(colours) < len(chars) else 2
        keys = {}
        for i, c in enumerate(colours):
            keys[c] = chars[i] if cpp == 1 else chars[i // len(chars)] + chars[i % len(chars)]
        blank = " " * cpp
        lines = ['/* XPM */', 'static const char *%s[] = {' % name,
                 '"%d %d %d %d",' % (self.w, self.h, len(colours) + 1, cpp),
                 '"%s c None",' % blank]
        for c in colours:
            lines.append('"%s c #%02X%02X%02X",' % (keys[c], c[0], c[1], c[2]))
        for i, r in enumerate(out):
            s = "".join(blank if c is None else keys[c] for c in r)
            lines.append('"%s"%s' % (s, "," if i < len(out) - 1 else ""))
        lines.append("};")
        return "\n".join(lines) + "\n"


    def png(self):
        """The canvas reduced to its size as an RGBA PNG (for the desktop icon theme)."""
        rows = []
        for y in range(self.h):
            row = bytearray([0])  # filter type: none
            for x in range(self.w):
                cols = [self.px[y * SS + j][x * SS + i] for j in range(SS) for i in range(SS)]
                got = [c for c in cols if c is not None]
                if not got:
                    row += bytes(4)
                    continue
                avg = [int(round(sum(c[k] for c in got) / len(got))) for k in range(3)]
                row += bytes(avg + [int(round(255 * len(got) / len(cols)))])
            rows.append(bytes(row))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# Palette
INK = (40, 44, 52)
LCD = (190, 210, 170)
LCD_DARK = (30, 40, 30)
BODY = (240, 180, 40)
BODY_DARK = (150, 100, 20)
WHITE = (250, 250, 250)
GREEN = (40, 160, 60)
RED = (200, 40, 40)
BLUE = (40, 90, 190)
GREY = (130, 135, 140)
PAPER = (245, 245, 240)


def meter(c, w, h):
    """A hand-held multimeter: body, LCD window, dial and two sockets."""
    c.rect(w * 0.18, h * 0.04, w * 0.64, h * 0.92, BODY_DARK)
    c.rect(w * 0.22, h * 0.07, w * 0.56, h * 0.86, BODY)
    c.rect(w * 0.28, h * 0.12, w * 0.44, h * 0.24, LCD_DARK)
    c.rect(w * 0.31, h * 0.15, w * 0.38, h * 0.18, LCD)
    # "8.8" on the LCD, drawn as three bars
    c.rect(w * 0.36, h * 0.19, w * 0.10, h * 0.025, LCD_DARK)
    c.rect(w * 0.36, h * 0.235, w * 0.10, h * 0.025, LCD_DARK)
    c.rect(w * 0.52, h * 0.19, w * 0.10, h * 0.025, LCD_DARK)
    c.rect(w * 0.52, h * 0.235, w * 0.10, h * 0.025, LCD_DARK)
    c.ellipse(w * 0.5, h * 0.58, w * 0.17, h * 0.13, INK)
    c.ellipse(w * 0.5, h * 0.58, w * 0.12, h * 0.09, GREY)
    c.line(w * 0.5, h * 0.58, w * 0.6, h * 0.5, w * 0.05, INK)
    c.ellipse(w * 0.36, h * 0.84, w * 0.055, h * 0.045, RED)
    c.ellipse(w * 0.64, h * 0.84, w * 0.055, h * 0.045, INK)


def icon(size=32):
    c = Canvas(size, size)
    meter(c, size, size)
    return c


def arrow(c, x1, y1, x2, y2, col, width=2.4, head=5.0):
    dx, dy = x2 - x1, y2 - y1
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    bx, by = x2 - ux * head, y2 - uy * head
    c.line(x1, y1, bx, by, width, col)
    c.polygon([(x2, y2), (bx - uy * head * 0.7, by + ux * head * 0.7), (bx + uy * head * 0.7, by - ux * head * 0.7)], col)


def document(c):
    c.polygon([(3, 2), (13, 2), (17, 6), (17, 20), (3, 20)], INK)
    c.polygon([(4, 3), (12.5, 3), (16, 6.5), (16, 19), (4, 19)], PAPER)
    for y in (8, 11, 14):
        c.line(6, y, 14, y, 1.0, GREY)


def export_icon():
    c = Canvas(22, 22)
    document(c)
    arrow(c, 9, 16, 20.5, 16, GREEN)
    return c


def import_icon():
    c = Canvas(22, 22)
    document(c)
    arrow(c, 21, 16, 9.5, 16, BLUE)
    return c


def print_icon():
    c = Canvas(22, 22)
    c.rect(6, 2, 10, 8, INK)
    c.rect(7, 3, 8, 7, PAPER)
    c.rect(2, 9, 18, 8, INK)
    c.rect(3, 10, 16, 6, GREY)
    c.rect(5, 14, 12, 6, INK)
    c.rect(6, 15, 10, 5, PAPER)
    c.ellipse(17, 12, 0.9, 0.9, GREEN)
    return c


def gear(c, cx, cy, r_out, r_in, teeth, col, hole_col):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, col)
    c.ellipse(cx, cy, r_in * 0.45, r_in * 0.45, hole_col)


def config_icon():
    c = Canvas(22, 22)
    gear(c, 11, 11, 9.5, 7.0, 8, INK, PAPER)
    return c


def quit_icon():
    c = Canvas(22, 22)
    c.polygon([(3, 2), (13, 2), (13, 20), (3, 20)], INK)
    c.polygon([(4, 3), (12, 3), (12, 19), (4, 19)], BODY)
    c.ellipse(10.3, 11, 0.9, 0.9, INK)
    arrow(c, 9, 11, 21, 11, RED)
    return c


def connect_icon():
    c = Canvas(22, 22)
    # Two plug halves meeting in the middle.
    c.rect(1, 9.5, 5, 3, INK)
    c.rect(5, 6, 5, 10, GREEN)
    c.rect(10, 8, 2.5, 1.5, GREY)
    c.rect(10, 12.5, 2.5, 1.5, GREY)
    c.rect(13, 6, 4, 10, GREEN)
    c.rect(17, 9.5, 5, 3, INK)
    return c


def start_icon():
    c = Canvas(22, 22)
    c.polygon([(5, 3), (19, 11), (5, 19)], GREEN)
    return c


def stop_icon():
    c = Canvas(22, 22)
    c.rect(4, 4, 14, 14, RED)
    return c


def clear_icon():
    c = Canvas(22, 22)
    # A small graph with a broom stroke through it.
    c.line(3, 3, 3, 19, 1.2, INK)
    c.line(3, 19, 20, 19, 1.2, INK)
    pts = [(4, 15), (7, 9), (10, 13), (13, 6), (16, 11), (19, 8)]
    for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
        c.line(x1, y1, x2, y2, 1.4, BLUE)
    c.line(6, 18, 18, 4, 2.6, RED)
    return c


def help_icon():
    c = Canvas(22, 22)
    c.ellipse(11, 11, 9.5, 9.5, BLUE)
    c.arc(11, 8.5, 3.6, 2.2, -60, 200, WHITE)
    c.line(12.6, 11.2, 11, 13.5, 2.2, WHITE)
    c.rect(9.9, 13.2, 2.2, 1.6, WHITE)
    c.ellipse(11, 17, 1.4, 1.4, WHITE)
    return c


def reset_icon():
    c = Canvas(20, 20)
    c.arc(10, 10, 6.5, 2.4, 120, 420, INK)
    c.polygon([(2.5, 3.5), (9, 3.5), (4, 9)], INK)
    return c


ICONS = {
    "icon": icon,
    "export": export_icon,
    "import": import_icon,
    "print": print_icon,
    "config": config_icon,
    "quit": quit_icon,
    "connect_on": connect_icon,
    "start": start_icon,
    "stop": stop_icon,
    "clear": clear_icon,
    "help": help_icon,
    "reset": reset_icon,
}

# Sizes of the program icon in the desktop icon theme.
THEME_SIZES = (16, 22, 32, 48, 64, 128, 256)

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in ICONS.items():
        with open(os.path.join(here, name + ".xpm"), "w") as f:
            f.write(draw().xpm(name.replace("-", "_") + "_xpm"))
    theme = os.path.join(os.path.dirname(here), "..", "data", "icons")
    if "--theme" in sys.argv:
        for size in THEME_SIZES:
            folder = os.path.join(theme, "%dx%d" % (size, size))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "org.ohmix.Ohmix.png"), "wb") as f:
                f.write(icon(size).png())
