#!/usr/bin/python3
"""Draws the live panel's images as PNG files, each at the size of the widget
that shows it (a border image is stretched to its widget, so any other size
blurs or distorts it).

Imported by draw_images.py, which writes them beside itself. Shapes are
signed distance functions in pixel units; a pixel's coverage is taken from
the distance at its centre, which anti-aliases edges without supersampling.
"""
import math

from draw_images import write_png

# The liquid-crystal display: its face (also the microphone pop-up's
# background), the ghost of an unlit segment or icon (the level meter's unlit
# segments) and the dark of a lit one.
LCD_FACE = (158, 152, 127)
LCD_UNLIT = (135, 130, 108)
LCD_LIT = (0, 0, 0)

PANEL_TOP = (58, 61, 68)
PANEL_BOTTOM = (26, 27, 31)
GLYPH_IDLE = (196, 200, 208)
AMBER = (255, 170, 30)
RED = (236, 36, 28)
GREEN = (40, 210, 70)


class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, sdf, paint, alpha=1.0, box=None):
        """Covers the shape with paint: a colour or paint(x, y) -> colour."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for py in range(y0, y1):
            for px in range(x0, x1):
                x, y = px + 0.5, py + 0.5
                cover = 0.5 - sdf(x, y)
                if cover <= 0:
                    continue
                a = min(1.0, cover) * alpha
                col = paint(x, y) if callable(paint) else paint
                if len(col) == 4:
                    a *= col[3]
                self.over(px, py, col, a)

    def over(self, px, py, col, a):
        d = self.px[py * self.w + px]
        da = d[3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            d[i] = (col[i] * a + d[i] * da * (1 - a)) / oa
        d[3] = oa

    def rows(self):
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                row.append(tuple(int(round(max(0, min(255, v)))) for v in (r, g, b, a * 255)))
            out.append(row)
        return out

    def save(self, path):
        write_png(path, self.w, self.h, self.rows())


# --- Shapes --------------------------------------------------------------

def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius
    return sdf


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def arc(cx, cy, r, width, start, end):
    """A ring between two angles in degrees (0 right, 90 down)."""
    def sdf(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx))
        if start <= ang <= end:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = []
        for a in (start, end):
            ex = cx + r * math.cos(math.radians(a))
            ey = cy + r * math.sin(math.radians(a))
            ends.append(math.hypot(x - ex, y - ey) - width / 2)
        return min(ends)
    return sdf


def line(ax, ay, bx, by, width):
    vx, vy = bx - ax, by - ay
    vv = vx * vx + vy * vy

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / vv)) if vv else 0.0
        return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) - width / 2
    return sdf


def polygon(points):
    n = len(points)

    def sdf(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            d = min(d, math.hypot(x - (ax + t * vx), y - (ay + t * vy)))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -d if inside else d
    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# --- Paints --------------------------------------------------------------

def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, (y - y0) / (y1 - y0))


def radial(centre, edge, cx, cy, r):
    return lambda x, y: mix(centre, edge, math.hypot(x - cx, y - cy) / r)


def glow(canvas, cx, cy, r, col, strength=0.55):
    """A soft halo of col around a lit glyph."""
    canvas.fill(circle(cx, cy, r),
                lambda x, y: (*col, strength * max(0.0, 1 - math.hypot(x - cx, y - cy) / r) ** 2))


# --- Glyphs (shapes in a size-relative frame) ----------------------------

def glyph_microphone(c, s):
    """A studio microphone: capsule, cradle and stand; c centre, s scale."""
    cx, cy = c
    return union(box(cx - 5 * s, cy - 14 * s, cx + 5 * s, cy + 3 * s, 5 * s),
                 arc(cx, cy - 1 * s, 8.5 * s, 2.2 * s, 0, 180),
                 line(cx, cy + 7.5 * s, cx, cy + 12 * s, 2.2 * s),
                 line(cx - 5 * s, cy + 12.5 * s, cx + 5 * s, cy + 12.5 * s, 2.2 * s))


def glyph_play(c, s):
    cx, cy = c
    return polygon([(cx - 7 * s, cy - 10 * s), (cx + 10 * s, cy), (cx - 7 * s, cy + 10 * s)])


def glyph_stop(c, s):
    cx, cy = c
    return box(cx - 8 * s, cy - 8 * s, cx + 8 * s, cy + 8 * s, 1.5 * s)


def glyph_link(c, s):
    """Two chain links at an angle: the connection to the studio."""
    cx, cy = c
    k = 0.7071
    a = box(-9 * s, -4 * s, 3 * s, 4 * s, 4 * s)
    b = box(-3 * s, -4 * s, 9 * s, 4 * s, 4 * s)

    def rotated(shape, dx):
        def sdf(x, y):
            u, v = x - cx, y - cy
            ru, rv = u * k - v * k, u * k + v * k
            return shape(ru - dx, rv)
        return sdf
    outline_a = minus(rotated(a, -3 * s), rotated(box(-7 * s, -2 * s, 1 * s, 2 * s, 2 * s), -3 * s))
    outline_b = minus(rotated(b, 3 * s), rotated(box(-1 * s, -2 * s, 7 * s, 2 * s, 2 * s), 3 * s))
    return union(outline_a, outline_b)


def glyph_headphones(c, s):
    cx, cy = c
    return union(arc(cx, cy + 1 * s, 9 * s, 2.2 * s, -180, 0),
                 box(cx - 11 * s, cy + 1 * s, cx - 6 * s, cy + 9 * s, 1.5 * s),
                 box(cx + 6 * s, cy + 1 * s, cx + 11 * s, cy + 9 * s, 1.5 * s))


def glyph_bubble(c, s):
    """A speech bubble: talking back to the studio."""
    cx, cy = c
    return union(box(cx - 13 * s, cy - 9 * s, cx + 13 * s, cy + 5 * s, 5 * s),
                 polygon([(cx - 6 * s, cy + 4 * s), (cx - 9 * s, cy + 11 * s), (cx + 1 * s, cy + 4 * s)]))


def stroke_text(letters, x0, y0, height, width):
    """CUE and similar in strokes: a few capital letters as line segments."""
    shapes = []
    w = height * 0.62
    gap = height * 0.28
    x = x0
    for ch in letters:
        t, b, l, r, m = y0, y0 + height, x, x + w, y0 + height / 2
        if ch == "C":
            shapes += [line(r, t, l + w * 0.3, t, width), line(l, t + w * 0.3, l, b - w * 0.3, width),
                       line(l + w * 0.3, b, r, b, width), line(l + w * 0.3, t, l, t + w * 0.3, width),
                       line(l, b - w * 0.3, l + w * 0.3, b, width)]
        elif ch == "U":
            shapes += [line(l, t, l, b - w * 0.3, width), line(r, t, r, b - w * 0.3, width),
                       line(l, b - w * 0.3, l + w * 0.3, b, width), line(r, b - w * 0.3, r - w * 0.3, b, width),
                       line(l + w * 0.3, b, r - w * 0.3, b, width)]
        elif ch == "E":
            shapes += [line(l, t, l, b, width), line(l, t, r, t, width), line(l, m, r - w * 0.2, m, width),
                       line(l, b, r, b, width)]
        x += w + gap
    return union(*shapes)


# --- Images --------------------------------------------------------------

def background():
    w, h = 320, 460
    c = Canvas(w, h)
    c.fill(box(0, 0, w, h), vertical(PANEL_TOP, PANEL_BOTTOM, 0, h))
    # A fine highlight along the top edge and the seam below the buttons.
    c.fill(box(0, 0, w, 1.2), (255, 255, 255, 0.18))
    c.fill(box(8, 240, w - 8, 241), (0, 0, 0, 0.5))
    c.fill(box(8, 241, w - 8, 242), (255, 255, 255, 0.08))
    # The talk-back well between the fader captions.
    c.fill(box(118, 398, 202, 452, 8), (0, 0, 0, 0.25))
    for sx, sy in ((8, 448), (w - 8, 448)):
        c.fill(circle(sx, sy, 3.2), radial((120, 124, 132), (50, 52, 58), sx - 1, sy - 1, 3.2))
        c.fill(line(sx - 2, sy, sx + 2, sy, 0.9), (30, 30, 34))
    return c


def display():
    w, h = 320, 155
    c = Canvas(w, h)
    c.fill(box(0, 0, w, h), vertical(PANEL_TOP, (44, 46, 52), 0, h))
    c.fill(box(6, 6, w - 6, h - 4, 7), (14, 14, 16))
    c.fill(box(9, 9, w - 9, h - 7, 5), LCD_FACE)
    # A soft inner shadow along the bezel; the face under the meter stays flat.
    c.fill(minus(box(9, 9, w - 9, h - 7, 5), box(12, 12, w - 12, h - 10, 3)), (0, 0, 0, 0.10))
    return c


def led(col, size=10):
    c = Canvas(size, size)
    r = size / 2
    c.fill(circle(r, r, r - 0.3), (20, 20, 22))
    c.fill(circle(r, r, r - 1.2), radial(mix(col, (255, 255, 255), 0.45), mix(col, (0, 0, 0), 0.35),
                                         r * 0.8, r * 0.75, r))
    c.fill(circle(r * 0.75, r * 0.7, r * 0.32), (255, 255, 255, 0.45))
    return c


def round_button(size, glyph, glyph_col, lit=False, ring_col=None):
    c = Canvas(size, size)
    r = size / 2
    c.fill(circle(r, r + 1, r - 0.5), (0, 0, 0, 0.55))
    c.fill(circle(r, r, r - 1.5), vertical((96, 100, 110), (30, 31, 36), 0, size))
    c.fill(circle(r, r, r - 4.5), vertical((42, 44, 50), (66, 69, 78), 0, size))
    if ring_col:
        c.fill(ring(r, r, r - 3, 2.2), ring_col)
    s = size / 52.0
    if lit:
        glow(c, r, r, r - 5, glyph_col)
    c.fill(glyph((r, r), s), glyph_col)
    return c


def rect_button(w, h, glyph, glyph_col, lit=False, radius=6):
    c = Canvas(w, h)
    c.fill(box(0.5, 1.5, w - 0.5, h, radius), (0, 0, 0, 0.55))
    c.fill(box(0.5, 0.5, w - 0.5, h - 1.5, radius), vertical((96, 100, 110), (30, 31, 36), 0, h))
    c.fill(box(2.5, 2.5, w - 2.5, h - 3.5, radius - 2), vertical((60, 63, 71), (38, 40, 46), 0, h))
    if lit:
        c.fill(box(2.5, 2.5, w - 2.5, h - 3.5, radius - 2), (*glyph_col, 0.18))
    c.fill(glyph, glyph_col)
    return c


def cue(on, mute):
    w, h = 50, 28
    col = AMBER if on else GLYPH_IDLE
    c = rect_button(w, h, stroke_text("CUE", 8, 8, 10, 2.0), col, lit=on, radius=5)
    if mute:
        # The microphone is muted: a red bar under the letters.
        c.fill(box(8, 21, 42, 23.5, 1.2), RED)
    return c


def headphone(muted):
    w, h = 30, 28
    c = rect_button(w, h, glyph_headphones((15, 12.5), 0.95), GLYPH_IDLE if not muted else (120, 124, 132),
                    radius=5)
    if muted:
        c.fill(line(6, 22, 24, 5, 2.4), RED)
    return c


def about():
    w, h = 75, 100
    c = Canvas(w, h)
    cx, cy = w / 2, 40
    c.fill(circle(cx, cy + 1, 21), (0, 0, 0, 0.5))
    c.fill(circle(cx, cy, 20), vertical((96, 100, 110), (30, 31, 36), cy - 20, cy + 20))
    c.fill(circle(cx, cy, 17), vertical((42, 44, 50), (66, 69, 78), cy - 17, cy + 17))
    c.fill(circle(cx, cy - 8, 2.6), GLYPH_IDLE)
    c.fill(line(cx, cy - 2, cx, cy + 9, 4.2), GLYPH_IDLE)
    return c


def slider_groove(w, h):
    c = Canvas(w, h)
    cx = w / 2
    c.fill(box(cx - 4, 6, cx + 4, h - 6, 4), (8, 8, 10))
    c.fill(box(cx - 3, 7, cx + 3, h - 7, 3), vertical((20, 20, 24), (34, 35, 40), 0, h))
    # Scale marks on both sides: every eighth of the travel, the middle longer.
    for i in range(9):
        y = 25 + (h - 50) * i / 8
        length = 9 if i == 4 else 5
        c.fill(line(cx - 8 - length, y, cx - 8, y, 1.2), (150, 154, 162))
        c.fill(line(cx + 8, y, cx + 8 + length, y, 1.2), (150, 154, 162))
    return c


def slider_knob(locked):
    w, h = 32, 50
    c = Canvas(w, h)
    c.fill(box(2, 3, w - 2, h - 1, 4), (0, 0, 0, 0.5))
    c.fill(box(2, 1, w - 2, h - 3, 4), vertical((210, 212, 218), (110, 113, 122), 1, h - 3))
    for y in (10, 14, 34, 38):
        c.fill(box(5, y, w - 5, y + 1.2), (0, 0, 0, 0.25))
    c.fill(box(3, 23, w - 3, 26), RED if locked else (20, 20, 22))
    if locked:
        # A padlock over the index line.
        c.fill(arc(w / 2, 19, 3.2, 1.6, -180, 0), (30, 30, 34))
        c.fill(line(w / 2 - 3.2, 19, w / 2 - 3.2, 21, 1.6), (30, 30, 34))
        c.fill(line(w / 2 + 3.2, 19, w / 2 + 3.2, 21, 1.6), (30, 30, 34))
        c.fill(box(w / 2 - 5, 21, w / 2 + 5, 29, 1.2), (30, 30, 34))
    return c


def display_icon(shape, lit):
    c = Canvas(22, 18)
    c.fill(shape, LCD_LIT if lit else LCD_UNLIT)
    return c


def antenna():
    return union(line(11, 7, 11, 17, 1.8), line(11, 9, 7.5, 17, 1.4),
                 line(11, 9, 14.5, 17, 1.4), circle(11, 6, 1.6),
                 arc(11, 6, 4.5, 1.3, -230, -130), arc(11, 6, 4.5, 1.3, -50, 50),
                 arc(11, 6, 8, 1.3, -220, -140), arc(11, 6, 8, 1.3, -40, 40))


def record_icon():
    return union(circle(6, 9, 4.2), box(12, 6, 20, 12, 1.0))


def play_icon():
    return polygon([(5, 3), (17, 9), (5, 15)])


def playlist_icon():
    return union(polygon([(2, 3), (10, 8), (2, 13)]), line(12, 4, 20, 4, 1.6), line(12, 9, 20, 9, 1.6),
                 line(12, 14, 20, 14, 1.6), line(2, 16, 10, 16, 1.6))


def value_popup(pointer_down):
    """The caption beside a fader's handle: an LCD tag pointing at the handle."""
    w, h = 45, 24
    c = Canvas(w, h)
    if pointer_down:
        body = union(box(1, 1, w - 1, h - 6, 4), polygon([(w / 2 - 5, h - 6.5), (w / 2, h - 0.5), (w / 2 + 5, h - 6.5)]))
    else:
        body = union(box(1, 6, w - 1, h - 1, 4), polygon([(w / 2 - 5, 6.5), (w / 2, 0.5), (w / 2 + 5, 6.5)]))
    c.fill(body, (30, 30, 32))
    inner = (lambda x, y: body(x, y) + 1.2)
    c.fill(inner, LCD_FACE)
    return c


def presence(kind):
    c = Canvas(24, 24)
    cols = {"Available": GREEN, "Away": AMBER, "Busy": RED, "Offline": (150, 152, 158), "Onthephone": RED}
    col = cols[kind]
    c.fill(circle(12, 12, 10.5), (20, 20, 22))
    c.fill(circle(12, 12, 9.3), radial(mix(col, (255, 255, 255), 0.35), mix(col, (0, 0, 0), 0.3), 10, 9, 10))
    white = (255, 255, 255)
    if kind == "Available":
        c.fill(union(line(7.5, 12.5, 10.5, 15.5, 2.2), line(10.5, 15.5, 16.5, 8.5, 2.2)), white)
    elif kind == "Away":
        c.fill(union(line(12, 6.5, 12, 12.5, 2.0), line(12, 12.5, 16, 14.5, 2.0)), white)
    elif kind == "Busy":
        c.fill(box(6.5, 10.8, 17.5, 13.2, 1.0), white)
    elif kind == "Offline":
        c.fill(ring(12, 12, 4.8, 2.0), white)
    else:
        # A handset.
        c.fill(union(arc(12, 15, 6.5, 2.2, -160, -20), box(4.2, 12.5, 8.2, 16.5, 1.2),
                     box(15.8, 12.5, 19.8, 16.5, 1.2)), white)
    return c


def panel_images():
    """(file name, resource alias, canvas) of every panel image."""
    images = [
        ("background.png", "BackGround", background()),
        ("display.png", "Display", display()),
        ("slidergroove.png", "SliderGroove", slider_groove(44, 198)),
        ("sliderknob.png", "SliderKnob", slider_knob(False)),
        ("sliderknoblock.png", "SliderKnobLock", slider_knob(True)),
        ("headphoneon.png", "HeadPhoneOn", headphone(False)),
        ("headphoneoff.png", "HeadPhoneOff", headphone(True)),
        ("buttonabout.png", "ButtonAbout", about()),
        ("cueoff.png", "CueOff", cue(False, False)),
        ("cueon.png", "CueOn", cue(True, False)),
        ("cueoffmute.png", "CueOffMute", cue(False, True)),
        ("cueonmute.png", "CueOnMute", cue(True, True)),
        ("ledgray.png", "LEDGray", led((150, 150, 150))),
        ("ledgreen.png", "LEDGreen", led(GREEN)),
        ("ledamber.png", "LEDAmber", led(AMBER)),
        ("ledred.png", "LEDRed", led(RED)),
        ("displayantennaoff.png", "DisplayAntennaOff", display_icon(antenna(), False)),
        ("displayantennafull.png", "DisplayAntennaFull", display_icon(antenna(), True)),
        ("displayrecordoff.png", "DisplayRecordOff", display_icon(record_icon(), False)),
        ("displayrecord.png", "DisplayRecord", display_icon(record_icon(), True)),
        ("displayplayoff.png", "DisplayPlayOff", display_icon(play_icon(), False)),
        ("displayplay.png", "DisplayPlay", display_icon(play_icon(), True)),
        ("displayplaylistoff.png", "DisplayPlaylistOff", display_icon(playlist_icon(), False)),
        ("displayplaylist.png", "DisplayPlaylist", display_icon(playlist_icon(), True)),
        ("recordbuttonoff.png", "RecordButtonOff", round_button(52, lambda c, s: circle(c[0], c[1], 9 * s), (130, 40, 36))),
        ("recordbuttontrying.png", "RecordButtonTrying",
         round_button(52, lambda c, s: circle(c[0], c[1], 9 * s), (170, 50, 40), ring_col=AMBER)),
        ("recordbuttonon.png", "RecordButtonOn",
         round_button(52, lambda c, s: circle(c[0], c[1], 9 * s), RED, lit=True, ring_col=RED)),
        ("playbuttonoff.png", "PlayButtonOff", round_button(77, glyph_play, GLYPH_IDLE)),
        ("playbuttontrying.png", "PlayButtonTrying", round_button(77, glyph_play, AMBER, ring_col=AMBER)),
        ("playbuttonstop.png", "PlayButtonStop", round_button(77, glyph_stop, GREEN, lit=True, ring_col=GREEN)),
        ("playbuttonstoptrying.png", "PlayButtonStopTrying", round_button(77, glyph_stop, AMBER, ring_col=AMBER)),
        ("micbuttonoff.png", "MicButtonOff", round_button(77, glyph_microphone, GLYPH_IDLE)),
        ("micbuttontrying.png", "MicButtonTrying", round_button(77, glyph_microphone, AMBER, ring_col=AMBER)),
        ("micbuttonon.png", "MicButtonOn", round_button(77, glyph_microphone, RED, lit=True, ring_col=RED)),
        ("connectbuttonoff.png", "ConnectButtonOff", round_button(52, glyph_link, GLYPH_IDLE)),
        ("connectbuttontrying.png", "ConnectButtonTrying", round_button(52, glyph_link, AMBER, ring_col=AMBER)),
        ("connectbuttonon.png", "ConnectButtonOn", round_button(52, glyph_link, GREEN, lit=True, ring_col=GREEN)),
        ("talkbackoff.png", "TalkBackOff", rect_button(67, 41, glyph_bubble((33.5, 19), 1.0), GLYPH_IDLE, radius=8)),
        ("talkbackon.png", "TalkBackOn", rect_button(67, 41, glyph_bubble((33.5, 19), 1.0), GREEN, lit=True, radius=8)),
        ("slidervalueup.png", "sliderValueUp", value_popup(True)),
        ("slidervaluedown.png", "sliderValueDown", value_popup(False)),
    ]
    for kind in ("Available", "Away", "Busy", "Offline", "Onthephone"):
        images.append(("presence%s.png" % kind.lower(), "Presence" + kind, presence(kind)))
    return images


if __name__ == "__main__":
    for name, alias, canvas in panel_images():
        canvas.save(name)
