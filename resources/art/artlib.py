"""Small painting toolkit for the skin pictures.

Pictures are float RGB arrays (0..1). Shapes, gradients and text are drawn
with cairo into transparent layers and composited here; numpy adds what cairo
lacks: blurred shadows, bevel lighting from a height field, grain and brushed
metal textures.
"""

import math

import cairo
import numpy as np
from PIL import Image

SANS = "DejaVu Sans"            # fonts-dejavu-core
SANS_CONDENSED = "DejaVu Sans Condensed"
STUDIO_SANS = "Noto Sans"       # fonts-noto-core

LIGHT = (-0.55, -0.83)          # light falls from the upper left


def rgb(hex_colour):
    value = int(hex_colour.lstrip("#"), 16)
    return ((value >> 16) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0)


# ---------------------------------------------------------------- filters

def _box(a, r, axis):
    if r < 1:
        return a
    n = a.shape[axis]
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad, mode="edge"), axis=axis, dtype=np.float64)
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma, axes=(0, 1)):
    """Near-Gaussian blur from three box passes."""
    if sigma <= 0.3:
        return a
    r = max(1, int(round(math.sqrt(4.0 * sigma * sigma + 1.0) / 2.0)))
    for _ in range(3):
        for axis in axes:
            a = _box(a, r, axis)
    return a


def shift(a, dx, dy):
    out = np.zeros_like(a)
    h, w = a.shape[:2]
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    out[yd, xd] = a[ys, xs]
    return out


def noise(h, w, seed, sigma=0.0):
    n = np.random.default_rng(seed).standard_normal((h, w)).astype(np.float32)
    if sigma > 0:
        n = blur(n, sigma)
        n /= max(1e-6, float(n.std()))
    return n


def brushed(h, w, seed, length=60, vertical=False):
    n = np.random.default_rng(seed).standard_normal((h, w)).astype(np.float32)
    n = _box(_box(n, length, 0 if vertical else 1), 1, 1 if vertical else 0)
    return n / max(1e-6, float(n.std()))


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = np.empty((h, w, 3), np.float32)
        self.px[:] = colour

    # cairo layers -------------------------------------------------------
    def layer(self, draw):
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        ctx = cairo.Context(surface)
        draw(ctx)
        surface.flush()
        raw = np.ndarray((self.h, surface.get_stride() // 4, 4), np.uint8, surface.get_data())
        a = raw[:, : self.w].astype(np.float32) / 255.0
        return a[..., 2::-1].copy(), a[..., 3].copy()

    def draw(self, draw, opacity=1.0):
        colour, alpha = self.layer(draw)
        self.px *= 1.0 - alpha[..., None] * opacity
        self.px += colour * opacity

    def mask(self, path):
        """Coverage (0..1) of the path that path(ctx) builds."""
        def fill(ctx):
            path(ctx)
            ctx.set_source_rgb(1, 1, 1)
            ctx.fill()
        return self.layer(fill)[1]

    # numpy compositing ----------------------------------------------------
    def fill(self, colour, alpha):
        colour = np.asarray(colour, np.float32)
        a = np.clip(alpha, 0, 1)[..., None]
        self.px *= 1.0 - a
        self.px += colour * a

    def tint(self, texture, alpha):
        """Blend an RGB texture in where alpha says."""
        a = np.clip(alpha, 0, 1)[..., None]
        self.px = self.px * (1.0 - a) + texture * a

    def shadow(self, m, dx=0, dy=6, sigma=8, opacity=0.6):
        self.fill((0, 0, 0), blur(shift(m, dx, dy), sigma) * opacity)

    def glow(self, m, colour, sigma, opacity):
        self.fill(colour, blur(m, sigma) * opacity)

    def bevel(self, m, size, strength=0.6, inset=False, region=None, hi=(1, 1, 1), lo=(0, 0, 0)):
        """Lights the slopes of a blurred height field (raised, or sunk when inset)."""
        height = blur(m, size)
        gy, gx = np.gradient(height)
        shade = -(gx * LIGHT[0] + gy * LIGHT[1]) * size * 2.6
        if inset:
            shade = -shade
        region = m if region is None else region
        self.fill(hi, np.clip(shade, 0, 1) * strength * region)
        self.fill(lo, np.clip(-shade, 0, 1) * strength * region)

    def inner_shadow(self, m, sigma, opacity, dx=0, dy=3):
        """Darkens the inside of a hole along its upper edges."""
        outside = blur(shift(1.0 - m, dx, dy), sigma)
        self.fill((0, 0, 0), outside * m * opacity)

    def grain(self, amount, seed):
        n = noise(self.h, self.w, seed)
        self.px += (n * amount)[..., None]

    def save(self, path, alpha=None):
        data = np.clip(self.px, 0, 1)
        if alpha is None:
            Image.fromarray((data * 255 + 0.5).astype(np.uint8), "RGB").save(path, optimize=True)
        else:
            rgba = np.dstack([data, np.clip(alpha, 0, 1)[..., None]])
            Image.fromarray((rgba * 255 + 0.5).astype(np.uint8), "RGBA").save(path, optimize=True)


# ---------------------------------------------------------------- cairo helpers

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for stop in stops:
        g.add_color_stop_rgba(stop[0], *stop[1], *(stop[2:] or (1.0,)))
    return g


def radial(cx0, cy0, r0, cx1, cy1, r1, stops):
    g = cairo.RadialGradient(cx0, cy0, r0, cx1, cy1, r1)
    for stop in stops:
        g.add_color_stop_rgba(stop[0], *stop[1], *(stop[2:] or (1.0,)))
    return g


def set_font(ctx, size, family=SANS, bold=True):
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_width(ctx, text, spacing=0.0):
    return sum(ctx.text_extents(ch).x_advance for ch in text) + spacing * max(0, len(text) - 1)


def text_path(ctx, text, x, y, spacing=0.0, align="centre"):
    """Adds the glyph outlines of text with its baseline at y; x is the anchor given by align."""
    width = text_width(ctx, text, spacing)
    start = {"centre": x - width / 2, "left": x, "right": x - width}[align]
    for ch in text:
        ctx.move_to(start, y)
        ctx.text_path(ch)
        start += ctx.text_extents(ch).x_advance + spacing


def centred_text_path(ctx, text, cx, cy, spacing=0.0):
    """Adds text centred on (cx, cy) by its capital height."""
    cap = ctx.text_extents("H").height
    text_path(ctx, text, cx, cy + cap / 2, spacing)


def fill_path(ctx, colour):
    """Fills the current path with an RGB or RGBA colour."""
    if len(colour) == 4:
        ctx.set_source_rgba(*colour)
    else:
        ctx.set_source_rgb(*colour)
    ctx.fill()


def stroke(ctx, colour, width):
    """Strokes the current path with an RGB or RGBA colour."""
    if len(colour) == 4:
        ctx.set_source_rgba(*colour)
    else:
        ctx.set_source_rgb(*colour)
    ctx.set_line_width(width)
    ctx.stroke()


def fill_text(ctx, text, x, y, colour, spacing=0.0, align="centre", shadow=None):
    """Fills text with its baseline at y, over a drop shadow when shadow is (colour, dy)."""
    if shadow:
        ctx.new_path()
        text_path(ctx, text, x, y + shadow[1], spacing, align)
        fill_path(ctx, shadow[0])
    ctx.new_path()
    text_path(ctx, text, x, y, spacing, align)
    fill_path(ctx, colour)


def fill_centred_text(ctx, text, cx, cy, colour, spacing=0.0, shadow=None):
    """Fills text centred on (cx, cy), over a drop shadow when shadow is (colour, dy)."""
    if shadow:
        ctx.new_path()
        centred_text_path(ctx, text, cx, cy + shadow[1], spacing)
        fill_path(ctx, shadow[0])
    ctx.new_path()
    centred_text_path(ctx, text, cx, cy, spacing)
    fill_path(ctx, colour)


def polar(cx, cy, radius, degrees):
    """The point at radius from (cx, cy), degrees clockwise from straight up."""
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


def radial_ticks(ctx, cx, cy, count, step, radii, colour, width, start=-140):
    """Strokes count ticks around (cx, cy), step degrees apart from start; radii(k) gives tick k's (inner, outer)."""
    for k in range(count):
        inner, outer = radii(k)
        ctx.move_to(*polar(cx, cy, inner, start + step * k))
        ctx.line_to(*polar(cx, cy, outer, start + step * k))
    stroke(ctx, colour, width)


def tick_marks(ctx, x, ys, length):
    """Adds a horizontal tick from x at each of ys; length(i) gives tick i's length (negative: leftwards)."""
    for i, y in enumerate(ys):
        ctx.move_to(x, y)
        ctx.line_to(x + length(i), y)


def to_pil_rgba(canvas, alpha):
    data = np.dstack([np.clip(canvas.px, 0, 1), np.clip(alpha, 0, 1)[..., None]])
    return Image.fromarray((data * 255 + 0.5).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------- skins

class Skin:
    """What both skin pictures share: layout access, the canvas, and labels drawn in one batch on top."""

    LABEL_SHADOW = ((0, 0, 0, 0.6), 1)      # colour and drop of the shadow under every label

    def __init__(self, layout, w, h):
        self.knobs = layout["knobs"]
        self.comps = layout["comps"]
        self.c = Canvas(w, h)
        self.labels = []

    def comp(self, name):
        r = self.comps[name]
        return r["x"], r["y"], r["w"], r["h"]

    def knob(self, name):
        k = self.knobs[name]
        return k["center"][0], k["center"][1], k["r"]

    def add_label(self, text, cx, cy, size, colour, family, spacing, bold):
        self.labels.append((text, cx, cy, size, colour, family, spacing, bold))

    def flush_labels(self):
        def draw(ctx):
            for text, cx, cy, size, colour, family, spacing, bold in self.labels:
                set_font(ctx, size, family, bold)
                fill_centred_text(ctx, text, cx, cy, colour, spacing, self.LABEL_SHADOW)
        self.c.draw(draw)
        self.labels = []
