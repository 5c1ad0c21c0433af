#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the LCD display's glyph pictures and writes them as two-colour XPM files.

Every picture is black glyph pixels on a transparent ground, in the fixed size that the
display's layout expects. The build uses the committed XPM files; after changing a glyph
here, regenerate them and commit the result:

    python3 ui/resources/Symbols/make_glyphs.py              # writes beside this script
    python3 ui/resources/Symbols/make_glyphs.py OUTDIR       # writes into OUTDIR
    python3 ui/resources/Symbols/make_glyphs.py --preview sheet.png   # also an enlarged contact sheet

Only Python's standard library is used. Three kinds of drawing:
  * seven-segment cells (digits and letters): slanted hexagonal segments with small gaps,
    rasterised from polygons with 4x4 supersampling;
  * the large unit symbols: strokes (lines and elliptic arcs) of an even width, rasterised
    the same way;
  * the small unit symbols, labels and marks: pixel patterns written out below, because at
    eight pixels height every pixel has to be placed by hand to stay legible.
"""

import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


class Bitmap:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.bits = [[False] * width for _ in range(height)]

    def set(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.bits[y][x] = True

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                if other.bits[y][x]:
                    self.set(ox + x, oy + y)

    def count(self):
        return sum(sum(row) for row in self.bits)


def rasterise(width, height, inside, threshold=0.5):
    """Sets each pixel whose supersampled coverage by inside(x, y) reaches the threshold."""
    bmp = Bitmap(width, height)
    n = SUPERSAMPLE
    need = threshold * n * n
    for py in range(height):
        for px in range(width):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    if inside(px + (sx + 0.5) / n, py + (sy + 0.5) / n):
                        hits += 1
            if hits >= need:
                bmp.bits[py][px] = True
    return bmp


# ---------------------------------------------------------------- polygons

def in_convex(poly, x, y):
    sign = 0
    count = len(poly)
    for i in range(count):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % count]
        cross = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)
        if cross != 0:
            s = 1 if cross > 0 else -1
            if sign == 0:
                sign = s
            elif s != sign:
                return False
    return True


def horizontal_segment(x0, x1, yc, t):
    h = t / 2
    return [(x0, yc), (x0 + h, yc - h), (x1 - h, yc - h), (x1, yc), (x1 - h, yc + h), (x0 + h, yc + h)]


def vertical_segment(xc, y0, y1, t):
    h = t / 2
    return [(xc, y0), (xc + h, y0 + h), (xc + h, y1 - h), (xc, y1), (xc - h, y1 - h), (xc - h, y0 + h)]


class SegmentStyle:
    """Geometry of one seven-segment cell: outline box before slanting, segment thickness,
    the gap along each segment's axis at its pointed ends, and the slant (how far the top
    edge lies right of the bottom edge)."""

    def __init__(self, width, height, left, right, top, bottom, thickness, gap, slant):
        self.width, self.height = width, height
        self.left, self.right, self.top, self.bottom = left, right, top, bottom
        self.t, self.gap, self.slant = thickness, gap, slant

    def shear(self, poly):
        span = self.bottom - self.top
        return [(x + self.slant * (self.bottom - y) / span, y) for x, y in poly]

    def segments(self):
        t, g = self.t, self.gap
        xl = self.left + t / 2
        xr = self.right - t / 2
        yt = self.top + t / 2
        yb = self.bottom - t / 2
        ym = (yt + yb) / 2
        raw = {
            "a": horizontal_segment(xl + g, xr - g, yt, t),
            "b": vertical_segment(xr, yt + g, ym - g, t),
            "c": vertical_segment(xr, ym + g, yb - g, t),
            "d": horizontal_segment(xl + g, xr - g, yb, t),
            "e": vertical_segment(xl, ym + g, yb - g, t),
            "f": vertical_segment(xl, yt + g, ym - g, t),
            "g": horizontal_segment(xl + g, xr - g, ym, t),
        }
        return {name: self.shear(poly) for name, poly in raw.items()}

    def cell(self, lit):
        polys = [p for name, p in self.segments().items() if name in lit]
        return rasterise(self.width, self.height, lambda x, y: any(in_convex(p, x, y) for p in polys))


DIGIT_SEGMENTS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]

# The letter cells, in the display's order a b d e h l n o p r s t y. Where a capital reads
# better on a meter (A, E, H for "H 1", L, P, S) the capital form is used.
LETTER_SEGMENTS = [
    "abcefg",  # A
    "cdefg",   # b
    "bcdeg",   # d
    "adefg",   # E
    "bcefg",   # H
    "def",     # L
    "ceg",     # n
    "cdeg",    # o
    "abefg",   # P
    "eg",      # r
    "acdfg",   # S
    "defg",    # t
    "bcdfg",   # y
]

LARGE = SegmentStyle(34, 60, left=1.0, right=28.5, top=1.0, bottom=59.0, thickness=6.0, gap=1.1, slant=5.0)


def strip(style, patterns):
    bmp = Bitmap(style.width * len(patterns), style.height)
    for i, lit in enumerate(patterns):
        bmp.blit(style.cell(lit), i * style.width, 0)
    return bmp


class SmallSegmentStyle:
    """The 12 x 21 cells. At this size polygons rasterise unevenly, so the segments are
    placed on whole pixels: 2 pixels thick, the outer row or column of each segment one
    pixel shorter at both ends (a hint of the bevel), one pixel gap at every joint. The
    cell is then slanted by shifting its upper half, down to segment g, one pixel right."""

    width, height = 12, 21
    left, right = 0, 9          # first column of the left and the right vertical segments
    rows = (0, 9, 19)           # first row of segments a, g and d

    def segment_pixels(self, name):
        px = []
        l, r = self.left, self.right
        ra, rg, rd = self.rows

        def horizontal(y, outer_row):
            for dy in (0, 1):
                trim = 1 if dy == outer_row else 0
                px.extend((x, y + dy) for x in range(l + 2 + trim, r - trim))

        def vertical(x, y0, y1, outer_col):
            for dx in (0, 1):
                trim = 1 if dx == outer_col else 0
                px.extend((x + dx, y) for y in range(y0 + trim, y1 + 1 - trim))

        if name == "a":
            horizontal(ra, 0)
        elif name == "g":
            horizontal(rg, -1)
        elif name == "d":
            horizontal(rd, 1)
        elif name == "f":
            vertical(l, ra + 2, rg - 1, 0)
        elif name == "b":
            vertical(r, ra + 2, rg - 1, 1)
        elif name == "e":
            vertical(l, rg + 2, rd - 1, 0)
        elif name == "c":
            vertical(r, rg + 2, rd - 1, 1)
        return px

    def shift(self, y):
        return 1 if y <= self.rows[1] + 1 else 0

    def cell(self, lit):
        bmp = Bitmap(self.width, self.height)
        for name in lit:
            for x, y in self.segment_pixels(name):
                bmp.set(x + self.shift(y), y)
        return bmp


SMALL = SmallSegmentStyle()


def large_minus():
    # Same bar as segment g of a large digit, drawn without slant, ending just before the
    # first digit cell (the minus sits at the text origin, the first cell 28 pixels right).
    yc = LARGE.height / 2 + 2  # cells are drawn 2 pixels down
    bar = horizontal_segment(2.0, 22.0, yc, LARGE.t)
    return rasterise(22, 63, lambda x, y: in_convex(bar, x, y))


def large_point():
    # A square dot on the digits' baseline, in the gap before the following cell.
    dot = [(1.0, 55.5), (7.0, 55.5), (7.0, 61.5), (1.0, 61.5)]
    return rasterise(11, 64, lambda x, y: in_convex(dot, x, y))


# ---------------------------------------------------------------- pixel patterns

# Large unit lettering, 16 rows: capitals fill rows 0-15, lower-case letters rows 6-15,
# strokes 2 pixels wide. The micro (and pico) prefix is drawn 3 pixels lower than the
# others, so its body ends at row 12 and its descender fills rows 13-15.
LARGE_PATTERNS = {
    "G": ["...######..", ".#########.", ".##.....###", "##.......##", "##.........", "##.........",
          "##.........", "##....#####", "##....#####", "##.......##", "##.......##", "##.......##",
          "##.......##", ".##.....###", ".#########.", "...######.."],
    "M": ["##........##", "###......###", "####....####", "##.##..##.##", "##.##..##.##", "##..####..##",
          "##..####..##", "##...##...##", "##...##...##", "##........##", "##........##", "##........##",
          "##........##", "##........##", "##........##", "##........##"],
    "k": ["##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##...##", "##..##.", "##.##..",
          "####...", "#####..", "##.##..", "##..##.", "##..##.", "##...##", "##...##"],
    "m": ["...........", "...........", "...........", "...........", "...........", "...........",
          "###.###....", "#########..", "##..##..##.", "##..##..##.", "##..##..##.", "##..##..##.", "##..##..##.",
          "##..##..##.", "##..##..##.", "##..##..##."],
    "n": [".......", ".......", ".......", ".......", ".......", ".......", "#####..", "######.",
          "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##"],
    "micro": ["..........", "..........", "..........", "##....##..", "##....##..", "##....##..",
              "##....##..", "##....##..", "##....##..", "##....##..", "##....##..", "###..###..",
              "##.######.", "##........", "##........", "##........"],
    "p": ["..........", "..........", "..........", "#######...", "########..", "##....##..",
          "##....##..", "##....##..", "##....##..", "##....##..", "########..", "#######...",
          "##........", "##........", "##........", "##........"],
    "V": ["##......##", "##......##", "##......##", "##......##", ".##....##.", ".##....##.", ".##....##.",
          ".##....##.", "..##..##..", "..##..##..", "..##..##..", "..##..##..", "...####...", "...####...",
          "...####...", "....##...."],
    "A": ["....##....", "...####...", "...####...", "..##..##..", "..##..##..", "..##..##..", ".##....##.",
          ".##....##.", ".##....##.", ".########.", "##########", "##......##", "##......##", "##......##",
          "##......##", "##......##"],
    "W": ["##........##", "##........##", "##........##", "##........##", "##........##", "##...##...##",
          "##...##...##", "##..####..##", "##..####..##", "##.##..##.##", "##.##..##.##", "####....####",
          "####....####", "###......###", "###......###", "##........##"],
    "F": [".##########.", ".##########.", ".##.........", ".##.........", ".##.........", ".##.........",
          ".##.........", ".########...", ".########...", ".##.........", ".##.........", ".##.........",
          ".##.........", ".##.........", ".##.........", ".##........."],
    "H": [".##......##.", ".##......##.", ".##......##.", ".##......##.", ".##......##.", ".##......##.",
          ".##......##.", ".##########.", ".##########.", ".##......##.", ".##......##.", ".##......##.",
          ".##......##.", ".##......##.", ".##......##.", ".##......##."],
    "Ohm": ["...######...", "..########..", ".##......##.", "##........##", "##........##", "##........##",
            "##........##", "##........##", "##........##", ".##......##.", ".##......##.", "..##....##..",
            "..##....##..", "..##....##..", "####....####", "####....####"],
    "Hz": ["##......##........", "##......##........", "##......##........", "##......##........",
           "##......##........", "##......##........", "##......##.#######", "##########.#######",
           "##########.....##.", "##......##.....##.", "##......##....##..", "##......##...##...",
           "##......##..##....", "##......##..##....", "##......##.#######", "##......##.#######"],
    "percent": ["..####......##....", ".##..##.....##....", ".##..##....##.....", ".##..##....##.....",
                "..####....##......", ".........##.......", ".........##.......", "........##........",
                "........##........", ".......##.........", ".......##.........", "......##....####..",
                ".....##....##..##.", ".....##....##..##.", "....##.....##..##.", "....##......####.."],
    "DBM": ["..##.###.......", "..##.##.#......", "..##.##.#......", "..##.##.#......", "..##.##.#......",
            "..##.##.#......", "..##.##.#......", ".###.###..####.", "#.##.##.#.#.#.#", "#.##.##.#.#.#.#",
            "#.##.##.#.#.#.#", "#.##.##.#.#.#.#", "#.##.##.#.#.#.#", "#.##.##.#.#.#.#", "#.##.##.#.#.#.#",
            ".###.###..#.#.#"],
}

def pattern(rows):
    width = len(rows[0])
    bmp = Bitmap(width, len(rows))
    for y, row in enumerate(rows):
        assert len(row) == width, rows
        for x, ch in enumerate(row):
            if ch == "#":
                bmp.bits[y][x] = True
    return bmp


SMALL_PATTERNS = {
    # prefixes, 8 rows
    "G_small": [".###.", "#...#", "#....", "#....", "#..##", "#...#", "#...#", ".###."],
    "M_small": ["#.....#", "##...##", "#.#.#.#", "#..#..#", "#.....#", "#.....#", "#.....#", "#.....#"],
    "k_small": ["#....", "#....", "#...#", "#..#.", "###..", "#..#.", "#...#", "#...#"],
    "m_small": [".......", ".......", ".......", "###.##.", "#..#..#", "#..#..#", "#..#..#", "#..#..#"],
    "n_small": [".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    # micro and pico are drawn 3 rows lower: their body is rows 0-4, the descender rows 5-7
    "micro_small": ["#..#.", "#..#.", "#..#.", "#..#.", "####.", "#....", "#....", "#...."],
    "p_small": ["####.", "#...#", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    # units, 8 rows
    "Ohm_small": [".####.", "#....#", "#....#", "#....#", "#....#", ".#..#.", ".#..#.", "##..##"],
    "deg_small": [".#...###..", "#.#.#...#.", ".#..#.....", "....#.....", "....#.....", "....#.....", "....#...#.",
                  ".....###.."],
    "Hz_small": ["#...#.....", "#...#.....", "#...#.....", "#####.####", "#...#...#.", "#...#..#..", "#...#.#...",
                 "#...#.####"],
    "F_small": ["#####", "#....", "#....", "####.", "#....", "#....", "#....", "#...."],
    "H_small": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#"],
    "W_small": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", "##.##", "#...#"],
    # dBm in nine columns: d and B share their stem, and B's lower bow is the first stem of m
    "DBM_small": ["..##.....", "..#.#....", "..#.#....", ".###.....", "#.#.#####", "#.#.#.#.#", "#.#.#.#.#",
                  ".###..#.#"],
    "A_small": ["..##..", ".#..#.", "#....#", "#....#", "######", "#....#", "#....#", "#....#"],
    "V_small": ["#....#", "#....#", "#....#", "#....#", ".#..#.", ".#..#.", "..##..", "..##.."],
    "VA_small": ["#...#...##..", "#...#..#..#.", "#...#.#....#", "#...#.#....#", ".#.#..######", ".#.#..#....#",
                 "..#...#....#", "..#...#....#"],
    # cos phi in thirteen columns: a square c, o, s and a phi whose stem stands out of its ring
    "cosphi_small": ["...........#.", "...........#.", "..........###", "##.#...##.#.#", "#.#.#.#...#.#",
                     "#.#.#..#..###", "#.#.#...#..#.", "##.#..##...#."],
    "percent_small": [".##.....#.", "#..#...#..", ".##...#...", ".....#....", "....#.....", "...#...##.",
                      "..#...#..#", ".#.....##."],
    # the min/max labels, 8 rows
    "min_str": ["#.....#.#.#...#", "##...##.#.##..#", "#.#.#.#.#.##..#", "#..#..#.#.#.#.#", "#.....#.#.#.#.#",
                "#.....#.#.#..##", "#.....#.#.#..##", "#.....#.#.#...#"],
    "max_str": ["#.....#...#...#...#", "##...##..#.#..#...#", "#.#.#.#.#...#..#.#.", "#..#..#.#...#...#..",
                "#.....#.#####...#..", "#.....#.#...#..#.#.", "#.....#.#...#.#...#", "#.....#.#...#.#...#"],
}

# Capitals of the annunciator labels beside the mode mark (HOLD, REL, BAT): 5 x 8 with a
# single-pixel stroke like the min/max labels, one blank column between two letters.
LABEL_LETTERS = {
    "A": [".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "#...#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#....", "#####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
}

ANNUNCIATOR_LABELS = [("hold_str", "HOLD"), ("rel_str", "REL"), ("bat_str", "BAT")]


def annunciator_label(text):
    bmp = Bitmap(len(text) * 6 - 1, 8)
    for i, letter in enumerate(text):
        bmp.blit(pattern(LABEL_LETTERS[letter]), i * 6, 0)
    return bmp


# The marks, 18 x 14 for AC and DC (letters 12 rows high) and 17 x 14 for the diode.
MARK_A = ["...##...", "..####..", ".##..##.", ".##..##.", "##....##", "##....##", "########", "########",
          "##....##", "##....##", "##....##", "##....##"]
MARK_C = ["..#####.", ".#######", "##....##", "##......", "##......", "##......", "##......", "##......",
          "##......", "##....##", ".#######", "..#####."]
MARK_D = ["######..", "#######.", "##...###", "##....##", "##....##", "##....##", "##....##", "##....##",
          "##....##", "##...###", "#######.", "######.."]


def diode_mark():
    # A lead, a triangle pointing right, the bar at its tip, the other lead.
    bmp = Bitmap(17, 14)
    for x in list(range(0, 3)) + list(range(13, 17)):
        bmp.set(x, 6)
        bmp.set(x, 7)
    for i in range(8):
        k = round(i * 5 / 7)
        for y in range(1 + k, 13 - k):
            bmp.set(3 + i, y)
    for x in (11, 12):
        for y in range(1, 13):
            bmp.set(x, y)
    return bmp


# Bar scale label digits, 4 x 7.
BAR_DIGITS = {
    "0": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "1": ["..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"],
    "2": [".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"],
    "3": ["###.", "...#", "...#", ".##.", "...#", "...#", "###."],
    "4": ["..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."],
    "5": ["####", "#...", "###.", "...#", "...#", "#..#", ".##."],
    "6": [".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."],
}

BAR_LABELS = [("null_bar", "0"), ("ten_bar", "10"), ("twenty_bar", "20"), ("thirty_bar", "30"),
              ("fourty_bar", "40"), ("fifty_bar", "50"), ("sixty_bar", "60")]


def bar_label(text):
    # Centred on column 4, where the label's tick lies (labels are drawn 4 pixels left of it).
    bmp = Bitmap(9, 7)
    if len(text) == 1:
        bmp.blit(pattern(BAR_DIGITS[text]), 2, 0)
    else:
        bmp.blit(pattern(BAR_DIGITS[text[0]]), 0, 0)
        bmp.blit(pattern(BAR_DIGITS[text[1]]), 5, 0)
    return bmp


def small_point():
    bmp = Bitmap(4, 21)
    for y in range(18, 21):
        for x in range(0, 3):
            bmp.set(x, y)
    return bmp


def small_minus():
    bmp = Bitmap(8, 3)
    for y in range(3):
        for x in range(8):
            bmp.set(x, y)
    return bmp


# ---------------------------------------------------------------- output

# (file name, picture, name of the XPM array). The micro prefix is stored as micro.xpm and
# micro_small.xpm, the letter cells as letters.xpm and letters_small.xpm; the resource
# collection gives them the names the display loads (with the micro sign, "specialchars").
def compose(width, height, parts):
    bmp = Bitmap(width, height)
    for rows, x, y in parts:
        bmp.blit(pattern(rows), x, y)
    return bmp


DEGREE_RING = [".###.", "##.##", "#...#", "##.##", ".###."]
LARGE_C = ["...######.", ".#########", ".##.....##", "##......##", "##........", "##........", "##........",
           "##........", "##........", "##........", "##........", "##........", "##......##", ".##.....##",
           ".#########", "...######."]


LOWER_C = [".###", "##..", "##..", "##..", "##..", "##..", "##..", "##..", ".###"]
LOWER_O = [".###.", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."]
LOWER_S = [".###", "##..", "##..", "##..", ".##.", "..##", "..##", "..##", "###."]
PHI = ["..#..", "..#..", "..#..", "..#..", ".###.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".###.",
       "..#..", "..#..", "..#.."]


def all_glyphs():
    out = []
    out.append(("numbers.xpm", strip(LARGE, DIGIT_SEGMENTS)))
    out.append(("letters.xpm", strip(LARGE, LETTER_SEGMENTS)))
    out.append(("decimal.xpm", large_point()))
    out.append(("minus.xpm", large_minus()))
    out.append(("numbers_small.xpm", strip(SMALL, DIGIT_SEGMENTS)))
    out.append(("letters_small.xpm", strip(SMALL, LETTER_SEGMENTS)))
    out.append(("decimal_small.xpm", small_point()))
    out.append(("minus_small.xpm", small_minus()))
    for name, rows in LARGE_PATTERNS.items():
        out.append((name + ".xpm", pattern(rows)))
    out.append(("cosphi.xpm", compose(21, 16, [(LOWER_C, 0, 7), (LOWER_O, 5, 7), (LOWER_S, 11, 7), (PHI, 16, 2)])))
    out.append(("VA.xpm", compose(20, 16, [(LARGE_PATTERNS["V"], 0, 0), (LARGE_PATTERNS["A"], 10, 0)])))
    out.append(("deg.xpm", compose(18, 16, [(DEGREE_RING, 0, 0), (LARGE_C, 8, 0)])))
    for name, rows in SMALL_PATTERNS.items():
        out.append((name + ".xpm", pattern(rows)))
    out.append(("diode.xpm", diode_mark()))
    out.append(("ac.xpm", compose(18, 14, [(MARK_A, 0, 1), (MARK_C, 10, 1)])))
    out.append(("dc.xpm", compose(18, 14, [(MARK_D, 0, 1), (MARK_C, 10, 1)])))
    for name, text in BAR_LABELS:
        out.append((name + ".xpm", bar_label(text)))
    for name, text in ANNUNCIATOR_LABELS:
        out.append((name + ".xpm", annunciator_label(text)))
    return out


# The display's layout offsets depend on these sizes; the generator refuses to write a
# picture of any other size.
SIZES = {
    "numbers": (340, 60), "letters": (442, 60), "decimal": (11, 64), "minus": (22, 63),
    "numbers_small": (120, 21), "letters_small": (156, 21), "decimal_small": (4, 21), "minus_small": (8, 3),
    "G": (11, 16), "M": (12, 16), "k": (7, 16), "m": (11, 16), "n": (7, 16), "micro": (10, 16), "p": (10, 16),
    "Ohm": (12, 16), "deg": (18, 16), "Hz": (18, 16), "F": (12, 16), "H": (12, 16), "W": (12, 16),
    "DBM": (15, 16), "A": (10, 16), "V": (10, 16), "VA": (20, 16), "cosphi": (21, 16), "percent": (18, 16),
    "G_small": (5, 8), "M_small": (7, 8), "k_small": (5, 8), "m_small": (7, 8), "n_small": (5, 8),
    "micro_small": (5, 8), "p_small": (5, 8),
    "Ohm_small": (6, 8), "deg_small": (10, 8), "Hz_small": (10, 8), "F_small": (5, 8), "H_small": (5, 8),
    "W_small": (5, 8), "DBM_small": (9, 8), "A_small": (6, 8), "V_small": (6, 8), "VA_small": (12, 8),
    "cosphi_small": (13, 8), "percent_small": (10, 8),
    "min_str": (15, 8), "max_str": (19, 8), "hold_str": (23, 8), "rel_str": (17, 8), "bat_str": (17, 8),
    "diode": (17, 14), "ac": (18, 14), "dc": (18, 14),
    "null_bar": (9, 7), "ten_bar": (9, 7), "twenty_bar": (9, 7), "thirty_bar": (9, 7), "fourty_bar": (9, 7),
    "fifty_bar": (9, 7), "sixty_bar": (9, 7),
}


def check_sizes(glyphs):
    names = {file_name[:-4]: bmp for file_name, bmp in glyphs}
    assert set(names) == set(SIZES), sorted(set(names) ^ set(SIZES))
    for name, bmp in names.items():
        assert (bmp.width, bmp.height) == SIZES[name], (name, bmp.width, bmp.height)
        assert bmp.count() > 0, name


def xpm_text(array_name, bmp):
    lines = ["/* XPM */", "static const char *const %s[] = {" % array_name,
             '"%d %d 2 1",' % (bmp.width, bmp.height), '". c None",', '"# c #000000",']
    rows = ['"%s"' % "".join("#" if b else "." for b in row) for row in bmp.bits]
    lines.append(",\n".join(rows))
    lines.append("};")
    return "\n".join(lines) + "\n"


def write_png(path, bmp, scale, ink=(0, 0, 0), paper=(255, 255, 255)):
    raw = bytearray()
    for row in bmp.bits:
        line = bytearray([0])
        for b in row:
            line += bytes(ink if b else paper) * scale
        raw += line * scale
    width, height = bmp.width * scale, bmp.height * scale

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def contact_sheet(glyphs):
    pad = 3
    width = max(b.width for _, b in glyphs) + 2 * pad
    rows, x, y, line_h = [], pad, pad, 0
    placed = []
    for _, bmp in glyphs:
        if x + bmp.width + pad > max(width, 360):
            x, y = pad, y + line_h + pad
            line_h = 0
        placed.append((bmp, x, y))
        x += bmp.width + pad
        line_h = max(line_h, bmp.height)
    sheet = Bitmap(max(width, 360), y + line_h + pad)
    for bmp, px, py in placed:
        sheet.blit(bmp, px, py)
    return sheet


def main(argv):
    outdir = os.path.dirname(os.path.abspath(__file__))
    preview = None
    args = list(argv[1:])
    while args:
        a = args.pop(0)
        if a == "--preview" and args:
            preview = args.pop(0)
        else:
            outdir = a
    os.makedirs(outdir, exist_ok=True)
    glyphs = all_glyphs()
    check_sizes(glyphs)
    for file_name, bmp in glyphs:
        array = file_name[:-4].replace("-", "_") + "_xpm"
        with open(os.path.join(outdir, file_name), "w", encoding="ascii", newline="\n") as f:
            f.write(xpm_text(array, bmp))
    if preview:
        write_png(preview, contact_sheet(glyphs), 4)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
