#!/usr/bin/python3
"""Draws the program's button, LED, icon and live panel images as PNG files.

Run it in this folder after changing a colour or a shape; the PNG files it
writes are kept in the repository beside it. Plain Python (zlib and struct),
anti-aliased by 4 x 4 supersampling.
"""
import math
import struct
import zlib

SS = 4  # supersamples per pixel side


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) floats for a point in pixel units, or None."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    c = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c:
                        r, g, b, a = c
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if acc[3] > 0:
                col = (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3])
            else:
                col = (0, 0, 0)
            row.append(tuple(int(round(max(0, min(255, v)))) for v in (*col, a * 255)))
        rows.append(row)
    return rows


def inside_rounded(x, y, w, h, radius, inset=0.0):
    x0, y0, x1, y1 = inset, inset, w - inset, h - inset
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def button(top, bottom, rim, w=64, h=32, radius=6.0):
    def shade(x, y):
        if not inside_rounded(x, y, w, h, radius):
            return None
        if not inside_rounded(x, y, w, h, radius - 1.2, 1.2):
            return (*rim, 1.0)
        t = y / h
        col = mix(top, bottom, t)
        # A soft sheen on the upper half.
        if t < 0.45:
            col = mix(col, (255, 255, 255), 0.12 * (1 - t / 0.45))
        return (*col, 1.0)
    return render(w, h, shade)


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - (ax + t * vx), py - (ay + t * vy))


def icon(size):
    """A red disc with a white "Z" and two sound arcs: the live-codec mark."""
    c = size / 2
    s = size / 64.0
    z = [(20, 20, 42, 20), (42, 20, 20, 44), (20, 44, 42, 44)]

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > c - 0.5 * s:
            return None
        col = mix((226, 40, 34), (140, 16, 16), (y / size))
        if d > c - 2.5 * s:
            col = mix(col, (90, 8, 8), 0.6)
        u, v = x / s, y / s
        if min(seg_dist(u, v, *seg) for seg in z) < 3.2:
            return (255, 255, 255, 1.0)
        # Two arcs right of the Z, like sound leaving it.
        for r in (9.0, 15.0):
            dd = math.hypot(u - 38, v - 32)
            ang = math.degrees(math.atan2(v - 32, u - 38))
            if abs(dd - r) < 1.6 and -50 < ang < 50 and u > 44:
                return (255, 255, 255, 0.9)
        return (*col, 1.0)
    return render(size, size, shade)


def book(cover, w=48):
    """A closed book with a darker spine and light pages at the edge."""
    def shade(x, y):
        if not (10 <= x <= 40 and 6 <= y <= 42):
            return None
        if x > 36:
            return (235, 235, 225, 1.0)
        if x < 16:
            return (*mix(cover, (0, 0, 0), 0.35), 1.0)
        if 20 <= x <= 32 and 14 <= y <= 18:
            return (240, 240, 240, 1.0)
        return (*cover, 1.0)
    return render(w, w, shade)


def chain(w=48):
    """Two linked rings: a web link."""
    def shade(x, y):
        for cx, cy in ((18, 26), (30, 22)):
            if abs(math.hypot(x - cx, y - cy) - 8) < 2.2:
                return (60, 130, 210, 1.0)
        return None
    return render(w, w, shade)


def padlock(w=48):
    """A padlock: a PIN protects the station."""
    def shade(x, y):
        if 12 <= x <= 36 and 22 <= y <= 42:
            if math.hypot(x - 24, y - 30) < 3 or (23 <= x <= 25 and 30 <= y <= 36):
                return (40, 40, 40, 1.0)
            return (220, 170, 40, 1.0)
        if y < 24 and abs(math.hypot(x - 24, y - 22) - 9) < 2.2 and y <= 22 or (y < 24 and y > 21 and (abs(x - 15) < 2.2 or abs(x - 33) < 2.2)):
            return (150, 150, 160, 1.0)
        return None
    return render(w, w, shade)


def trash(w=48):
    """A waste bin with its lid."""
    def shade(x, y):
        if 10 <= x <= 38 and 9 <= y <= 13:
            return (200, 200, 205, 1.0)
        if 20 <= x <= 28 and 5 <= y <= 9:
            return (200, 200, 205, 1.0)
        if 13 <= y <= 43:
            half = 12 - (y - 13) * 0.1
            if abs(x - 24) <= half:
                if any(abs(x - sx) < 1.2 for sx in (18, 24, 30)) and 17 <= y <= 39:
                    return (120, 120, 125, 1.0)
                return (200, 200, 205, 1.0)
        return None
    return render(w, w, shade)


def magnifier(w=48):
    """A magnifying glass: clear the filter and search."""
    def shade(x, y):
        if abs(math.hypot(x - 20, y - 20) - 11) < 2.5:
            return (210, 210, 215, 1.0)
        if seg_dist(x, y, 28, 28, 40, 40) < 3.5:
            return (210, 210, 215, 1.0)
        return None
    return render(w, w, shade)


def tick(w=24):
    """A green tick: the device chosen now in the audio chooser's lists."""
    def shade(x, y):
        if seg_dist(x, y, 5, 12.5, 10, 18) < 2.0 or seg_dist(x, y, 10, 18, 19.5, 6) < 2.0:
            return (40, 160, 60, 1.0)
        return None
    return render(w, w, shade)


def generic(w=48):
    """The reporter's own stations: a microphone on a stand."""
    def shade(x, y):
        if inside_rounded(x - 17, y - 5, 14, 22, 7):
            return (226, 64, 48, 1.0)
        if abs(math.hypot(x - 24, y - 20) - 11) < 1.6 and y > 20:
            return (210, 210, 215, 1.0)
        if 23 <= x <= 25 and 31 <= y <= 40:
            return (210, 210, 215, 1.0)
        if 16 <= x <= 32 and 40 <= y <= 43:
            return (210, 210, 215, 1.0)
        return None
    return render(w, w, shade)


if __name__ == "__main__":
    write_png("pushbuttonon.png", 64, 32, button((92, 98, 108), (40, 44, 52), (120, 126, 136)))
    write_png("pushbuttonoff.png", 64, 32, button((58, 60, 64), (36, 37, 40), (70, 72, 76)))
    write_png("pushbuttonsel.png", 64, 32, button((226, 64, 48), (150, 24, 18), (240, 110, 96)))
    write_png("pushbuttonselh.png", 64, 32, button((170, 40, 30), (110, 16, 12), (200, 80, 70)))
    write_png("windowsicon.png", 64, 64, icon(64))
    write_png("icon.png", 256, 256, icon(256))
    # The live panel's images, each at its widget's size (draw_panel.py).
    import draw_panel
    for name, _alias, canvas in draw_panel.panel_images():
        canvas.save(name)
    # The station list's icons.
    write_png("addressbook.png", 48, 48, book((60, 110, 180)))
    write_png("generic.png", 48, 48, generic())
    write_png("uri.png", 48, 48, chain())
    write_png("pincoded.png", 48, 48, padlock())
    write_png("trash.png", 48, 48, trash())
    write_png("search.png", 48, 48, magnifier())
    # The audio chooser's mark.
    write_png("selected.png", 24, 24, tick())
