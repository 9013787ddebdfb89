#!/usr/bin/python3
"""Draws the story upload's file-type icons (a page with a coloured band) as
PNG files beside this script; uses the drawing helpers of draw_images.py."""
from draw_images import render, write_png

SIZE = 24
KINDS = {
    "mime_audio": (40, 120, 200),
    "mime_video": (200, 80, 40),
    "mime_image": (60, 160, 70),
    "mime_text": (110, 110, 110),
    "mime_generic": (170, 150, 90),
}


def page(colour):
    def shade(x, y):
        if not (4 <= x <= 20 and 2 <= y <= 22):
            return None
        if x > 15 and y < 2 + (x - 15):  # folded corner
            return None
        if 13 <= y <= 19 and 6 <= x <= 18:
            return (*colour, 1.0)
        edge = x < 5 or x > 19 or y < 3 or y > 21
        return (90, 90, 90, 1.0) if edge else (250, 250, 245, 1.0)
    return shade


for name, colour in KINDS.items():
    write_png(name + ".png", SIZE, SIZE, render(SIZE, SIZE, page(colour)))
