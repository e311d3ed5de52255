"""The Lab skin: a dark riveted laboratory panel with glassware.

Every feature is placed from the "OrvelLab" entry of layout.json, so the
picture follows the layout when the layout changes.
"""

import numpy as np

import artlib as al
import faces

W, H = 1448, 1086
CREAM = (0.88, 0.85, 0.74)
PAINT_DIM = (0.62, 0.60, 0.53)
GUNMETAL = (0.125, 0.13, 0.135)
STEEL = (0.30, 0.31, 0.32)
GLASS = (0.018, 0.03, 0.032)
BRASS = (0.55, 0.47, 0.31)
BLACK_PLATE = (0.07, 0.07, 0.075)


def metal_texture(seed, base, brushed_amount=0.035, mottle=0.07, vertical=False):
    t = np.empty((H, W, 3), np.float32)
    t[:] = base
    shade = 1 + brushed_amount * al.brushed(H, W, seed, 90, vertical) \
        + mottle * al.noise(H, W, seed + 1, 70) + 0.025 * al.noise(H, W, seed + 2)
    # Grime collects in broad patches.
    grime = np.clip(al.noise(H, W, seed + 3, 120), 0, None) * 0.08
    return t * (shade - grime)[..., None]


class Lab(al.Skin):
    LABEL_SHADOW = ((0, 0, 0, 0.7), 1.2)

    def __init__(self, layout):
        super().__init__(layout, W, H)
        self.rivets = []

    # ------------------------------------------------------------ building blocks
    def plate(self, path, base, texture_seed, bevel=3.0, shadow=(0, 6, 9, 0.65), strength=0.55, vertical=False):
        m = self.c.mask(path)
        if shadow:
            self.c.shadow(m, *shadow)
        self.c.tint(metal_texture(texture_seed, base, vertical=vertical), m)
        self.c.bevel(m, bevel, strength)
        return m

    def riveted_plate(self, x, y, w, h, r, base, texture_seed, inset, rivet_r, **plate_options):
        """A rounded plate with a rivet inset from each corner."""
        self.plate(lambda c: al.rounded_rect(c, x, y, w, h, r), base, texture_seed, **plate_options)
        self.corner_rivets(x, y, w, h, inset, rivet_r)

    def name_plate(self, cx, cy, w, h, texture_seed, text, size, spacing, **plate_options):
        """A small black plate centred on (cx, cy) with a painted name."""
        self.plate(lambda c: al.rounded_rect(c, cx - w / 2, cy - h / 2, w, h, 4), BLACK_PLATE, texture_seed,
                   bevel=1.2, **plate_options)
        self.label(text, cx, cy, size, spacing=spacing)

    def brass_plate(self, x, y, w, h, r, texture_seed, text, font, spacing, sheen, glint, **plate_options):
        """A brass plate with text stamped into it. sheen: the (highlight, shade) alphas of its curve;
        glint: the alpha and drop of the light caught by the stamped edges."""
        self.plate(lambda c: al.rounded_rect(c, x, y, w, h, r), BRASS, texture_seed, **plate_options)

        def face(ctx):
            al.rounded_rect(ctx, x, y, w, h, r)
            ctx.set_source(al.linear(0, y, 0, y + h, [(0, (1, 1, 1), sheen[0]), (0.5, (1, 1, 1), 0.0),
                                                       (1, (0, 0, 0), sheen[1])]))
            ctx.fill()
            al.set_font(ctx, *font)
            al.fill_centred_text(ctx, text, x + w / 2, y + h / 2, (0.08, 0.06, 0.04), spacing,
                                 ((1, 0.95, 0.8, glint[0]), glint[1]))
        self.c.draw(face)

    def recess(self, path, colour=GLASS, depth=4.0, shade=0.85):
        m = self.c.mask(path)
        self.c.fill(colour, m)
        self.c.inner_shadow(m, depth, shade)
        self.c.bevel(m, 1.2, 0.45, inset=True, region=al.blur(m, 1.5) * (1 - m) + m)
        return m

    def boss(self, cx, cy, radius, texture, shadow, hot_spot, light, bevel):
        """A round raised metal boss; light is the radial shading from its hot spot, which sits
        hot_spot (fractions of the radius) left of and above the centre."""
        m = self.c.mask(lambda c: al.circle(c, cx, cy, radius))
        self.c.shadow(m, *shadow)
        self.c.tint(texture, m)

        def shading(ctx):
            al.circle(ctx, cx, cy, radius)
            ctx.set_source(al.radial(cx - radius * hot_spot[0], cy - radius * hot_spot[1], 0, cx, cy, radius, light))
            ctx.fill()
        self.c.draw(shading)
        self.c.bevel(m, *bevel)

    def seat(self, cx, cy, radius, depth, drop):
        """The dark round hole a knob turns in."""
        m = self.c.mask(lambda c: al.circle(c, cx, cy, radius))
        self.c.fill((0.02, 0.02, 0.022), m)
        self.c.inner_shadow(m, depth, 0.9, 0, drop)
        return m

    def window(self, x, y, w, h, pad=5, r=5, frame=STEEL, seed=40):
        """A dark glass window in a raised metal frame."""
        self.plate(lambda c: al.rounded_rect(c, x - pad, y - pad, w + 2 * pad, h + 2 * pad, r + pad),
                   frame, seed, bevel=1.6, shadow=(0, 3, 4, 0.6), strength=0.6)
        self.recess(lambda c: al.rounded_rect(c, x, y, w, h, r), depth=3.0)

        def reflection(ctx):
            al.rounded_rect(ctx, x + 2, y + 1.5, w - 4, h * 0.45, r)
            ctx.set_source(al.linear(0, y, 0, y + h * 0.5, [(0, (1, 1, 1), 0.07), (1, (1, 1, 1), 0.0)]))
            ctx.fill()
        self.c.draw(reflection)

    def label(self, text, cx, cy, size, colour=CREAM, family=al.SANS_CONDENSED, spacing=1.5, bold=True):
        self.add_label(text, cx, cy, size, colour, family, spacing, bold)

    def rivet(self, x, y, r=4.5):
        self.rivets.append((x, y, r))

    def corner_rivets(self, x, y, w, h, inset, r):
        for rx, ry in ((x + inset, y + inset), (x + w - inset, y + inset),
                       (x + inset, y + h - inset), (x + w - inset, y + h - inset)):
            self.rivet(rx, ry, r)

    def flush_rivets(self):
        def draw(ctx):
            for x, y, r in self.rivets:
                ctx.set_source(al.radial(x + 1.5, y + 2.5, 0, x + 1.5, y + 2.5, r * 1.9,
                                         [(0, (0, 0, 0), 0.7), (1, (0, 0, 0), 0.0)]))
                al.circle(ctx, x + 1.5, y + 2.5, r * 1.9)
                ctx.fill()
                ctx.set_source(al.radial(x - r * 0.35, y - r * 0.4, 0, x, y, r,
                                         [(0, (0.95, 0.95, 0.92)), (0.35, (0.55, 0.56, 0.57)),
                                          (1, (0.14, 0.14, 0.15))]))
                al.circle(ctx, x, y, r)
                ctx.fill()
        self.c.draw(draw)
        self.rivets = []

    # ------------------------------------------------------------ features
    def panel(self):
        self.c.px = metal_texture(1, GUNMETAL, brushed_amount=0.03)
        # Plate seams: a dark groove with a lit lower lip.
        seams = [(0, 248, W, 248), (0, 692, W, 692), (505, 692, 505, H), (938, 692, 938, H)]

        def grooves(ctx):
            for x0, y0, x1, y1 in seams:
                ctx.move_to(x0, y0)
                ctx.line_to(x1, y1)
            ctx.set_source_rgba(0, 0, 0, 0.85)
            ctx.set_line_width(3)
            ctx.stroke()
            for x0, y0, x1, y1 in seams:
                ctx.move_to(x0 + (2 if x0 == x1 else 0), y0 + (2 if y0 == y1 else 0))
                ctx.line_to(x1 + (2 if x0 == x1 else 0), y1 + (2 if y0 == y1 else 0))
            ctx.set_source_rgba(1, 1, 1, 0.09)
            ctx.set_line_width(1)
            ctx.stroke()
        self.c.draw(grooves)
        for x in range(24, W, 58):
            for y in (236, 260, 680, 704):
                self.rivet(x, y, 4)
        for y in range(290, 680, 58):
            for x in (16, W - 16):
                self.rivet(x, y, 4)
        for y in range(730, H - 10, 58):
            for x in (16, W - 16, 493, 517, 926, 950):
                self.rivet(x, y, 4)
        for x in range(24, W, 58):
            self.rivet(x, 14, 4)
            self.rivet(x, H - 14, 4)

    def tube(self, name, text, scale_right=True):
        x, y, w, h = self.comp(name)
        gx, gw = x - 9, w + 18
        cap_h = 40
        top_cap = (x - 22, y - cap_h + 2, w + 44, cap_h)
        bottom_cap = (x - 22, y + h - 2, w + 44, cap_h)

        # Back plate the tube is mounted on.
        self.riveted_plate(x - 34, y - cap_h - 44, w + 68, h + 2 * cap_h + 62, 14, (0.17, 0.175, 0.18), 11 + int(x),
                           10, 4, bevel=2.5, shadow=(0, 8, 12, 0.7), strength=0.5)

        # The glass cylinder with its dark interior.
        glass = self.c.mask(lambda c: c.rectangle(gx, y - 4, gw, h + 8))
        self.c.shadow(glass, 6, 6, 10, 0.5)

        def cylinder(ctx):
            ctx.rectangle(gx, y - 4, gw, h + 8)
            ctx.set_source(al.linear(gx, 0, gx + gw, 0, [
                (0, (0.30, 0.36, 0.37)), (0.05, (0.06, 0.09, 0.095)), (0.12, GLASS),
                (0.3, (0.035, 0.055, 0.06)), (0.5, (0.02, 0.034, 0.038)), (0.88, GLASS), (0.95, (0.05, 0.075, 0.08)),
                (1, (0.22, 0.27, 0.28))]))
            ctx.fill()
            # Graduations etched into the glass.
            al.tick_marks(ctx, x + 6, [y + h - i * h / 20 for i in range(21)], lambda i: 16 if i % 5 == 0 else 8)
            al.stroke(ctx, (0.75, 0.9, 0.9, 0.16), 1.2)
        self.c.draw(cylinder)
        interior = self.c.mask(lambda c: al.rounded_rect(c, x, y, w, h, 0.16 * w))
        self.c.inner_shadow(interior, 6, 0.5, 0, 0)

        def shine(ctx):
            ctx.rectangle(gx + gw * 0.16, y, gw * 0.05, h)
            ctx.set_source_rgba(1, 1, 1, 0.10)
            ctx.fill()
            ctx.rectangle(gx + gw * 0.80, y, gw * 0.025, h)
            ctx.set_source_rgba(1, 1, 1, 0.06)
            ctx.fill()
        self.c.draw(shine)

        # Metal caps: turned rings around the cylinder.
        for cx0, cy0, cw, ch in (top_cap, bottom_cap):
            m = self.c.mask(lambda c: al.rounded_rect(c, cx0, cy0, cw, ch, 6))
            self.c.shadow(m, 0, 5, 6, 0.7)

            def cap(ctx, cx0=cx0, cy0=cy0, cw=cw, ch=ch):
                al.rounded_rect(ctx, cx0, cy0, cw, ch, 6)
                ctx.set_source(al.linear(cx0, 0, cx0 + cw, 0, [
                    (0, (0.10, 0.10, 0.10)), (0.18, (0.52, 0.53, 0.54)), (0.3, (0.80, 0.81, 0.80)),
                    (0.45, (0.42, 0.43, 0.44)), (0.8, (0.20, 0.205, 0.21)), (1, (0.07, 0.07, 0.07))]))
                ctx.fill()
                for gy in (cy0 + ch * 0.3, cy0 + ch * 0.7):
                    ctx.rectangle(cx0, gy, cw, 2)
                    ctx.set_source_rgba(0, 0, 0, 0.45)
                    ctx.fill()
                    ctx.rectangle(cx0, gy + 2, cw, 1)
                    ctx.set_source_rgba(1, 1, 1, 0.15)
                    ctx.fill()
            self.c.draw(cap)
            self.c.bevel(m, 1.5, 0.35)
            self.rivet(cx0 + 9, cy0 + ch / 2, 3.5)
            self.rivet(cx0 + cw - 9, cy0 + ch / 2, 3.5)

        # Name plate above, scale with MIN and MAX beside.
        self.name_plate(x + w / 2, y - cap_h - 23, 124, 26, 77, text, 15, 2.5, shadow=(0, 2, 3, 0.6), strength=0.5)
        sx = x + w + 13 if scale_right else x - 13
        sign = 1 if scale_right else -1

        def scale(ctx):
            al.tick_marks(ctx, sx, [y + h - i * h / 10 for i in range(11)], lambda i: sign * (10 if i % 5 == 0 else 5))
            ctx.move_to(sx, y)
            ctx.line_to(sx, y + h)
            al.stroke(ctx, PAINT_DIM, 1.5)
        self.c.draw(scale)
        tx = sx + sign * 13
        self.label("MAX", tx + sign * 11, y + 8, 10, PAINT_DIM, spacing=0.5)
        self.label("MIN", tx + sign * 11, y + h - 8, 10, PAINT_DIM, spacing=0.5)

    def dome(self):
        cx, cy, r = self.knob("morbel")
        outer = r + 50
        # The dome: a broad convex shading with a hot spot upper left.
        self.boss(cx, cy, outer, metal_texture(21, (0.36, 0.37, 0.38), brushed_amount=0.05), (0, 14, 22, 0.85),
                  (0.45, 0.5), [(0, (1, 1, 1), 0.42), (0.45, (1, 1, 1), 0.05), (0.8, (0, 0, 0), 0.25),
                                (1, (0, 0, 0), 0.7)], bevel=(7, 0.45))
        # Inner seat in which the wheel turns.
        seat = self.seat(cx, cy, r + 9, 6, 4)
        self.c.bevel(seat, 2.5, 0.6, inset=True, region=al.blur(seat, 3))
        # Numbers 1 to 8 where the wheel's index points for each layer count.
        for k in range(8):
            self.label(str(k + 1), *al.polar(cx, cy, r + 30, -140 + 40 * k), 17, CREAM, al.SANS, 0)
        self.c.draw(lambda ctx: al.radial_ticks(ctx, cx, cy, 29, 10,
                                                lambda k: (r + 13 if k % 4 == 0 else r + 15, r + 19), CREAM, 1.6))
        for k in range(10):
            self.rivet(*al.polar(cx, cy, outer - 8, -135 + 30 * k), 3.8)

    def chamber(self):
        x, y, w, h = self.comp("chamber")
        pad = 20
        corner = 0.07 * w
        self.plate(lambda c: al.rounded_rect(c, x - pad, y - pad, w + 2 * pad, h + 2 * pad, corner + pad),
                   (0.27, 0.28, 0.29), 31, bevel=5, shadow=(0, 12, 18, 0.85), strength=0.6)
        inner = self.c.mask(lambda c: al.rounded_rect(c, x - 4, y - 4, w + 8, h + 8, corner + 4))
        self.c.fill((0.05, 0.05, 0.05), inner)
        glass = self.c.mask(lambda c: al.rounded_rect(c, x, y, w, h, corner))

        def vessel(ctx):
            al.rounded_rect(ctx, x, y, w, h, corner)
            ctx.set_source(al.radial(x + w / 2, y + h * 0.55, 10, x + w / 2, y + h / 2, w * 0.75, [
                (0, (0.03, 0.065, 0.045)), (0.7, (0.012, 0.025, 0.02)), (1, (0.005, 0.01, 0.008))]))
            ctx.fill()
            # A faint graticule on the glass.
            for i in range(1, 8):
                ctx.move_to(x + 8, y + i * h / 8)
                ctx.line_to(x + w - 8, y + i * h / 8)
            for i in range(1, 8):
                ctx.move_to(x + i * w / 8, y + 8)
                ctx.line_to(x + i * w / 8, y + h - 8)
            ctx.set_source_rgba(0.5, 1.0, 0.6, 0.05)
            ctx.set_line_width(1)
            ctx.stroke()
            for i in range(1, 8):
                ctx.move_to(x, y + i * h / 8)
                ctx.line_to(x + 14, y + i * h / 8)
            ctx.set_source_rgba(0.7, 1.0, 0.75, 0.22)
            ctx.set_line_width(1.5)
            ctx.stroke()
        self.c.draw(vessel)
        self.c.inner_shadow(glass, 10, 0.75, 0, 6)

        def reflection(ctx):
            ctx.save()
            al.rounded_rect(ctx, x, y, w, h, corner)
            ctx.clip()
            ctx.move_to(x + w * 0.08, y)
            ctx.line_to(x + w * 0.42, y)
            ctx.line_to(x + w * 0.12, y + h)
            ctx.line_to(x - w * 0.2, y + h)
            ctx.close_path()
            ctx.set_source(al.linear(x, y, x + w * 0.4, y + h, [(0, (1, 1, 1), 0.10), (1, (1, 1, 1), 0.0)]))
            ctx.fill()
            ctx.restore()
        self.c.draw(reflection)
        for fx, fy in ((x - pad / 2, y - pad / 2), (x + w + pad / 2, y - pad / 2),
                       (x - pad / 2, y + h + pad / 2), (x + w + pad / 2, y + h + pad / 2),
                       (x + w / 2, y - pad / 2), (x + w / 2, y + h + pad / 2),
                       (x - pad / 2, y + h / 2), (x + w + pad / 2, y + h / 2)):
            self.rivet(fx, fy, 5)
        self.name_plate(x + w / 2, y + h + pad + 26, 220, 28, 78, "WALL VISUALISER", 14, 2.2, shadow=(0, 3, 4, 0.6))

    def knob_seat(self, name, text):
        cx, cy, r = self.knob(name)
        ring = r + 11
        self.boss(cx, cy, ring, metal_texture(50, (0.34, 0.35, 0.36)), (0, 5, 7, 0.8),
                  (0.4, 0.5), [(0, (1, 1, 1), 0.35), (0.6, (1, 1, 1), 0.0), (1, (0, 0, 0), 0.6)], bevel=(2.2, 0.5))
        self.seat(cx, cy, r + 3, 3, 2)
        self.c.draw(lambda ctx: al.radial_ticks(ctx, cx, cy, 11, 28,
                                                lambda k: (ring + 3, ring + (8 if k in (0, 5, 10) else 6)),
                                                PAINT_DIM, 1.5))
        self.label(text, cx, cy - r - 30, 14, spacing=2.0)
        lx, ly, lw, lh = self.comp("lcd_" + name)
        self.window(lx, ly, lw, lh, pad=4, r=3)

    def mounting_plate(self, x, y, w, h, r, texture_seed, inset, rivet_r):
        self.riveted_plate(x, y, w, h, r, (0.19, 0.195, 0.2), texture_seed, inset, rivet_r,
                           bevel=3, shadow=(0, 8, 12, 0.7))

    def left_panel(self):
        self.mounting_plate(140, 702, 356, 372, 10, 61, 12, 4.5)

    def right_panel(self):
        self.mounting_plate(958, 702, 478, 372, 10, 62, 12, 4.5)
        # Vent slots in the free corner.
        vent = self.c.mask(lambda c: [al.rounded_rect(c, 985, 930 + i * 18, 90, 7, 3.5) for i in range(7)])
        self.c.fill((0.01, 0.01, 0.01), vent)
        self.c.bevel(vent, 1.2, 0.5, inset=True, region=al.blur(vent, 2))

    def preset(self):
        x, y, w, h = self.comp("preset")
        self.mounting_plate(x - 18, y - 34, w + 36, h + 54, 9, 63, 10, 3.5)
        self.label("PRESET", x + w / 2, y - 17, 13, spacing=3)
        self.window(x, y, w, h, pad=5, r=5)
        cell = 0.95 * h

        def dividers(ctx):
            for dx in (x + cell, x + w - cell):
                ctx.rectangle(dx - 1, y + 3, 2, h - 6)
                ctx.set_source_rgba(0.45, 0.47, 0.48, 0.5)
                ctx.fill()
        self.c.draw(dividers)

    def freeze(self):
        self.c.draw(faces.draw_unlit_freeze(self.c, self.comp("freeze")))

    def layer_lamps(self):
        x, y, w, h = self.comp("layer_stack")
        self.window(x, y, w, h, pad=6, r=6)
        c = h / 8

        def lamps(ctx):
            for i in range(8):
                lx, ly = x + 0.2 * w, y + i * c + 0.18 * c
                lw, lh = 0.6 * w, 0.64 * c
                al.rounded_rect(ctx, lx - 2, ly - 2, lw + 4, lh + 4, 5)
                ctx.set_source_rgb(0.16, 0.165, 0.17)
                ctx.fill()
                al.rounded_rect(ctx, lx, ly, lw, lh, 0.3 * min(lw, lh))
                ctx.set_source(al.linear(0, ly, 0, ly + lh, [(0, (0.14, 0.17, 0.06)), (1, (0.05, 0.06, 0.02))]))
                ctx.fill()
                ctx.rectangle(lx + 3, ly + 2, lw - 6, lh * 0.3)
                ctx.set_source_rgba(1, 1, 1, 0.08)
                ctx.fill()
        self.c.draw(lamps)
        for i in range(8):
            self.label(str(8 - i), x - 16, y + (i + 0.5) * c, 12, PAINT_DIM, al.SANS, 0)
        self.label("LAYERS", x + w / 2 - 6, y - 20, 11, spacing=1.5)

    def input_scale(self):
        x, y, w, h = self.comp("input_meter")
        self.window(x, y, w, h, pad=5, r=4)
        marks = [("0", 0.0), ("-6", 0.2), ("-12", 0.4), ("-24", 0.62), ("-48", 1.0)]

        def scale(ctx):
            al.tick_marks(ctx, x + w + 9, [y + 6 + i * (h - 12) / 20 for i in range(21)],
                          lambda i: 8 if i % 5 == 0 else 4)
            al.stroke(ctx, PAINT_DIM, 1.3)
        self.c.draw(scale)
        for text, f in marks:
            self.label(text, x + w + 34, y + 6 + f * (h - 12), 10, PAINT_DIM, al.SANS, 0)
        self.label("INPUT", x + w / 2 + 10, y - 21, 11, spacing=1.5)

    def top(self):
        # Title plate.
        tx, ty, tw, th = 520, 24, 408, 78
        self.brass_plate(tx, ty, tw, th, 8, 71, "HALCYNE VEYRA", (30, al.SANS, True), 4, sheen=(0.18, 0.25),
                         glint=(0.45, 1.5), bevel=3, shadow=(0, 7, 10, 0.75), strength=0.6)
        self.corner_rivets(tx, ty, tw, th, 12, 4)

        # Device mode plate and the options window, on one mounting plate.
        mx, my, mw, mh = self.comp("mode_toggle")
        ox, oy, ow, oh = self.comp("options")
        left, top_ = min(mx, ox) - 20, my - 16
        right, bottom = max(mx + mw, ox + ow) + 20, oy + oh + 18
        self.riveted_plate(left, top_, right - left, bottom - top_, 10, (0.20, 0.205, 0.21), 72, 10, 3.5,
                           bevel=3, shadow=(0, 8, 12, 0.75))
        self.brass_plate(mx, my, mw, mh, 6, 73, "DEVICE MODE", (14, al.SANS_CONDENSED, True), 2, sheen=(0.2, 0.3),
                         glint=(0.4, 1), bevel=2.5, shadow=(0, 4, 5, 0.8), strength=0.65)
        self.window(ox, oy, ow, oh, pad=4, r=7)

        # The animation toggle's strip.
        ax, ay, aw, ah = self.comp("anim")
        self.plate(lambda c: al.rounded_rect(c, ax - 18, ay - 18, aw + 36, ah + 36, 8), (0.20, 0.205, 0.21), 74,
                   bevel=2.5, shadow=(0, 6, 9, 0.7))
        self.window(ax - 4, ay, aw + 8, ah, pad=3, r=4)

    def render(self):
        self.panel()
        self.flush_rivets()
        self.top()
        for name, text, right in (("detune_fluid", "DETUNE", True), ("span_fluid", "SPAN", True),
                                  ("drive_fluid", "DRIVE", False), ("drift_fluid", "DRIFT", True)):
            self.tube(name, text, right)
        self.flush_rivets()
        self.flush_labels()
        self.left_panel()
        self.right_panel()
        self.preset()
        self.flush_rivets()
        self.flush_labels()
        self.chamber()
        self.dome()
        mx, my, mw, mh = self.comp("lcd_morbel")
        self.window(mx, my, mw, mh, pad=6, r=5)
        for name, text in (("detune", "DETUNE"), ("span", "SPAN"), ("valve", "DELAY"), ("width", "WIDTH"),
                           ("mix", "MIX"), ("drive", "DRIVE"), ("drift", "DRIFT")):
            self.knob_seat(name, text)
        self.freeze()
        self.layer_lamps()
        self.input_scale()
        self.flush_rivets()
        self.flush_labels()
        # Vignette and film grain over everything.
        ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
        d = np.sqrt(((xs - W / 2) / (W * 0.62)) ** 2 + ((ys - H / 2) / (H * 0.62)) ** 2)
        self.c.px *= np.clip(1.12 - 0.55 * d ** 2, 0.35, 1.1)[..., None]
        self.c.grain(0.012, 99)
        return self.c
