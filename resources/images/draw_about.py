#!/usr/bin/python3
"""Draws the about box's pictures: its full-window background (about.png,
600 x 600) and the maker's logo (logokpq.png, 126 x 57).

Run it in this folder after changing a colour or a shape; the PNG files are
kept beside it. Uses the helpers of draw_images.py.
"""
import math

from draw_images import inside_rounded, mix, render, write_png


def background(w=600, h=600):
    """Deep slate, lighter at the top, with a thin red rule under the title
    and a faint sound wave across the lower half. The background has no
    small shapes, so one sample per pixel is enough."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = y / h
            col = mix((58, 66, 80), (18, 22, 30), t)
            # The rule under the version line.
            if 110 <= y <= 112 and 248 <= x <= 560:
                col = (214, 40, 34)
            # The wave: a soft line whose height falls off to the sides.
            env = math.exp(-((x - 300) / 210.0) ** 2)
            wave = 360 + 60 * env * math.sin(x / 19.0) * math.cos(x / 53.0)
            d = abs(y - wave)
            if d < 2.5:
                col = mix(col, (120, 132, 150), 0.55 * (1 - d / 2.5))
            row.append(tuple(int(round(v)) for v in col) + (255,))
        rows.append(row)
    return rows


def maker_logo(w=126, h=57):
    """A white rounded frame holding three rising bars and a dot: the maker's mark."""
    bars = [(22, 34), (40, 22), (58, 12)]

    def shade(x, y):
        if not inside_rounded(x, y, w, h, 10.0):
            return None
        if not inside_rounded(x, y, w, h, 8.5, 2.0):
            return (255, 255, 255, 1.0)
        for bx, top in bars:
            if bx <= x <= bx + 11 and top <= y <= 45:
                return (255, 255, 255, 1.0)
        if math.hypot(x - 96, y - 28) < 11:
            return (214, 40, 34, 1.0)
        return (255, 255, 255, 0.08)
    return render(w, h, shade)


if __name__ == "__main__":
    write_png("about.png", 600, 600, background())
    write_png("logokpq.png", 126, 57, maker_logo())
