#!/usr/bin/env python3
"""Writes the game's procedural textures as PNG files under assets/resources/Textures/
(committed): tileable noise, stripes, tiles, wood and metal, the ground and road surfaces of
each world, water, glass, building fronts and the particle sprites. Every texture wraps
seamlessly (the noise lattices are periodic) and has a power-of-two size, so the engine
builds its mipmaps when it loads it.

    python3 tools/textures/make_textures.py            # all of them
    python3 tools/textures/make_textures.py Grass Ice  # only these

Python 3, standard library only. The same seed gives the same bytes on every run."""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "resources", "Textures")


# --- PNG (8-bit RGBA, no interlace).
def write_png(path, size, pixels):
    """pixels: rows of (r, g, b, a) floats 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((q(r), q(g), q(b), q(a)))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def q(v):
    return max(0, min(255, int(round(v * 255))))


# --- Periodic noise. A lattice of `period` cells per side wraps, so the texture tiles.
class Lattice:
    def __init__(self, period, seed, period_v=None):
        self.p, self.pv = period, period_v or period
        s = seed * 7919 + 17
        self.v = []
        for _ in range(self.p * self.pv):
            s = (s * 1103515245 + 12345) & 0x7FFFFFFF
            self.v.append(s / 0x7FFFFFFF)

    def at(self, i, j):
        return self.v[(j % self.pv) * self.p + (i % self.p)]

    def value(self, u, v):
        """Smooth value noise at (u, v) in lattice cells, 0..1."""
        i, j = math.floor(u), math.floor(v)
        fu, fv = u - i, v - j
        fu, fv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
        a, b = self.at(i, j), self.at(i + 1, j)
        c, d = self.at(i, j + 1), self.at(i + 1, j + 1)
        return (a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv


def fbm(x, y, octaves, base, seed, gain=0.5, stretch=1):
    """Fractal noise at (x, y) in 0..1 texture units, tiling; `base` cells across at the first
    octave and `base * stretch` down (stretch > 1: streaks along x; a fraction 1/k: along y)."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        bu = base << o
        bv = max(1, round(bu * stretch))
        lat = lattice((bu, bv, seed + o), bu, seed + o, bv)
        total += amp * lat.value(x * bu, y * bv)
        norm += amp
        amp *= gain
    return total / norm
LATTICES = {}


def lattice(key, *args):
    """A cached Lattice(*args) (building one is the slow part)."""
    lat = LATTICES.get(key)
    if lat is None:
        lat = LATTICES[key] = Lattice(*args)
    return lat


def cells(x, y, n, seed):
    """Worley cells on an n x n tiling grid: (distance to the nearest point, to the second,
    the nearest cell's random value), distances in cell units."""
    lat = lattice(("cells", n, seed), n * 3, seed)
    u, v = x * n, y * n
    ci, cj = math.floor(u), math.floor(v)
    best, second, val = 9.0, 9.0, 0.0
    for dj in (-1, 0, 1):
        for di in (-1, 0, 1):
            i, j = ci + di, cj + dj
            px = i + lat.at(i % n * 3, j % n)
            py = j + lat.at(i % n * 3 + 1, j % n)
            d = math.hypot(px - u, py - v)
            if d < best:
                best, second, val = d, best, lat.at(i % n * 3 + 2, j % n)
            elif d < second:
                second = d
    return best, second, val


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ramp(stops, t):
    """Colour at t along [(t0, colour), (t1, colour), ...]."""
    t = max(0.0, min(1.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / max(t1 - t0, 1e-6))
    return stops[-1][1]


def hexc(h, a=1.0):
    return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255, a)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# --- The textures: name -> (size, function of (x, y) in 0..1 giving RGBA).
def grass(x, y):
    n = fbm(x, y, 5, 8, 1)
    blades = fbm(x, y, 3, 32, 2, stretch=0.25)  # short vertical streaks
    c = ramp([(0, hexc("#3F7A2E")), (0.5, hexc("#5E9C45")), (1, hexc("#8CC25C"))], n * 0.8 + blades * 0.35 - 0.1)
    fleck = fbm(x, y, 2, 64, 3)
    if fleck > 0.8: c = mix(c, hexc("#B8D070"), 0.3)
    return c


def dirt(x, y):
    n = fbm(x, y, 5, 8, 11)
    pebble = cells(x, y, 24, 12)
    c = ramp([(0, hexc("#6E4F33")), (0.5, hexc("#9A7653")), (1, hexc("#BE9C72"))], n)
    if pebble[0] < 0.22: c = mix(c, hexc("#C9B59A"), 0.55 * (1 - pebble[0] / 0.22))
    return c


def sand(x, y):
    n = fbm(x, y, 4, 8, 21)
    ripple = 0.5 + 0.5 * math.sin((y * 24 + fbm(x, y, 3, 4, 22) * 6) * 2 * math.pi)
    grain = fbm(x, y, 2, 128, 23)
    return ramp([(0, hexc("#B06A36")), (0.5, hexc("#D08A4C")), (1, hexc("#EBB47A"))],
                n * 0.6 + ripple * 0.25 + grain * 0.25 - 0.05)


def rock(x, y):
    # Strata: bands along x, bent by noise.
    warp = fbm(x, y, 4, 4, 31)
    band = 0.5 + 0.5 * math.sin((y * 10 + warp * 3) * 2 * math.pi)
    n = fbm(x, y, 5, 8, 32)
    crack = cells(x, y, 6, 33)
    c = ramp([(0, hexc("#7A3E22")), (0.45, hexc("#A85A32")), (0.7, hexc("#C97C4A")), (1, hexc("#E3A872"))],
             band * 0.55 + n * 0.5 - 0.05)
    if crack[1] - crack[0] < 0.06: c = mix(c, hexc("#5A2C18"), 0.6)
    return c


def snow(x, y):
    n = fbm(x, y, 5, 8, 41)
    sparkle = fbm(x, y, 1, 128, 42)
    c = ramp([(0, hexc("#C9D8E8")), (0.6, hexc("#E8F0F8")), (1, hexc("#FFFFFF"))], n)
    if sparkle > 0.85: c = mix(c, hexc("#FFFFFF"), 0.8)
    return c


def ice(x, y):
    n = fbm(x, y, 4, 4, 51)
    c1 = cells(x, y, 5, 52)
    c2 = cells(x, y, 12, 53)
    c = ramp([(0, hexc("#7FB8DA")), (0.5, hexc("#A9D6EE")), (1, hexc("#DDF2FC"))], n * 0.7 + c1[2] * 0.3)
    edge = c1[1] - c1[0]
    if edge < 0.05: c = mix(c, hexc("#FFFFFF"), 0.7 * (1 - edge / 0.05))
    elif c2[1] - c2[0] < 0.03: c = mix(c, hexc("#EAF8FF"), 0.35)
    return c


def asphalt(x, y):
    n = fbm(x, y, 4, 8, 61)
    grit = fbm(x, y, 1, 128, 62)
    c = ramp([(0, hexc("#2E3034")), (0.5, hexc("#43464C")), (1, hexc("#5C6068"))], n * 0.6 + grit * 0.5 - 0.05)
    if grit > 0.88: c = mix(c, hexc("#8A9098"), 0.4)
    patch = fbm(x, y, 3, 4, 63)
    c = mix(c, hexc("#2A2C30"), 0.35 * smooth(0.55, 0.75, patch))
    return c


def tiles(x, y):
    # 4 x 4 square tiles with grout, each a little different in shade.
    n = 4
    u, v = x * n, y * n
    fu, fv = u - math.floor(u), v - math.floor(v)
    shade = lattice(("tiles",), n, 71).at(math.floor(u), math.floor(v))
    grout = min(fu, fv, 1 - fu, 1 - fv)
    base = mix(hexc("#B9BDC4"), hexc("#D8DCE2"), shade)
    base = mix(base, hexc("#FFFFFF"), 0.25 * fbm(x, y, 3, 16, 72))
    if grout < 0.035: return hexc("#7E838B")
    bevel = smooth(0.035, 0.08, grout)
    return mix(hexc("#9EA3AB"), base, bevel)


def noise(x, y):
    # Neutral grey detail for scenery tinted by its vertex colours.
    n = fbm(x, y, 5, 4, 81)
    g = 0.72 + 0.28 * n
    return (g, g, g, 1.0)


def stripes(x, y):
    # Diagonal hazard stripes, light and dark grey, tinted by the material's colour.
    s = (x + y) * 4
    f = s - math.floor(s)
    wear = fbm(x, y, 4, 8, 91)
    light = 1.0 if f < 0.5 else 0.22
    edge = min(abs(f - 0.5), f, 1 - f)
    if edge < 0.02: light = 0.6
    g = light * (0.85 + 0.15 * wear)
    return (g, g, g, 1.0)


def wood(x, y):
    # Planks along x, four to the texture, with grain, knots and dark seams.
    n = 4
    v = y * n
    plank = math.floor(v)
    fv = v - plank
    shift = lattice(("wood",), n, 101).at(plank, 0)
    grain = fbm(x + shift, y, 4, 4, 102, stretch=8)
    rings = 0.5 + 0.5 * math.sin((fv * 3 + grain * 6 + x * 2) * 2 * math.pi)
    c = ramp([(0, hexc("#7A4A26")), (0.5, hexc("#A0683A")), (1, hexc("#C58D58"))],
             rings * 0.5 + grain * 0.4 + shift * 0.2)
    knot = cells(x + shift, y, 3, 103)
    if knot[0] < 0.08: c = mix(c, hexc("#5A3218"), 0.7)
    if fv < 0.04 or fv > 0.96: c = mix(c, hexc("#3E2412"), 0.8)
    # Butt joints where planks end.
    end = (x * 2 + shift) % 1.0
    if end < 0.01: c = mix(c, hexc("#3E2412"), 0.8)
    return c


def metal(x, y):
    # Brushed steel (streaks along x) in plates with rivets near their corners.
    brush = fbm(x, y, 3, 4, 111, stretch=16)
    n = fbm(x, y, 3, 4, 112)
    g = 0.55 + 0.2 * brush + 0.15 * n
    c = (g, g * 1.01, g * 1.04, 1.0)
    plate = 2
    u, v = x * plate, y * plate
    fu, fv = u - math.floor(u), v - math.floor(v)
    if min(fu, fv, 1 - fu, 1 - fv) < 0.015: return mix(c, (0.2, 0.21, 0.23, 1.0), 0.8)
    for cu in (0.08, 0.92):
        for cv in (0.08, 0.92):
            d = math.hypot(fu - cu, fv - cv)
            if d < 0.035:
                hl = 1 - d / 0.035
                return mix((0.35, 0.36, 0.38, 1.0), (0.95, 0.96, 1.0, 1.0), hl * hl)
    return c


def water(x, y):
    # Deep blue with bright caustic lines where two cell patterns' edges meet.
    n = fbm(x, y, 4, 4, 121)
    a = cells(x, y, 6, 122)
    b = cells(x + 0.37, y + 0.61, 4, 123)
    line = max(1 - (a[1] - a[0]) / 0.12, 0) * 0.6 + max(1 - (b[1] - b[0]) / 0.15, 0) * 0.4
    c = ramp([(0, hexc("#1B5C8A")), (0.5, hexc("#2A7DB4")), (1, hexc("#3F9AD0"))], n)
    return mix(c, hexc("#BFE8FF"), min(line, 1) ** 2 * 0.8)


def glass(x, y):
    # Frosted pane: nearly white, streaked, brighter at the edges; alpha carries the frost.
    streak = fbm(x, y, 3, 4, 131, stretch=0.125)
    edge = min(x, y, 1 - x, 1 - y)
    rim = 1 - smooth(0.0, 0.06, edge)
    g = 0.85 + 0.15 * streak
    a = 0.55 + 0.25 * streak + 0.2 * rim
    return (g * 0.92, g * 0.97, g, min(a, 1.0))


def windows(x, y):
    # A building front: 4 x 8 windows on a concrete face, some lit.
    cols, rows = 4, 8
    u, v = x * cols, y * rows
    fu, fv = u - math.floor(u), v - math.floor(v)
    face = mix(hexc("#8C9098"), hexc("#A8ACB4"), fbm(x, y, 4, 8, 141))
    if 0.18 < fu < 0.82 and 0.2 < fv < 0.8:
        lit = lattice(("windows",), cols * rows, 142).at(math.floor(u) + math.floor(v) * cols, 0)
        glassc = hexc("#F6D88A") if lit > 0.72 else mix(hexc("#2C3E58"), hexc("#5D7FA8"), 1 - fv)
        return glassc
    return face


# Particle sprites: white shapes with soft alpha, coloured by the particles themselves.
def soft(x, y):
    d = math.hypot(x - 0.5, y - 0.5) * 2
    a = max(0.0, 1 - d) ** 1.6
    return (1.0, 1.0, 1.0, a)


def spark(x, y):
    dx, dy = abs(x - 0.5) * 2, abs(y - 0.5) * 2
    core = max(0.0, 1 - math.hypot(dx, dy) * 2.2)
    rays = max(0.0, 1 - dx * 6) * max(0.0, 1 - dy) + max(0.0, 1 - dy * 6) * max(0.0, 1 - dx)
    return (1.0, 1.0, 1.0, min(1.0, core + rays * 0.9))


def shard(x, y):
    # A thin sliver of glass, bright along one edge.
    u, v = x - 0.5, y - 0.5
    inside = abs(u) < 0.42 * (0.5 - v) + 0.02 and -0.45 < v < 0.45
    if not inside: return (1.0, 1.0, 1.0, 0.0)
    edge = 1 - min(1.0, abs(u + 0.12 * (0.5 - v)) * 8)
    return (1.0, 1.0, 1.0, 0.55 + 0.45 * edge)


TEXTURES = {
    "Grass": (256, grass), "Dirt": (256, dirt), "Sand": (256, sand), "Rock": (256, rock),
    "Snow": (256, snow), "Ice": (256, ice), "Asphalt": (256, asphalt), "Tiles": (256, tiles),
    "Water": (256, water), "Noise": (128, noise), "Stripes": (128, stripes), "Wood": (128, wood),
    "Metal": (128, metal), "Glass": (128, glass), "Windows": (128, windows),
    "ParticleSoft": (64, soft), "ParticleSpark": (64, spark), "ParticleShard": (64, shard),
}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name in names or TEXTURES:
        if name not in TEXTURES: sys.exit(f"no texture named {name}; known: {', '.join(TEXTURES)}")
        size, fn = TEXTURES[name]
        # Sample at pixel centres, so the left and right columns meet as neighbours do.
        pixels = [[fn((i + 0.5) / size, (j + 0.5) / size) for i in range(size)] for j in range(size)]
        path = os.path.join(OUT, name + ".png")
        write_png(path, size, pixels)
        print(f"wrote {os.path.relpath(path)} ({size} x {size})")


if __name__ == "__main__":
    main(sys.argv[1:])
