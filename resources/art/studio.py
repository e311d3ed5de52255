"""The Studio skin: a flat dark panel with recessed wells and windows.

Every feature is placed from the "OrvelStudio" entry of layout.json.
"""

import math

import numpy as np

import artlib as al
import faces

W, H = 1448, 1086
BASE = (0.072, 0.076, 0.08)
CARD = (0.10, 0.106, 0.112)
WELL = (0.028, 0.03, 0.033)
TEXT = (0.80, 0.82, 0.78)
TEXT_DIM = (0.52, 0.55, 0.52)
LIME = (0.84, 1.0, 0.23)
FONT = al.STUDIO_SANS


class Studio(al.Skin):
    def __init__(self, layout):
        super().__init__(layout, W, H)

    # ------------------------------------------------------------ building blocks
    def card(self, x, y, w, h, r=14, colour=CARD):
        m = self.c.mask(lambda c: al.rounded_rect(c, x, y, w, h, r))
        self.c.shadow(m, 0, 8, 16, 0.6)

        def face(ctx):
            al.rounded_rect(ctx, x, y, w, h, r)
            ctx.set_source(al.linear(0, y, 0, y + h, [(0, tuple(v * 1.18 for v in colour)), (1, colour)]))
            ctx.fill()
            al.rounded_rect(ctx, x + 0.5, y + 0.5, w - 1, h - 1, r)
            ctx.set_source(al.linear(0, y, 0, y + h, [(0, (1, 1, 1), 0.10), (0.1, (1, 1, 1), 0.02),
                                                      (1, (0, 0, 0), 0.3)]))
            ctx.set_line_width(1)
            ctx.stroke()
        self.c.draw(face)

    def recess(self, path, colour=WELL, depth=4.0, opacity=0.85):
        m = self.c.mask(path)
        self.c.fill(colour, m)
        self.c.inner_shadow(m, depth, opacity)
        # Lit lower lip of the cut.
        lip = np.clip(al.shift(m, 0, 1) - m, 0, 1) + np.clip(m - al.shift(m, 0, -1), 0, 1) * 0
        self.c.fill((1, 1, 1), al.blur(lip, 0.6) * 0.10)
        return m

    def window(self, x, y, w, h, r=5):
        self.recess(lambda c: al.rounded_rect(c, x, y, w, h, r), depth=3.0)

        def sheen(ctx):
            al.rounded_rect(ctx, x + 1.5, y + 1.5, w - 3, h * 0.42, r)
            ctx.set_source(al.linear(0, y, 0, y + h * 0.45, [(0, (1, 1, 1), 0.05), (1, (1, 1, 1), 0.0)]))
            ctx.fill()
        self.c.draw(sheen)

    def label(self, text, cx, cy, size, colour=TEXT, spacing=2.0, bold=True):
        self.add_label(text, cx, cy, size, colour, FONT, spacing, bold)

    def bezel_well(self, cx, cy, ring, rim, shadow, top_colour, depth):
        """A raised bezel rim around the round well of radius ring cut into it."""
        m = self.c.mask(lambda c: al.circle(c, cx, cy, ring + rim))
        self.c.shadow(m, *shadow)

        def bezel(ctx):
            al.circle(ctx, cx, cy, ring + rim)
            ctx.set_source(al.linear(0, cy - ring, 0, cy + ring, [(0, top_colour), (1, (0.08, 0.085, 0.09))]))
            ctx.fill()
        self.c.draw(bezel)
        self.recess(lambda c: al.circle(c, cx, cy, ring), depth=depth, opacity=0.9)

    # ------------------------------------------------------------ features
    def panel(self):
        ys = np.linspace(0, 1, H, dtype=np.float32)[:, None, None]
        self.c.px[:] = np.array(BASE) * (1.12 - 0.2 * ys)
        self.c.px *= (1 + 0.05 * al.noise(H, W, 3, 90) + 0.02 * al.noise(H, W, 4))[..., None]

    def well(self, name, text, low="0%", high="100%"):
        cx, cy, r = self.knob(name)
        ring = r + 11
        self.bezel_well(cx, cy, ring, 4, (0, 4, 6, 0.55), (0.22, 0.23, 0.24), depth=5)
        self.c.draw(lambda ctx: al.radial_ticks(ctx, cx, cy, 21, 14,
                                                lambda k: (ring + 8, ring + (16 if k % 5 == 0 else 12)),
                                                TEXT_DIM, 1.4))
        self.label(text, cx, cy - ring - 30, 14, spacing=2.5)
        for mark, angle in ((low, -140), (high, 140)):
            mx, my = al.polar(cx, cy, ring + 27, angle)
            self.label(mark, mx, my + 4, 10.5, TEXT_DIM, 0.5)
        self.window(*self.comp("lcd_" + name), r=4)

    def main_well(self):
        cx, cy, r = self.knob("morbel")
        ring = r + 12
        self.bezel_well(cx, cy, ring, 5, (0, 6, 10, 0.6), (0.24, 0.25, 0.26), depth=7)

        def arc(ctx):
            rr = ring + 16
            ctx.new_path()
            ctx.arc(cx, cy, rr, math.radians(-140 - 90), math.radians(140 - 90))
            ctx.set_source_rgba(*LIME, 0.35)
            ctx.set_line_width(3)
            ctx.stroke()
            al.radial_ticks(ctx, cx, cy, 29, 10, lambda k: (rr + 2, rr + (11 if k % 4 == 0 else 6)), TEXT_DIM, 1.5)
        self.c.draw(arc)
        for k in range(8):
            self.label(str(k + 1), *al.polar(cx, cy, ring + 40, -140 + 40 * k), 14, TEXT, 0)
        lx, ly, lw, lh = self.comp("lcd_morbel")
        self.label("MORBEL", cx, ly - 16, 14, spacing=3)
        self.window(lx, ly, lw, lh, r=5)

    def layer_stack(self):
        x, y, w, h = self.comp("layer_stack")
        self.label("LAYER STACK", x + w / 2, y - 13, 11, TEXT_DIM, 2.5)
        c = w / 8
        for i in range(8):
            cx0 = x + i * c + 0.18 * c
            self.window(cx0 - 2, y + 0.2 * h - 2, 0.64 * c + 4, 0.6 * h + 4, r=4)
            self.label(str(i + 1), cx0 + 0.32 * c, y + h / 2, 10, (0.30, 0.32, 0.30), 0)

    def input_slot(self):
        x, y, w, h = self.comp("input_meter")
        self.window(x, y, w, h, r=4)

        def ticks(ctx):
            al.tick_marks(ctx, x + w + 5, [y + 4 + i * (h - 8) / 10 for i in range(11)],
                          lambda i: 7 if i % 5 == 0 else 4)
            al.stroke(ctx, TEXT_DIM, 1.2)
        self.c.draw(ticks)
        self.label("INPUT", x + w / 2, y + h + 18, 11, TEXT_DIM, 2)

    def top(self):
        # Title plate.
        self.card(36, 36, 310, 110, 14, (0.12, 0.126, 0.133))

        def title(ctx):
            al.set_font(ctx, 34, FONT, True)
            al.fill_text(ctx, "HALCYNE", 60, 92, TEXT, 4, "left")
            al.set_font(ctx, 17, FONT, False)
            al.fill_text(ctx, "VEYRA", 62, 124, LIME, 9, "left")
            ctx.rectangle(160, 118, 160, 2)
            ctx.set_source_rgba(*LIME, 0.35)
            ctx.fill()
        self.c.draw(title)
        # The animation toggle's window.
        ax, ay, aw, ah = self.comp("anim")
        self.card(ax - 14, ay - 34, aw + 28, ah + 50, 10)
        self.label("ANIMATION", ax + aw / 2, ay - 17, 10, TEXT_DIM, 2)
        self.window(ax - 4, ay - 2, aw + 8, ah + 4, r=5)
        # Mode plate above the options panel.
        mx, my, mw, mh = self.comp("mode_toggle")
        ox, oy, ow, oh = self.comp("options")
        left, top_ = min(mx, ox) - 16, my - 14
        right, bottom = max(mx + mw, ox + ow) + 16, oy + oh + 16
        self.card(left, top_, right - left, bottom - top_, 12)
        m = self.c.mask(lambda c: al.rounded_rect(c, mx, my, mw, mh, 6))
        self.c.shadow(m, 0, 3, 4, 0.7)

        def plate(ctx):
            al.rounded_rect(ctx, mx, my, mw, mh, 6)
            ctx.set_source(al.linear(0, my, 0, my + mh, [(0, (0.30, 0.32, 0.31)), (1, (0.17, 0.18, 0.18))]))
            ctx.fill()
            al.rounded_rect(ctx, mx + 0.5, my + 0.5, mw - 1, mh - 1, 6)
            ctx.set_source_rgba(1, 1, 1, 0.12)
            ctx.set_line_width(1)
            ctx.stroke()
            ctx.rectangle(mx + 12, my + mh / 2 - 3, 6, 6)
            ctx.set_source_rgba(*LIME, 0.8)
            ctx.fill()
        self.c.draw(plate)
        self.label("LAB MODE", mx + mw / 2 + 8, my + mh / 2, 13, TEXT, 2)
        self.window(ox, oy, ow, oh, r=7)

    def product_plate(self):
        x, y, w, h = 720, 490, 692, 260
        self.card(x, y, w, h, 16, (0.09, 0.095, 0.1))

        def art(ctx):
            ctx.save()
            al.rounded_rect(ctx, x, y, w, h, 16)
            ctx.clip()
            # Eight stacked, drifting waves: a wall of layers.
            for k in range(8):
                ctx.new_path()
                base = y + 60 + k * 20
                for i in range(0, w + 1, 4):
                    px = x + i
                    py = base + 14 * math.sin(i / 70.0 + k * 0.7) * math.sin(i / 230.0 + k * 0.3)
                    (ctx.move_to if i == 0 else ctx.line_to)(px, py)
                ctx.set_source_rgba(*LIME, 0.05 + 0.025 * k)
                ctx.set_line_width(2)
                ctx.stroke()
            ctx.restore()
            al.set_font(ctx, 46, FONT, True)
            al.fill_text(ctx, "HALCYNE VEYRA", x + w - 40, y + h - 42, TEXT, 6, "right", shadow=((0, 0, 0, 0.5), 2))
            al.set_font(ctx, 13, FONT, False)
            al.fill_text(ctx, "WALL OF SOUND  \u00b7  STUDIO", x + w - 40, y + h - 18, LIME, 4, "right")
        self.c.draw(art)

    def visualiser(self):
        x, y, w, h = self.comp("visualizer")
        self.card(x - 18, y - 38, w + 36, h + 62, 14)
        self.label("WALL VISUALISER", x + w / 2, y - 19, 12, TEXT_DIM, 3)
        self.window(x, y, w, h, r=8)

        def grid(ctx):
            for i in range(1, 4):
                ctx.move_to(x + 6, y + i * h / 4)
                ctx.line_to(x + w - 6, y + i * h / 4)
            ctx.set_source_rgba(*LIME, 0.05)
            ctx.set_line_width(1)
            ctx.stroke()
        self.c.draw(grid)

    def preset_and_freeze(self):
        px, py, pw, ph = self.comp("preset")
        fx, fy, fw, fh = self.comp("freeze")
        left, top_ = px - 18, py - 38
        right, bottom = px + pw + 18, max(fy + fh, py + ph) + 20
        self.card(left, top_, right - left, bottom - top_, 14)
        self.label("PRESET", px + pw / 2, py - 19, 12, TEXT_DIM, 3)
        self.window(px, py, pw, ph, r=7)
        cell = 0.95 * ph

        def cells(ctx):
            for dx in (px + cell, px + pw - cell):
                ctx.rectangle(dx - 1, py + 4, 2, ph - 8)
            ctx.set_source_rgba(0.3, 0.32, 0.3, 0.7)
            ctx.fill()
            for cx0 in (px + 3, px + pw - cell + 2):
                al.rounded_rect(ctx, cx0, py + 3, cell - 5, ph - 6, 5)
            ctx.set_source_rgba(1, 1, 1, 0.035)
            ctx.fill()
        self.c.draw(cells)
        self.c.draw(faces.draw_unlit_freeze(self.c, (fx, fy, fw, fh)))
        # A second title plate beside the freeze button.
        tx, ty, tw, th = fx + fw + 40, fy + 22, right - fx - fw - 70, 92
        self.recess(lambda c: al.rounded_rect(c, tx, ty, tw, th, 10), (0.055, 0.058, 0.062), depth=3, opacity=0.6)

        def plate(ctx):
            al.set_font(ctx, 24, FONT, True)
            al.fill_text(ctx, "HALCYNE VEYRA", tx + tw / 2, ty + 46, TEXT, 4)
            al.set_font(ctx, 11, FONT, False)
            al.fill_text(ctx, "LAYERED PITCH WALL", tx + tw / 2, ty + 70, TEXT_DIM, 4)
        self.c.draw(plate)

    def render(self):
        self.panel()
        self.top()
        self.card(36, 180, 486, 272)
        self.card(1052, 180, 360, 272)
        self.card(36, 490, 660, 260)
        self.product_plate()
        self.visualiser()
        self.preset_and_freeze()
        for name, text in (("detune", "DETUNE"), ("span", "SPAN"), ("drive", "DRIVE"), ("drift", "DRIFT"),
                           ("valve", "DELAY")):
            self.well(name, text)
        self.well("width", "WIDTH", "MONO", "WIDE")
        self.well("mix", "MIX", "DRY", "WET")
        self.main_well()
        self.layer_stack()
        self.input_slot()
        self.flush_labels()
        ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
        d = np.sqrt(((xs - W / 2) / W) ** 2 + ((ys - H / 2) / H) ** 2)
        self.c.px *= np.clip(1.05 - 0.5 * d ** 2, 0.6, 1.05)[..., None]
        self.c.grain(0.006, 98)
        return self.c
