"""Knob faces (metal handwheels) and the freeze push button."""

import math

import cairo
import numpy as np
from PIL import Image

import artlib as al

FACE_W, FACE_H = 395, 389
# The wheel is a circle centred in the picture so that the square around its
# opaque pixels is (5, 2, 385, 385).
FACE_CX, FACE_CY, FACE_R = 197.5, 194.5, 192.5
SS = 3  # supersampling factor


def _cairo_mask(w, h, draw):
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(surface)
    draw(ctx)
    surface.flush()
    raw = np.ndarray((h, surface.get_stride()), np.uint8, surface.get_data())
    return raw[:, :w].astype(np.float32) / 255.0


def _trefoil(ctx, cx, cy, unit):
    """Radiation trefoil: a centre disc and three 60 degree blades."""
    al.circle(ctx, cx, cy, unit)
    for k in range(3):
        mid = -math.pi / 2 + k * 2 * math.pi / 3 + math.pi / 3
        a0, a1 = mid - math.pi / 6, mid + math.pi / 6
        ctx.new_sub_path()
        ctx.arc(cx, cy, 5.0 * unit, a0, a1)
        ctx.arc_negative(cx, cy, 1.5 * unit, a1, a0)
        ctx.close_path()
    ctx.fill()


def handwheel(main):
    w, h = FACE_W * SS, FACE_H * SS
    cx, cy, R = FACE_CX * SS, FACE_CY * SS, FACE_R * SS
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    dx, dy = (xs + 0.5 - cx) / R, (ys + 0.5 - cy) / R
    rho = np.sqrt(dx * dx + dy * dy)
    theta = np.arctan2(dx, -dy)  # 0 at the top, clockwise

    # Height field: a rounded rim with grip scallops, five tapered spokes and a domed hub.
    rim_c, rim_w = 0.885, 0.115
    rim = np.sqrt(np.clip(1 - ((rho - rim_c) / rim_w) ** 2, 0, 1))
    spokes = np.zeros_like(rho)
    for k in range(5):
        a = k * 2 * math.pi / 5 + math.pi / 5
        ax, ay = math.sin(a), -math.cos(a)
        along = dx * ax + dy * ay
        across = np.abs(dx * ay - dy * ax)
        half = 0.085 - 0.035 * np.clip(along, 0, 1)
        prof = np.sqrt(np.clip(1 - (across / half) ** 2, 0, 1)) * 0.62
        spokes = np.maximum(spokes, prof * ((along > 0) & (along < rim_c)))
    hub_r = 0.34 if main else 0.27
    hub = np.sqrt(np.clip(1 - (rho / hub_r) ** 2, 0, 1)) * 0.55 + 0.45 * (rho < hub_r)
    collar = np.sqrt(np.clip(1 - ((rho - hub_r - 0.02) / 0.045) ** 2, 0, 1)) * 0.7
    height = np.maximum.reduce([rim, spokes, hub, collar])
    height = al.blur(height, 0.8 * SS)

    gy, gx = np.gradient(height * R * 0.28)
    n = np.dstack([-gx, -gy, np.ones_like(gx)])
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    L = np.array([-0.45, -0.65, 0.62]); L /= np.linalg.norm(L)
    H = L + np.array([0, 0, 1.0]); H /= np.linalg.norm(H)
    diffuse = np.clip(n @ L, 0, 1)
    spec = np.clip(n @ H, 0, 1) ** 60
    sheen = np.clip(n @ H, 0, 1) ** 8
    # A studio sky reflected in the metal: bright above, dark below.
    env = 0.5 - 0.5 * n[..., 1] * 1.6

    # Machined concentric rings on the metal, a little grain everywhere.
    ring_noise = np.random.default_rng(5).standard_normal(int(R * 1.2) + 2).astype(np.float32)
    ring_noise = np.convolve(ring_noise, np.ones(3) / 3, mode="same")
    rings = ring_noise[np.clip((rho * R).astype(int), 0, ring_noise.size - 1)]
    grain = np.random.default_rng(6).standard_normal(rho.shape).astype(np.float32)

    steel = np.array([0.62, 0.64, 0.66])
    brass = np.array([0.78, 0.60, 0.30])
    is_metal = (height > 0.02).astype(np.float32)
    base = np.empty(rho.shape + (3,), np.float32)
    base[:] = steel
    colour = base * (0.16 + 0.62 * diffuse[..., None] + 0.34 * env[..., None]) \
        + 0.9 * spec[..., None] + 0.12 * sheen[..., None]
    colour *= (1 + 0.05 * rings + 0.02 * grain)[..., None]

    # The backing plate seen between the spokes: dark, shaded by what stands over it.
    occlusion = np.clip(1 - 2.2 * (al.blur(height, 10 * SS) - height), 0.25, 1)
    back = np.array([0.075, 0.075, 0.08]) * (0.75 + 0.6 * (1 - rho) + 0.12 * rings)[..., None]
    back = back * occlusion[..., None] * (1 + 0.06 * grain[..., None])
    colour = colour * is_metal[..., None] + back * (1 - is_metal[..., None])
    colour *= np.clip(0.45 + 0.55 * occlusion + 0.5 * (height > 0.3), 0, 1)[..., None]

    # The hub: yellow with a black trefoil, or plain brass.
    hub_mask = _cairo_mask(w, h, lambda c: (al.circle(c, cx, cy, hub_r * R), c.fill()))
    hub_light = (0.30 + 0.7 * diffuse + 0.25 * env)[..., None]
    if main:
        yellow = np.array([0.98, 0.80, 0.08]) * hub_light + 0.7 * spec[..., None]
        paint = _cairo_mask(w, h, lambda c: _trefoil(c, cx, cy, hub_r * R * 0.17))
        ink = np.array([0.04, 0.035, 0.03]) * hub_light + 0.35 * spec[..., None]
        hub_colour = yellow * (1 - paint[..., None]) + ink * paint[..., None]
    else:
        hub_colour = brass * (0.2 + 0.7 * diffuse + 0.35 * env)[..., None] + 0.9 * spec[..., None]
        hub_colour *= (1 + 0.07 * rings)[..., None]
    colour = colour * (1 - hub_mask[..., None]) + hub_colour * hub_mask[..., None]

    # Index mark across the rim at the top: the value pointer once the face turns.
    index = _cairo_mask(w, h, lambda c: (al.rounded_rect(c, cx - 0.035 * R, cy - 0.985 * R, 0.07 * R,
                                                         0.21 * R, 0.02 * R), c.fill()))
    mark = np.array([0.95, 0.93, 0.85]) * (0.55 + 0.5 * diffuse + 0.2 * env)[..., None] + 0.3 * spec[..., None]
    colour = colour * (1 - index[..., None]) + mark * index[..., None]

    # A soft dark edge so the wheel sits on any panel.
    edge = np.clip((rho - 0.975) / 0.025, 0, 1)
    colour *= (1 - 0.55 * edge)[..., None]

    alpha = np.clip((1.0 - rho) * R + 0.5, 0, 1)
    premul = np.dstack([np.clip(colour, 0, 1) * alpha[..., None], alpha[..., None]])
    small = premul.reshape(FACE_H, SS, FACE_W, SS, 4).mean(axis=(1, 3))
    a = small[..., 3]
    rgb_out = np.where(a[..., None] > 1e-4, small[..., :3] / np.maximum(a[..., None], 1e-4), 0)
    a = np.where(a < 1.5 / 255, 0, a)  # a fully transparent surround
    return Image.fromarray((np.dstack([rgb_out, a[..., None]]) * 255 + 0.5).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------- freeze button

FREEZE_W, FREEZE_H = 117, 142


def freeze_button(ctx, lit):
    """Draws the freeze button into a 117 x 142 box: housing, cap and lettering, fully opaque."""
    W, H = FREEZE_W, FREEZE_H
    # Housing: dark machined bezel.
    al.rounded_rect(ctx, 0, 0, W, H, 4)
    ctx.set_source(al.linear(0, 0, 0, H, [(0, (0.20, 0.20, 0.21)), (0.5, (0.11, 0.11, 0.12)),
                                          (1, (0.06, 0.06, 0.065))]))
    ctx.fill()
    al.rounded_rect(ctx, 1.5, 1.5, W - 3, H - 3, 3)
    ctx.set_source_rgba(1, 1, 1, 0.12)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # Recess in the housing.
    al.rounded_rect(ctx, 9, 9, W - 18, H - 18, 10)
    ctx.set_source(al.linear(0, 9, 0, H - 9, [(0, (0.01, 0.01, 0.01)), (1, (0.07, 0.06, 0.06))]))
    ctx.fill()
    # The cap: sits lower and glows when pushed.
    inset = 14 if not lit else 15
    top = inset + (0 if not lit else 2)
    cx0, cy0, cw, ch = inset, top, W - 2 * inset, H - inset - top
    if lit:
        ctx.save()
        al.rounded_rect(ctx, 9, 9, W - 18, H - 18, 10)
        ctx.clip()
        ctx.set_source(al.radial(W / 2, H / 2, 0, W / 2, H / 2, W * 0.7,
                                 [(0, (1.0, 0.25, 0.12), 0.9), (1, (0.6, 0.05, 0.02), 0.0)]))
        ctx.paint()
        ctx.restore()
        body = [(0, (1.0, 0.55, 0.42)), (0.35, (1.0, 0.18, 0.08)), (1, (0.72, 0.04, 0.02))]
    else:
        body = [(0, (0.62, 0.12, 0.10)), (0.4, (0.42, 0.05, 0.04)), (1, (0.20, 0.02, 0.02))]
    al.rounded_rect(ctx, cx0, cy0, cw, ch, 9)
    ctx.set_source(al.linear(0, cy0, 0, cy0 + ch, body))
    ctx.fill()
    # Domed lens: radial light inside the cap.
    al.rounded_rect(ctx, cx0, cy0, cw, ch, 9)
    if lit:
        ctx.set_source(al.radial(W / 2, cy0 + ch * 0.45, 2, W / 2, cy0 + ch * 0.45, ch * 0.62,
                                 [(0, (1.0, 0.85, 0.7), 0.85), (0.45, (1.0, 0.35, 0.15), 0.35),
                                  (1, (0.5, 0.0, 0.0), 0.0)]))
    else:
        ctx.set_source(al.radial(W / 2, cy0 + ch * 0.4, 2, W / 2, cy0 + ch * 0.45, ch * 0.65,
                                 [(0, (0.8, 0.25, 0.2), 0.35), (1, (0.1, 0.0, 0.0), 0.0)]))
    ctx.fill()
    # Bevel of the cap: light top edge, dark bottom edge.
    al.rounded_rect(ctx, cx0 + 1, cy0 + 1, cw - 2, ch - 2, 8)
    ctx.set_source(al.linear(0, cy0, 0, cy0 + ch, [(0, (1, 1, 1), 0.55 if lit else 0.3),
                                                    (0.12, (1, 1, 1), 0.0), (0.88, (0, 0, 0), 0.0),
                                                    (1, (0, 0, 0), 0.5)]))
    ctx.set_line_width(2.0)
    ctx.stroke()
    # Glass reflection across the upper part.
    ctx.save()
    al.rounded_rect(ctx, cx0 + 4, cy0 + 3, cw - 8, ch * 0.38, 7)
    ctx.set_source(al.linear(0, cy0, 0, cy0 + ch * 0.4, [(0, (1, 1, 1), 0.38 if lit else 0.2),
                                                          (1, (1, 1, 1), 0.0)]))
    ctx.fill()
    ctx.restore()
    # Lettering.
    al.set_font(ctx, 15.5, al.SANS_CONDENSED)
    ty = cy0 + ch * 0.58
    ctx.new_path()
    al.centred_text_path(ctx, "FREEZE", W / 2, ty + 1.2, spacing=1.2)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.fill()
    ctx.new_path()
    al.centred_text_path(ctx, "FREEZE", W / 2, ty, spacing=1.2)
    ctx.set_source_rgb(*((1.0, 0.95, 0.88) if lit else (0.86, 0.62, 0.58)))
    ctx.fill()


def freeze_pushed():
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, FREEZE_W, FREEZE_H)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.06, 0.06, 0.065)
    ctx.paint()
    freeze_button(ctx, lit=True)
    surface.flush()
    raw = np.ndarray((FREEZE_H, surface.get_stride() // 4, 4), np.uint8, surface.get_data())
    return Image.fromarray(raw[:, :FREEZE_W, 2::-1].copy(), "RGB")


def fitted_freeze_box(x, y, w, h):
    """Where the editor draws the freeze image inside a rectangle: fitted and centred."""
    scale = min(w / FREEZE_W, h / FREEZE_H)
    fw, fh = FREEZE_W * scale, FREEZE_H * scale
    return x + (w - fw) / 2, y + (h - fh) / 2, scale


def draw_unlit_freeze(canvas, rect):
    x, y, scale = fitted_freeze_box(*rect)

    def draw(ctx):
        ctx.translate(x, y)
        ctx.scale(scale, scale)
        freeze_button(ctx, lit=False)
    return draw
