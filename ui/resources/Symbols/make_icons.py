#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the seven preference page icons as two-colour XPM files (ink on transparent).

Each icon is a 32 x 32 picture described by a few shapes (strokes, rings, boxes); a pixel
is inked when its centre lies on a shape. Run from anywhere:
    python3 ui/resources/Symbols/make_icons.py
The build uses the committed XPM files; rerun this only after changing a drawing.
"""

import math
import os

SIZE = 32
INK = "#1C2E4A"  # dark slate blue, readable on light and mid-grey list backgrounds


class Canvas:
    def __init__(self):
        self.px = [[False] * SIZE for _ in range(SIZE)]

    def _paint(self, inside):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = True

    def clear_box(self, x0, y0, x1, y1):
        """Erases the pixels x0..x1, y0..y1 (inclusive)."""
        for y in range(max(0, y0), min(SIZE - 1, y1) + 1):
            for x in range(max(0, x0), min(SIZE - 1, x1) + 1):
                self.px[y][x] = False

    def box(self, x0, y0, x1, y1):
        """Fills the pixels x0..x1, y0..y1 (inclusive)."""
        for y in range(max(0, y0), min(SIZE - 1, y1) + 1):
            for x in range(max(0, x0), min(SIZE - 1, x1) + 1):
                self.px[y][x] = True

    def frame(self, x0, y0, x1, y1, width=1):
        """An outline box of the given line width, inside x0..x1, y0..y1."""
        self.box(x0, y0, x1, y0 + width - 1)
        self.box(x0, y1 - width + 1, x1, y1)
        self.box(x0, y0, x0 + width - 1, y1)
        self.box(x1 - width + 1, y0, x1, y1)

    def stroke(self, points, width=2.0):
        """A polyline through pixel-centre coordinates with round joints."""
        half = width / 2.0
        segs = list(zip(points, points[1:])) or [(points[0], points[0])]

        def inside(px, py):
            for (ax, ay), (bx, by) in segs:
                ax, ay, bx, by = ax + 0.5, ay + 0.5, bx + 0.5, by + 0.5
                dx, dy = bx - ax, by - ay
                length2 = dx * dx + dy * dy
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
                if math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= half:
                    return True
            return False

        self._paint(inside)

    def ring(self, cx, cy, r, width=2.0, start=0.0, end=360.0):
        """A circular arc around the pixel centre (cx, cy); angles in degrees,
        counted clockwise on screen from the positive x axis."""
        cx, cy = cx + 0.5, cy + 0.5

        def inside(px, py):
            d = math.hypot(px - cx, py - cy)
            if abs(d - r) > width / 2.0:
                return False
            a = math.degrees(math.atan2(py - cy, px - cx)) % 360.0
            return start <= a <= end if start <= end else (a >= start or a <= end)

        self._paint(inside)

    def disc(self, cx, cy, r):
        cx, cy = cx + 0.5, cy + 0.5
        self._paint(lambda px, py: math.hypot(px - cx, py - cy) <= r)

    def triangle(self, a, b, c):
        pts = [(x + 0.5, y + 0.5) for x, y in (a, b, c)]

        def side(p, q, r):
            return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

        def inside(px, py):
            p = (px, py)
            d1, d2, d3 = side(p, pts[0], pts[1]), side(p, pts[1], pts[2]), side(p, pts[2], pts[0])
            has_neg = d1 < 0 or d2 < 0 or d3 < 0
            has_pos = d1 > 0 or d2 > 0 or d3 > 0
            return not (has_neg and has_pos)

        self._paint(inside)


def recorder():
    """Strip-chart recorder: paper frame, a trace and the pen arm writing it."""
    c = Canvas()
    c.frame(1, 3, 30, 28, 2)
    c.box(5, 24, 21, 24)  # time axis
    c.stroke([(5, 19), (8, 19), (11, 11), (14, 21), (17, 9), (20, 14)], 1.6)
    c.box(26, 6, 26, 25)  # pen carriage rail
    c.stroke([(26, 14), (22, 14)], 1.6)  # pen arm
    c.disc(21, 14, 1.8)  # pen tip on the trace
    return c


def scale():
    """Vertical scale: a ruler with long and short ticks and a double arrow."""
    c = Canvas()
    c.box(8, 2, 9, 29)  # ruler spine
    for y in (2, 9, 15, 22, 28):
        c.box(10, y, 16, y + 1)  # long ticks
    for y in (5, 12, 19, 25):
        c.box(10, y, 13, y)  # short ticks
    c.stroke([(24, 7), (24, 24)], 2.0)
    c.triangle((24, 1), (19, 8), (29, 8))
    c.triangle((24, 30), (19, 23), (29, 23))
    return c


def dmm():
    """Handheld multimeter: case, display window, rotary switch and two jacks."""
    c = Canvas()
    c.frame(5, 1, 26, 30, 2)
    c.frame(9, 5, 22, 12, 1)  # display window
    # "8" like segment blocks in the display
    for x0 in (11, 17):
        c.frame(x0, 7, x0 + 3, 10, 1)
    c.ring(15.5, 18.5, 4.2, 1.8)  # rotary switch
    c.stroke([(15.5, 18.5), (13, 15.5)], 1.8)  # switch pointer
    c.disc(11, 25.5, 1.6)  # COM jack
    c.disc(20, 25.5, 1.6)  # V/ohm jack
    return c


def gui():
    """Application window: title bar, toolbar buttons and the numeric display."""
    c = Canvas()
    c.frame(1, 3, 30, 28, 2)
    c.box(1, 3, 30, 8)  # title bar
    c.clear_box(25, 5, 27, 6)  # close button in the title bar
    for x0 in (5, 11, 17):
        c.frame(x0, 11, x0 + 4, 15, 1)  # toolbar buttons
    c.frame(5, 18, 26, 25, 1)  # display
    c.box(8, 20, 18, 21)  # value digits
    c.box(8, 23, 23, 23)  # bar graph
    return c


def graph():
    """Graph: axes and a data curve with point markers."""
    c = Canvas()
    c.box(3, 1, 4, 28)  # y axis
    c.box(3, 27, 30, 28)  # x axis
    pts = [(8, 22), (13, 12), (18, 17), (23, 6), (28, 10)]
    c.stroke(pts, 1.5)
    for x, y in pts:
        c.box(x - 1, y - 1, x + 1, y + 1)  # square data points
    return c


def integration():
    """Integral sign beside a hatched area under a curve."""
    c = Canvas()
    # the integral sign: top hook, slanted stem, bottom hook
    c.ring(15, 6, 3.2, 2.0, 180.0, 340.0)
    c.stroke([(11.8, 6), (10, 25)], 2.2)
    c.ring(6.8, 25, 3.2, 2.0, 0.0, 160.0)
    # the area under a curve
    curve = [(17, 20), (20, 15), (23, 13), (26, 14), (29, 11)]
    c.stroke(curve, 1.5)
    c.box(17, 27, 30, 28)  # base line
    for x, top in ((19, 17), (22, 14), (25, 14), (28, 13)):
        c.box(x, top + 2, x, 26)  # hatching
    return c


def execute():
    """Terminal window with a command prompt: an external command is run."""
    c = Canvas()
    c.frame(1, 3, 30, 28, 2)
    c.box(1, 3, 30, 7)  # title bar
    c.stroke([(6, 12), (11, 16), (6, 20)], 2.2)  # prompt ">"
    c.box(14, 19, 22, 20)  # cursor "_"
    return c


ICONS = [
    ("recorder", recorder),
    ("scale", scale),
    ("dmm", dmm),
    ("gui", gui),
    ("graph", graph),
    ("integration", integration),
    ("execute", execute),
]


def xpm_text(name, canvas):
    lines = ["/* XPM */",
             "static const char *const %s_xpm[] = {" % name,
             '"%d %d 2 1",' % (SIZE, SIZE),
             '"  c None",',
             '"# c %s",' % INK]
    rows = ['"%s"' % "".join("#" if p else " " for p in row) for row in canvas.px]
    lines.append(",\n".join(rows))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in ICONS:
        path = os.path.join(here, name + ".xpm")
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(xpm_text(name, draw()))
        print("wrote", path)


if __name__ == "__main__":
    main()
