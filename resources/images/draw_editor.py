#!/usr/bin/python3
"""Draws the audio editor's images as PNG files: the transport and zoom
symbols (light glyphs on a clear ground; the buttons' own border image lies
behind them), the green button of a kick that moves a selection edge, and the
video mark of a recording with a companion video.

Run it in this folder after changing a colour or a shape.
"""
import math

from draw_images import button, render, seg_dist, write_png

GLYPH = (235, 235, 235)
SIZE = 32


def inside_triangle(x, y, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((x, y), a, b), side((x, y), b, c), side((x, y), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def glyph(parts):
    """parts: ("tri", a, b, c), ("box", x0, y0, x1, y1), ("line", ax, ay, bx, by, width),
    ("ring", cx, cy, r, width)."""
    def shade(x, y):
        for p in parts:
            kind = p[0]
            if kind == "tri" and inside_triangle(x, y, p[1], p[2], p[3]):
                return (*GLYPH, 1.0)
            if kind == "box" and p[1] <= x <= p[3] and p[2] <= y <= p[4]:
                return (*GLYPH, 1.0)
            if kind == "line" and seg_dist(x, y, *p[1:5]) <= p[5] / 2:
                return (*GLYPH, 1.0)
            if kind == "ring" and abs(math.hypot(x - p[1], y - p[2]) - p[3]) <= p[4] / 2:
                return (*GLYPH, 1.0)
        return None
    return render(SIZE, SIZE, shade)


def right(x0, x1, y0=8, y1=24):
    return ("tri", (x0, y0), (x1, (y0 + y1) / 2), (x0, y1))


def left(x0, x1, y0=8, y1=24):
    return ("tri", (x1, y0), (x0, (y0 + y1) / 2), (x1, y1))


def bracket(open_left):
    """A selection edge: a bracket with a short arrow towards it."""
    if open_left:
        return [("box", 8, 7, 10.5, 25), ("box", 8, 7, 14, 9.5), ("box", 8, 22.5, 14, 25),
                ("line", 15, 16, 25, 16, 2.5), left(14, 20, 12, 20)]
    return [("box", 21.5, 7, 24, 25), ("box", 18, 7, 24, 9.5), ("box", 18, 22.5, 24, 25),
            ("line", 7, 16, 17, 16, 2.5), right(12, 18, 12, 20)]


def magnifier(plus):
    parts = [("ring", 13, 13, 8, 2.5), ("line", 19, 19, 27, 27, 3.5), ("line", 9, 13, 17, 13, 2.5)]
    if plus:
        parts.append(("line", 13, 9, 13, 17, 2.5))
    return glyph(parts)


def film(w=48):
    """A film frame with sprocket holes: a recording with a companion video."""
    def shade(x, y):
        if not (6 <= x <= 42 and 10 <= y <= 38):
            return None
        holes = (6 <= y <= 42) and (x < 12 or x > 36)
        if holes and (int(y - 12) % 6) < 3 and 12 <= y <= 36 and (8 <= x <= 10 or 38 <= x <= 40):
            return None
        if 14 <= x <= 34 and 14 <= y <= 34:
            return (70, 130, 200, 1.0)
        return (40, 40, 44, 1.0)
    return render(w, w, shade)


if __name__ == "__main__":
    write_png("editrew.png", SIZE, SIZE, glyph([left(4, 16), left(16, 28)]))
    write_png("editffwd.png", SIZE, SIZE, glyph([right(4, 16), right(16, 28)]))
    write_png("editplay.png", SIZE, SIZE, glyph([right(9, 25)]))
    write_png("editstop.png", SIZE, SIZE, glyph([("box", 9, 9, 23, 23)]))
    write_png("editnext.png", SIZE, SIZE, glyph([right(7, 21), ("box", 21, 8, 24.5, 24)]))
    write_png("editprevious.png", SIZE, SIZE, glyph([("box", 7.5, 8, 11, 24), left(11, 25)]))
    write_png("editkickfwd.png", SIZE, SIZE, glyph([("line", 8, 16, 16, 16, 2.5), right(16, 24, 11, 21)]))
    write_png("editkickback.png", SIZE, SIZE, glyph([left(8, 16, 11, 21), ("line", 16, 16, 24, 16, 2.5)]))
    write_png("editsetstart.png", SIZE, SIZE, glyph(bracket(True)))
    write_png("editsetend.png", SIZE, SIZE, glyph(bracket(False)))
    write_png("editzoomin.png", SIZE, SIZE, magnifier(True))
    write_png("editzoomout.png", SIZE, SIZE, magnifier(False))
    write_png("pushbuttongreen.png", 64, 32, button((70, 170, 80), (30, 100, 40), (110, 200, 120)))
    write_png("mimevideo.png", 48, 48, film())
