#!/usr/bin/env python3
"""Builds the world scenes (assets/scenes/<World>.json) from the compact stage descriptions in
tools/levels/stages/ (format: tools/levels/README.md). Stages of a world are laid end to end
along +z; each gets its checkpoint, start point, course line for the autopilot and stage
marker; the world gets its stage manager, what lies below the road (ground, water or a void),
its scenery and, at its end, a stage gate. It also writes the worlds' road, water and scenery
materials. Game components whose type is not registered yet under game/ are left out (the
object keeps its mesh and collider) and listed as placeholders. Run from anywhere; the output
is committed."""
import glob, json, math, os, random, re, sys

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
STAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stages")
WIDTH = 6.0          # default road width (a stage's `width` line or a segment's w= changes it)
JUMP_LEAD = 1.0      # jump this far before an edge (the press lands a frame later)
TRIGGER_LAYER = 2    # trigger volumes stay out of the rider's ground casts
PAD = 4.0            # a stage's first pad; its start point and checkpoint stand on it
START_AT = 0.5       # along the pad
CHECKPOINT_AT = 2.5  # its trigger 1 m deep, so the rider starts 1.5 m short of it
# Bots: a link over every gap from LINK_LEAD before its edge to LINK_LAND past the far edge
# (the baked mesh stops half an agent short of each edge), a fall point just short of each gap
# and a crash point CRASH_LEAD before each trap.
LINK_LEAD = 1.0
LINK_LAND = 1.5
LINK_WIDTH = 4.0
FALL_AT = 0.3
CRASH_LEAD = 2.0
STAGES_PER_WORLD = 6

# The worlds in play order; each gate leads to the next, the last one's says "Coming Soon".
# `below`: what a rider falls into, `depth` metres under the world's lowest road: `ground` and
# `water` wear the theme's ground material (tools/data), the water flowing; a `void` shows
# nothing. Deep enough everywhere that a rider falling off is falling fast (the jetpack offer)
# before he lands. `road`: texture, tint and repeats per metre of the road surface.
WORLDS = [
    {"name": "Meadow", "below": "ground", "depth": 24, "road": ("Dirt", "#FFFFFF", 0.25), "scenery": "meadow"},
    {"name": "Canyon", "below": "water", "depth": 24, "road": ("Sand", "#FFFFFF", 0.25), "scenery": "canyon"},
    {"name": "Glacier", "below": "water", "depth": 24, "road": ("Ice", "#FFFFFF", 0.2), "scenery": "glacier"},
    {"name": "Skyline", "below": "void", "depth": 45, "road": ("Asphalt", "#FFFFFF", 0.25), "scenery": "skyline"},
]
MATERIALS_DIR = "Materials/Worlds"
BOOST_CLEAR = 70.0   # metres of road from a speed strip to the next ferry or ship
# Every kind of level object appears in every world at least once (checked at the end).
REQUIRED_KINDS = None  # filled from KINDS below

def registered():
    names = set()
    for f in glob.glob(os.path.join(REPO, "game", "**", "*.cpp"), recursive=True):
        names.update(re.findall(r"ENGINE_REGISTER_COMPONENT\((\w+)\)", open(f).read()))
    return names
AVAILABLE = registered()
PLACEHOLDERS = set()

def asset(path, fallback=None):
    """An asset by resource path when its file exists, else `fallback` (the level templates'
    materials and effects are made by the level objects' authors; the scene must load either way)."""
    if os.path.exists(os.path.join(REPO, "assets", "resources", path + ".json")):
        return path
    MISSING.add(path)
    return fallback
MISSING = set()
LV = "Prefabs/Level/"

def authored(template, game_type, *names):
    """Fields of `game_type` as its template authors them (the sounds of glass, springs and
    checkpoints), so that every placed copy plays what the template plays."""
    text = open(os.path.join(REPO, "assets", "resources", template + ".json")).read()
    root = json.loads("\n".join(l for l in text.split("\n") if not l.strip().startswith("//")))["root"]
    fields = next((c.get("fields", {}) for c in root["components"] if c["type"] == game_type), {})
    return {n: fields[n] for n in names if n in fields}

def comp(type_, fields=None):
    """A game component, or None (a placeholder) while its type is not registered."""
    if type_ not in AVAILABLE:
        PLACEHOLDERS.add(type_)
        return None
    return {"type": type_, "fields": fields or {}}
ENGINE_TYPES = {"TextMesh", "BoxCollider", "MeshRenderer", "Transform", "NavMeshLink"}
def ref(path, type_):
    """A reference to a component; None while a game type is not registered yet."""
    return {"path": path, "type": type_} if type_ in AVAILABLE or type_ in ENGINE_TYPES else None

def r4(v): return [round(x, 4) for x in v]
def obj(name, pos=(0, 0, 0), scale=None, yaw=0, comps=(), children=(), mesh=None, mat=None,
        solid=False, trigger=False, tag=None, active=True, walkable=False):
    o = {"name": name, "position": r4(pos)}
    if yaw: o["rotation"] = [0, round(yaw, 3), 0]
    if scale: o["scale"] = r4(scale)
    if tag: o["tag"] = tag
    if not active: o["active"] = False
    cs = []
    if mesh:
        cs += [{"type": "MeshFilter", "fields": {"meshName": mesh}},
               {"type": "MeshRenderer", "fields": {"materials": [mat or "Materials/TitleBlock"]}}]
    if solid:
        cs.append({"type": "MeshCollider", "fields": {"mesh": mesh}} if mesh == "Ramp" else {"type": "BoxCollider", "fields": {}})
    if trigger:
        cs.append({"type": "BoxCollider", "fields": {"isTrigger": True}})
        o["layer"] = TRIGGER_LAYER
    if walkable:
        cs.append({"type": "NavMeshSource", "fields": {"mesh": mesh}})
    cs += [c for c in comps if c]
    o["components"] = cs
    if children: o["children"] = list(children)
    return o

DEAD_GROUND_TAG = "DeadGround"  # a falling bot stops on it (the rider's dead ground kills by component)

# --- Level object kinds: compact parameters -> scene objects. `p` holds the parameters
# (floats), `c` the placement (world position of the object's base, yaw, names).
def k_box(type_, mat, solid=True, fields=lambda p, c: {}, show=False, tag=None):
    def make(p, c):
        l, w, h = p.get("l", 3), p.get("w", c["width"]), p.get("h", 0.4 if solid else 2)
        pos = (c["x"], c["y"] + (-h / 2 if solid else h / 2), c["z"])
        return [obj(c["name"], pos, (w, h, l), c["yaw"], [comp(type_, fields(p, c))], mesh="Cube" if solid or show or p.get("show") else None,
                    mat=asset(mat, "Materials/TitleBlock") if mat else None, solid=solid, trigger=not solid, tag=tag)]
    return make

def k_chain(p, c):
    n, step = int(p.get("count", 3)), p.get("step", 4)
    f = (math.sin(math.radians(c["yaw"])), math.cos(math.radians(c["yaw"])))
    out = []
    for i in range(n):
        nm = f"{c['name']}_{i}"
        nxt = ref(f"{c['path']}/{c['name']}_{i + 1}", "DisableObjectGround") if i + 1 < n else None
        fields = {"target": f"{c['path']}/{nm}/Lamp", "effect": f"{c['path']}/{nm}/Glow", "defaultActive": i == 0}
        if nxt: fields["nextGround"] = nxt
        pos = (c["x"] + f[0] * step * i, c["y"] - 0.2, c["z"] + f[1] * step * i)
        out.append(obj(nm, pos, None, c["yaw"], [comp("DisableObjectGround", fields)], children=[
            obj("Slab", (0, 0, 0), (c["width"], 0.4, 3), mesh="Cube", mat=asset(LV + "Materials/ChainPlatform", "Materials/TitleRamp"), solid=True),
            obj("Lamp", (c["width"] / 2 + 0.5, 1, 0), (0.5, 2, 0.5), mesh="Cube", mat=asset(LV + "Materials/Hidden", "Materials/TitleBlock")),
            obj("Glow", (c["width"] / 2 + 0.5, 2.3, 0), (0.6, 0.6, 0.6), mesh="Sphere", mat=asset(LV + "Materials/ChainArmed", "Materials/TitleRamp"))]))
    return out

def k_mover(closed):
    def make(p, c):
        span, t = p.get("span", 8), p.get("time", 4)
        y, yaw = math.radians(c["yaw"]), c["yaw"]
        right = (math.cos(y), -math.sin(y))
        base = (c["x"], c["y"] - 0.2, c["z"])
        pts = [(0, 0), (span, 0)] if not closed else [(0, -span / 2), (span, -span / 2), (span, span / 2), (0, span / 2)]
        points = [obj(f"P{i}", (base[0] + right[0] * a + math.sin(y) * b, base[1] + p.get("rise", 0) * (i % 2),
                                base[2] + right[1] * a + math.cos(y) * b)) for i, (a, b) in enumerate(pts)]
        plat = obj("Platform", base, None, yaw, [comp("MoveObjectB", {
            "timeMove": t, "closedPath": closed, "lookAtTarget": closed, "rotationSpeed": 4,
            "points": [f"{c['path']}/{c['name']}/Points/P{i}" for i in range(len(pts))]})], children=[
            obj("Deck", (0, 0, 0), (4, 0.4, 4), mesh="Cube", mat=asset(LV + "Materials/Platform", "Materials/TitleRamp"), solid=True),
            obj("Zone", (0, 1, 0), (4, 2, 4), comps=[comp("MovingZoneB")], trigger=True)])
        return [obj(c["name"], (0, 0, 0), children=[plat, obj("Points", children=points)])]
    return make

def k_ship(p, c):
    length = p.get("route", 20)
    y = math.radians(c["yaw"])
    r = (math.cos(y), -math.sin(y))
    f = (math.sin(y), math.cos(y))
    off = p.get("x", c["width"] / 2 + 4)
    q = (c["x"] + r[0] * off, c["y"] - 1, c["z"] + r[1] * off)
    route = [q, (q[0] + f[0] * length / 2 + r[0] * 3, q[1], q[2] + f[1] * length / 2 + r[1] * 3), (q[0] + f[0] * length, q[1], q[2] + f[1] * length)]
    path = f"{c['path']}/{c['name']}"
    ship = obj("Ship", q, None, c["yaw"], [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [3, 2, 6]}},
        comp("ShipB", {"speed": p.get("speed", 5), "rotationSpeed": 3, "guide": f"{path}/Ship/Guide",
                       "movePoints": [f"{path}/Route/P{i}" for i in range(3)]})], children=[
        obj("Deck", (0, 0.3, 0), (3, 0.6, 6), mesh="Cube", mat=asset(LV + "Materials/Ship", "Materials/TitleRamp"), solid=True),
        obj("Zone", (0, 1.5, 0), (3, 2, 6), comps=[comp("MovingZoneB")], trigger=True),
        obj("Guide", (0, 2.5, 0), (0.5, 0.5, 0.5), mesh="Sphere", mat=asset(LV + "Materials/Guide", "Materials/TitleRamp"))])
    ship["layer"] = TRIGGER_LAYER
    quay = obj("Quay", (q[0] - r[0] * 3, q[1], q[2] - r[1] * 3), (2, 1.2, 6), c["yaw"], mesh="Cube",
               mat=asset(LV + "Materials/Deck", "Materials/TitleBlock"), solid=True)
    reseter = obj("Reseter", (route[-1][0], route[-1][1] + 1, route[-1][2]), (4, 3, 2), c["yaw"],
                  [comp("TransportReseterB", {"transporter": ref(f"{path}/Ship", "ShipB")})], trigger=True)
    return [obj(c["name"], children=[ship, quay, reseter, obj("Route", children=[
        obj(f"P{i}", pt, yaw=c["yaw"]) for i, pt in enumerate(route)])])]

def k_hidden(p, c):
    l, w, h = p.get("l", 2), p.get("w", c["width"]), p.get("h", 1.5)
    o = obj(c["name"], (c["x"], c["y"] + h / 2, c["z"]), (w, h, l), c["yaw"], [comp("HiddenTrapB", {
        "isActive": bool(p.get("armed", 1)), "effect": f"{c['path']}/{c['name']}/Spikes"})], trigger=True, children=[
        obj("Spikes", (0, -0.4, 0), (0.9, 0.2, 0.9), mesh="Cube", mat=asset(LV + "Materials/Hidden", "Materials/TitleBlock"))])
    return [o]

# Pickups come from their templates (Prefabs/Level/Pickups): the template's tree placed at
# the object, its internal references (`refs`, paths inside the template) made scene paths.
PICKUPS = "Prefabs/Level/Pickups/"
def k_template(template, game_type, refs=(), fields=lambda p, c: {}, lift=0.0):
    def make(p, c):
        path = os.path.join(REPO, "assets", "resources", template + ".json")
        root = json.loads(open(path).read())["root"]
        root["name"] = c["name"]
        root["position"] = r4((c["x"], c["y"] + lift, c["z"]))
        if c["yaw"]: root["rotation"] = [0, round(c["yaw"], 3), 0]
        for cp in root["components"]:
            if cp["type"] != game_type: continue
            f = cp.setdefault("fields", {})
            for r in refs:
                if r in f: f[r] = f"{c['path']}/{c['name']}/{f[r]}"
            f.update(fields(p, c))
            if game_type not in AVAILABLE: PLACEHOLDERS.add(game_type)
        return [root]
    return make

def named(p, what, fallback):
    name = p.get("_name", fallback)
    if not os.path.exists(os.path.join(REPO, "assets", "resources", f"Datas/{what}/{name}.json")):
        sys.exit(f"no {what[:-1].lower()} named '{name}' in assets/resources/Datas/{what}")
    return f"Datas/{what}/{name}"

def k_coins(p, c):
    """A row of `count` coins, `step` apart along the road, at waist height."""
    n, step = int(p.get("count", 5)), p.get("step", 1.5)
    f = (math.sin(math.radians(c["yaw"])), math.cos(math.radians(c["yaw"])))
    coin = k_template(PICKUPS + "Coin", "CoinB", lift=1.0)
    out = []
    for i in range(n):
        ci = dict(c, name=f"{c['name']}_{i}", x=c["x"] + f[0] * step * i, z=c["z"] + f[1] * step * i)
        out += coin(p, ci)
    return out

def k_no_popup(p, c):
    o = k_template(PICKUPS + "BlockPopupArea", "BlockPopupArea")(p, c)[0]
    for cp in o["components"]:
        if cp["type"] == "BoxCollider":
            l, w, h = p.get("l", 10), p.get("w", c["width"] + 4), p.get("h", 6)
            cp["fields"].update({"size": [w, h, l], "center": [0, h / 2, 0]})
    return [o]

KINDS = {
    "coins":        k_coins,
    "booster":      k_template(PICKUPS + "BoosterPoint", "GetBoosterPointB", refs=("main", "modelParent"),
                               fields=lambda p, c: {"booster": named(p, "Boosters", "Jetpack")}),
    "skin":         k_template(PICKUPS + "SkinPoint", "GetSkinPointB", refs=("main", "modelParent"),
                               fields=lambda p, c: {"shopData": named(p, "Skins", "Ninja")}),
    "ad_button":    k_template(PICKUPS + "WatchAdsTrigger", "WatchAdsTriggerB", refs=("button",)),
    "no_popup":     k_no_popup,
    "dead_ground":  k_box("DeadGroundB", LV + "Materials/DeadGround", tag=DEAD_GROUND_TAG),
    "trap_ground":  k_box("TrapGround", LV + "Materials/TrapGround"),
    "vanish_ground": k_box("DisapearGround", LV + "Materials/Disapear", fields=lambda p, c: {
                        "disapearEffect": asset(LV + "Effects/DustEffect")}),
    "glass":        k_box("GlassB", LV + "Materials/Glass", fields=lambda p, c: {
                        "_renderer": {"path": f"{c['path']}/{c['name']}", "type": "MeshRenderer"}, "timeFade": p.get("fade", 0.3),
                        "brokenGlass": asset(LV + "Effects/GlassShards"), **authored(LV + "Glass", "GlassB", "breakSound")}),
    "chain":        k_chain,
    "trap":         k_box("TrapB", LV + "Materials/Trap", solid=False, show=True, fields=lambda p, c: {
                        "disapearAfterAffect": bool(p.get("vanish", 0)), "spawnEffectAtPlayer": True,
                        "effect": asset(LV + "Effects/TrapHit")}),
    "hidden_trap":  k_hidden,
    "hole_check":   k_box("HoleCheckB", None, solid=False),
    "mover":        k_mover(False),
    "loop_mover":   k_mover(True),
    "ship":         k_ship,
    "spring":       k_box("SpringB", LV + "Materials/Spring", fields=lambda p, c: {
                        "force": p.get("force", 16), **authored(LV + "Spring", "SpringB", "sound")}),
    "spring_bomb":  k_box("SpringBombB", LV + "Materials/Bomb", fields=lambda p, c: {
                        "force": p.get("force", 16), "explosionEffect": asset(LV + "Effects/Explosion"),
                        **authored(LV + "SpringBomb", "SpringBombB", "sound")}),
    "wind":         k_box("EnvironmentForceB", None, solid=False, fields=lambda p, c: {
                        "constForce": p.get("force", 6), "removePlayerGravity": bool(p.get("lift", 0))}),
    "conveyor":     k_box("EnvironmentForceB", None, solid=False, fields=lambda p, c: {"constForce": p.get("force", 6)}),
    "speed":        k_box("SpeedBoost", None, solid=False, fields=lambda p, c: {"boostValue": p.get("boost", 5)}),
}

REQUIRED_KINDS = sorted(KINDS)

# --- Descriptions.
SEGMENTS = {"straight": 1, "up": 2, "down": 2, "gap": 1, "turn": 1, "ferry": 1, "sail": 1}

def parse(path):
    stage = {"id": None, "width": WIDTH, "segments": []}
    for n, raw in enumerate(open(path), 1):
        line = raw.split("#", 1)[0].strip()
        if not line: continue
        words = line.split()
        where = f"{path}:{n}"
        args = [w for w in words[1:] if "=" not in w]
        try:
            kv = {k: float(v) for k, v in (w.split("=", 1) for w in words[1:] if "=" in w)}
        except ValueError:
            sys.exit(f"{where}: key=value needs a number as value: {line}")
        if words[0] == "stage":
            stage["id"] = args[0]
        elif words[0] == "width":
            try:
                stage["width"] = float(args[0])
            except (IndexError, ValueError):
                sys.exit(f"{where}: width takes a number of metres")
            if stage["segments"]: sys.exit(f"{where}: width comes before the first segment (w= changes one segment)")
            if not 3 <= stage["width"] <= 10: sys.exit(f"{where}: a road from 3 to 10 m wide")
        elif words[0] == "+":
            if not stage["segments"]: sys.exit(f"{where}: an object needs a segment before it")
            if not args or args[0] not in KINDS: sys.exit(f"{where}: unknown object kind {args[:1]}; kinds: {', '.join(KINDS)}")
            # A word after the kind names its record (`+ booster Shield`).
            stage["segments"][-1]["objects"].append((args[0], dict(kv, _name=args[1]) if len(args) > 1 else kv))
        elif words[0] in SEGMENTS:
            try:
                nums = [float(a) for a in args]
            except ValueError:
                sys.exit(f"{where}: {words[0]} takes numbers: {line}")
            need = SEGMENTS[words[0]]
            if len(nums) < need: sys.exit(f"{where}: {words[0]} needs {need} numbers")
            if "w" in kv and not 3 <= kv["w"] <= 10: sys.exit(f"{where}: w= is a road from 3 to 10 m wide")
            stage["segments"].append({"kind": words[0], "nums": nums, "kv": kv, "objects": [], "where": where})
        else:
            sys.exit(f"{where}: unknown line '{words[0]}'")
    if not stage["id"]: sys.exit(f"{path}: no 'stage <ID>' line")
    return stage

# --- Layout.
class Cursor:
    def __init__(self, z): self.x, self.y, self.z, self.yaw = 0.0, 0.0, z, 0.0
    def fwd(self): a = math.radians(self.yaw); return (math.sin(a), math.cos(a))
    def at(self, d, side=0.0):
        f = self.fwd(); return (self.x + f[0] * d + f[1] * side, self.z + f[1] * d - f[0] * side)
    def advance(self, d, dy=0.0):
        self.x, self.z = self.at(d); self.y += dy

class World:
    """What the stages of one world leave for the world-wide parts: the road's footprint (for
    the scenery to keep clear of), its lowest point (for what lies below) and the kinds used."""
    def __init__(self, spec):
        self.spec, self.name = spec, spec["name"]
        self.road = []        # (x0, z0, x1, z1, half width, y) along the riding line
        self.keep_out = []    # (x, z) of every level object, movers' points and ship routes
        self.kinds = set()
        self.low = 0.0
        self.along = 0.0      # metres of road laid so far in this world
        self.boosts = []      # (metres along, where) of each speed strip
        self.holds = []       # (metres along, where) of each ferry and sail
        mat = f"{MATERIALS_DIR}/{self.name}Road"
        self.road_mat = mat

def walk_positions(o, parent=(0.0, 0.0, 0.0), yaw=0.0):
    """World positions (x, z) of an object tree made by the kinds (positions are world ones at
    the top; children are local to parents that carry a yaw and no scale worth counting)."""
    p = o.get("position", [0, 0, 0])
    a = math.radians(yaw)
    wx = parent[0] + p[0] * math.cos(a) + p[2] * math.sin(a)
    wz = parent[2] - p[0] * math.sin(a) + p[2] * math.cos(a)
    out = [(wx, wz)]
    y = yaw + (o.get("rotation", [0, 0, 0])[1] if "rotation" in o else 0)
    tops = []
    for ch in o.get("children", []):
        pts = walk_positions(ch, (wx, 0, wz), y)
        tops.append(pts[0])
        out += pts
    if o["name"] in ("Route", "Points"):
        # A mover's or a ship's way between its points, every 2 m.
        for (ax, az), (bx, bz) in zip(tops, tops[1:]):
            n = int(math.hypot(bx - ax, bz - az) / 2)
            out += [(ax + (bx - ax) * k / (n + 1), az + (bz - az) * k / (n + 1)) for k in range(1, n + 1)]
    return out

def build_stage(world, index, stage, cur, root):
    path, objs, course = root, [], []
    bot = {"points": [], "links": [], "suicides": []}  # the stage's parkour area
    width = stage["width"]
    def bot_point(xz, y): bot["points"].append(r4((xz[0], y, xz[1])))
    def point(jump=False, wait=0.0, speed=1.0, at=None, hold=None):
        pos = at if at is not None else (cur.x, cur.y, cur.z)
        pt = {"position": r4(pos)}
        if jump: pt["jump"] = True
        if wait: pt["wait"] = wait
        if speed != 1: pt["speed"] = speed
        if hold:  # stand here until the object at `hold[0]` comes within hold[2] of hold[1]
            pt["holdFor"] = hold[0]
            pt["holdAt"] = r4(hold[1])
            pt["holdRadius"] = hold[2]
        course.append(pt)
    def approach(run_up):
        # The road's last point would lie past where a ferry or a spring wants the rider; at
        # full speed up to `run_up` metres before the edge, slowing down only from there.
        if course and math.dist(course[-1]["position"], (cur.x, cur.y, cur.z)) < 0.01: course.pop()
        back = min(run_up, max(0.0, last_length - 0.5))
        if back > 1:
            a = cur.at(-back)
            point(at=(a[0], cur.y, a[1]))
    def footprint(length, w):
        a, b = cur.at(0), cur.at(length)
        world.road.append((a[0], a[1], b[0], b[1], w / 2, cur.y))
        world.low = min(world.low, cur.y)
    def ground(name, length, start_y, end_y, w, back=0.0):
        mat = world.road_mat
        footprint(length, w)
        world.low = min(world.low, end_y)
        if start_y == end_y:
            # `back`: reaching into the turn pad before it, so the turn leaves no notch.
            mid = cur.at((length - back) / 2)
            objs.append(obj(name, (mid[0], start_y - 0.5, mid[1]), (w, 1, length + back), cur.yaw, mesh="Cube", mat=mat, solid=True, walkable=True))
        else:
            mid = cur.at(length / 2)
            h = abs(end_y - start_y)
            yaw = cur.yaw if end_y > start_y else cur.yaw + 180
            objs.append(obj(name, (mid[0], min(start_y, end_y) + h / 2, mid[1]), (w, h, length), yaw, mesh="Ramp", mat=mat, solid=True, walkable=True))
            objs.append(obj(name + "_Base", (mid[0], min(start_y, end_y) - 0.5, mid[1]), (w, 1, length), cur.yaw, mesh="Cube", mat=mat, solid=True))
    def gap_for_bots(length, dy, land=LINK_LAND):
        near, far = cur.at(-LINK_LEAD), cur.at(length + land)
        bot_point(near, cur.y); bot_point(far, cur.y + dy)
        bot["links"].append((bot["points"][-2], bot["points"][-1]))
        fall = cur.at(-FALL_AT)
        bot["suicides"].append({"position": (fall[0], cur.y, fall[1]), "yaw": cur.yaw, "type": 0, "distance": 1})
    def piece(name, xz, y, kind, p):
        c = {"x": xz[0], "y": y, "z": xz[1], "yaw": cur.yaw, "name": name, "path": root, "width": w}
        made = KINDS[kind](p, c)
        world.kinds.add(kind)
        objs.extend(made)
        return made
    # Checkpoint of this stage on its first pad, the start point 2 m before it: a rider
    # brought to the stage (a new game, a gate, a skip) unlocks it with his first metres.
    cp = f"{root}/CheckPoint"
    cx, cz = cur.at(CHECKPOINT_AT)
    objs.append(obj("CheckPoint", (cx, cur.y, cz), None, cur.yaw, [comp("CheckPointB", {
        "StageData": f"Datas/Stages/{world.name}/Stage{index}", "StartPoint": f"{cp}/StartPoint", "main": f"{cp}/Main",
        "unlockedGroup": f"{cp}/Unlocked", "lockedGroup": f"{cp}/Locked", "_collider": ref(cp, "BoxCollider"),
        "particle": asset("Prefabs/World/CheckPointEffect"), **authored("Prefabs/CheckPoint", "CheckPointB", "reachAudio")})], children=[
        obj("Main", (width / 2 + 0.4, 1.5, 0), (0.4, 3, 0.4), mesh="Cube", mat=asset("Prefabs/World/CheckPointPole", "Materials/TitleBlock")),
        obj("Unlocked", (width / 2 + 0.4, 3.3, 0), (0.8, 0.8, 0.8), mesh="Sphere", mat=asset("Prefabs/World/CheckPointUnlocked", "Materials/TitleRamp")),
        obj("Locked", (width / 2 + 0.4, 3.3, 0), (0.8, 0.8, 0.8), mesh="Cube", mat=asset("Prefabs/World/CheckPointLocked", "Materials/TitleBlock")),
        obj("StartPoint", (0, 0, START_AT - CHECKPOINT_AT))]))
    objs[-1]["components"].insert(0, {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [width, 3, 1]}})
    objs[-1]["layer"] = TRIGGER_LAYER
    ground("Pad", PAD, cur.y, cur.y, width); world.along += PAD; cur.advance(START_AT); point(); bot_point((cur.x, cur.z), cur.y); cur.advance(PAD - START_AT)
    segs = stage["segments"]
    last_length = 0.0  # of the segment before, when it was road the rider can run up on
    for i, seg in enumerate(segs):
        k, nums, kv = seg["kind"], seg["nums"], seg["kv"]
        w = kv.get("w", width)
        nxt = segs[i + 1]["kind"] if i + 1 < len(segs) else None
        start = (cur.x, cur.y, cur.z, cur.yaw)
        name = f"S{i}_{k}"
        prev = segs[i - 1]["kind"] if i > 0 else None
        if k == "straight":
            ground(name, nums[0], cur.y, cur.y, w, back=w / 2 if prev == "turn" else 0.0); length, dy = nums[0], 0
        elif k in ("up", "down"):
            if prev == "turn": sys.exit(f"{seg['where']}: a straight between a turn and a slope, so the turn pad meets a flat road")
            dy = nums[1] * math.tan(math.radians(nums[0])) * (1 if k == "up" else -1)
            ground(name, nums[1], cur.y, cur.y + dy, w); length = nums[1]
        elif k == "gap":
            length, dy = nums[0], -kv.get("drop", 0)
            footprint(length, w)
            gap_for_bots(length, dy)
            if "glass" in kv:
                # A pane across the hole: ridden over at speed, it fades under the wheels.
                piece(f"{name}_glass", cur.at(length / 2), cur.y, "glass", {"l": length + 0.3, "w": w, "h": 0.3, "fade": kv["glass"]})
            else:
                cur.advance(-JUMP_LEAD); point(jump=True); cur.advance(JUMP_LEAD)
            if "wind" in kv:
                # Blowing back along the road over the run-up and the hole.
                lw = length + 3
                piece(f"{name}_wind", cur.at(length / 2 - 1.5), cur.y, "wind",
                      {"l": lw, "w": w + 2, "h": 5, "force": kv["wind"]})
                objs[-1]["rotation"] = [0, round(cur.yaw + 180, 3), 0]
        elif k == "turn":
            cur.advance(w / 2)
            world.road.append((cur.x, cur.z, cur.x, cur.z, w / 2 * 1.42, cur.y))
            objs.append(obj(name, (cur.x, cur.y - 0.5, cur.z), (w, 1, w), cur.yaw, mesh="Cube", mat=world.road_mat, solid=True, walkable=True))
            point(); bot_point((cur.x, cur.z), cur.y); cur.yaw += nums[0]; cur.advance(w / 2)
            length, dy = 0, 0
        elif k == "ferry":
            # A platform shuttles across the hole, easing in and out at the edges. The rider waits
            # at the edge for it, boards, waits on board for the far edge and rides off.
            length, dy = nums[0], 0
            deck = 5.0
            if length < deck + 2: sys.exit(f"{seg['where']}: a ferry needs a hole of at least {deck + 2} m")
            footprint(length, w)
            gap_for_bots(length, 0)
            near, far = cur.at(deck / 2 + 0.05), cur.at(length - deck / 2 - 0.05)
            pname = name
            base = f"{root}/{pname}"
            plat = obj("Platform", (near[0], cur.y - 0.2, near[1]), None, cur.yaw, [comp("MoveObjectB", {
                "timeMove": kv.get("time", 5), "closedPath": False, "lookAtTarget": False, "rotationSpeed": 4, "ease": 4,
                "points": [f"{base}/Points/P0", f"{base}/Points/P1"]})], children=[
                obj("Deck", (0, 0, 0), (w, 0.4, deck), mesh="Cube", mat=asset(LV + "Materials/Platform", "Materials/TitleRamp"), solid=True),
                obj("Zone", (0, 1.1, 0), (w, 2, deck), comps=[comp("MovingZoneB")], trigger=True)])
            objs.append(obj(pname, children=[plat, obj("Points", children=[
                obj("P0", (near[0], cur.y - 0.2, near[1])), obj("P1", (far[0], cur.y - 0.2, far[1]))])]))
            world.kinds.add("mover")
            approach(10.0)
            edge = cur.at(-0.8)
            board = cur.at(deck / 2 - 1.0)
            # Set off as the platform eases in (it stands nearly still for a moment at each end),
            # board briskly and coast to a stop on its deck.
            point(at=(edge[0], cur.y, edge[1]), speed=0.35, hold=(f"{base}/Platform", (near[0], cur.y - 0.2, near[1]), 0.3))
            point(at=(board[0], cur.y, board[1]), speed=0.5, hold=(f"{base}/Platform", (far[0], cur.y - 0.2, far[1]), 0.2))
        elif k == "sail":
            # A spring at the road's end throws the rider onto a ship waiting past a short hole;
            # boarding sets it sailing to the far road, where the rider rides off its bow.
            length = nums[0]
            # The throw carries about 5.7 m at the approach's 0.75 of top speed: the rider lands
            # some 2 m onto the deck and coasts to a stop short of its bow.
            rise, deck, hole = kv.get("rise", 1.0), 10.0, 1.5
            dy = rise
            sp = cur.at(-1.2)
            piece(f"{name}_spring", sp, cur.y + 0.05, "spring", {"l": 1.6, "w": w, "h": 0.3, "force": kv.get("spring", 12)})
            footprint(hole + deck + length, w)
            gap_for_bots(hole + deck + length, rise)
            q = cur.at(hole + deck / 2)
            end = cur.at(hole + deck / 2 + length)
            sname = name
            base = f"{root}/{sname}"
            ship = obj("Ship", (q[0], cur.y + rise, q[1]), None, cur.yaw, [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.0, 0], "size": [w, 2, deck]}},
                comp("ShipB", {"speed": kv.get("speed", 5), "rotationSpeed": 3, "guide": f"{base}/Ship/Guide",
                               "movePoints": [f"{base}/Route/P0", f"{base}/Route/P1"]})], children=[
                obj("Deck", (0, -0.3, 0), (w, 0.6, deck), mesh="Cube", mat=asset(LV + "Materials/Ship", "Materials/TitleRamp"), solid=True),
                obj("Hull", (0, -1.1, 0), (w - 0.4, 1.0, deck - 0.6), mesh="Cube", mat=asset(LV + "Materials/Deck", "Materials/TitleRamp")),
                obj("Zone", (0, 1.0, 0), (w, 2, deck), comps=[comp("MovingZoneB")], trigger=True),
                obj("Guide", (0, 2.5, 0), (0.5, 0.5, 0.5), mesh="Sphere", mat=asset(LV + "Materials/Guide", "Materials/TitleRamp"))])
            ship["layer"] = TRIGGER_LAYER
            far_road = cur.at(hole + deck + length + 4)
            reseter = obj("Reseter", (far_road[0], cur.y + rise + 1.5, far_road[1]), (w, 3, 1), cur.yaw,
                          [comp("TransportReseterB", {"transporter": ref(f"{base}/Ship", "ShipB")})], trigger=True)
            objs.append(obj(sname, children=[ship, reseter, obj("Route", children=[
                obj("P0", (q[0], cur.y + rise, q[1]), yaw=cur.yaw), obj("P1", (end[0], cur.y + rise, end[1]), yaw=cur.yaw)])]))
            world.kinds.add("ship")
            land = cur.at(hole + 1.5)
            approach(8.0)
            point(at=(sp[0], cur.y, sp[1]), speed=0.75)
            point(at=(land[0], cur.y + rise, land[1]), speed=0.75, hold=(f"{base}/Ship", (end[0], cur.y + rise, end[1]), 0.2))
            length = hole + deck + length
        if k in ("ferry", "sail"): world.holds.append((world.along, seg["where"]))
        # Objects along this segment, placed from its start.
        for j, (kind, p) in enumerate(seg["objects"]):
            sx, sy, sz, syaw = start
            f = (math.sin(math.radians(syaw)), math.cos(math.radians(syaw)))
            d = p.get("at", 0.5) * length
            side = p.get("x", 0)
            surf = sy + (dy * p.get("at", 0.5) if k in ("up", "down") else 0)
            c = {"x": sx + f[0] * d + f[1] * side, "y": surf + p.get("y", 0), "z": sz + f[1] * d - f[0] * side,
                 "yaw": syaw + p.get("dir", 0), "name": f"{name}_{kind}{j}", "path": root, "width": w}
            objs.extend(KINDS[kind](p, c))
            world.kinds.add(kind)
            if kind == "speed": world.boosts.append((world.along + d, seg["where"]))
            if kind in ("trap", "hidden_trap") and p.get("armed", 1):
                lead = d - CRASH_LEAD
                lat = max(-(w / 2 - 1), min(w / 2 - 1, side))
                bot["suicides"].append({"position": (sx + f[0] * lead + f[1] * lat, surf, sz + f[1] * lead - f[0] * lat),
                                        "yaw": syaw, "type": 1, "distance": CRASH_LEAD})
        last_length = length if k in ("straight", "up", "down") else 0.0
        world.along += length if k != "turn" else w
        if k != "turn":
            cur.advance(length, dy)
            point(wait=kv.get("wait", 0), speed=kv.get("speed", 1))
            if k not in ("gap", "ferry", "sail") and nxt not in ("gap", "ferry", "sail"): bot_point((cur.x, cur.z), cur.y)
    for o in objs:
        world.keep_out += walk_positions(o)
    return objs, course, bot

# --- Scenery: dressing along the course, well clear of the riding line. The level tool only
# places items (kind, place, size, colour); SceneryB (game/world) builds each chunk's items
# into one merged mesh at load. No colliders and no navigation sources: nothing here can be
# touched from the road.
SCENERY_CHUNK = 50.0     # metres of course per chunk (one mesh, culled as a whole)
CLEAR = 6.0              # from the road's edge to the nearest scenery
NEAR_BAND = 34.0         # how far out the near scenery reaches
KEEP_OUT = 5.0           # around level objects, movers' paths and ship routes
# Per world: near kinds with weights, the far kind on the horizon and the palette of each
# kind (the first colour tints the main part). Sizes are (width, height, depth) ranges.
SCENERY = {
    "meadow": {"near": [("Tree", 5), ("Bush", 3), ("Rock", 2), ("Fence", 1.5), ("House", 0.7), ("Windmill", 0.3)],
               "far": "Hill", "clouds": 1.0,
               "colors": {"Tree": ["#3E8E3A", "#4FA046", "#5FAE3E", "#2F7A34"], "Bush": ["#3F8A36", "#58A048"],
                          "Rock": ["#8E9094", "#A5A39C"], "Fence": ["#C9A172", "#B8875A"],
                          "House": ["#E8D9C0", "#D8C8A8", "#F0E6D2"], "Windmill": ["#F2EEE6"],
                          "Hill": ["#5E9C45", "#6FA852", "#4F8E3E"], "Cloud": ["#FFFFFF", "#F4F8FC"]}},
    "canyon": {"near": [("Mesa", 4), ("Rock", 3), ("Cactus", 2)], "far": "Mesa", "clouds": 0.5,
               "colors": {"Mesa": ["#B8643A", "#C9784A", "#A8582F"], "Rock": ["#9A5A38", "#B87A52"],
                          "Cactus": ["#4E8A3A", "#5C9A44"], "Cloud": ["#FFF6EC"]}},
    "glacier": {"near": [("Pine", 4), ("Iceberg", 3), ("Rock", 1.2), ("Igloo", 0.6)], "far": "Mountain", "clouds": 0.8,
                "colors": {"Pine": ["#2F6E4A", "#3A7C56", "#285E40"], "Iceberg": ["#E6F4FC", "#CFE8F6", "#F4FAFF"],
                           "Rock": ["#7C8894", "#96A2AE"], "Igloo": ["#F2F8FC"], "Mountain": ["#E8F0F8", "#D2DEEA"],
                           "Cloud": ["#FFFFFF"]}},
    "skyline": {"near": [("Building", 6), ("Tower", 1)], "far": "Tower", "clouds": 1.0,
                "colors": {"Building": ["#8C96A8", "#A8A0B4", "#7E8CA0", "#B4AA9E", "#9AA4B0"],
                           "Tower": ["#C8CCD4", "#A8B0BC"], "Cloud": ["#FFFFFF", "#F0F2FA"]}},
}
SIZES = {  # (w, h, d) ranges; RISING kinds' heights are above the road's height instead
    "Tree": ((3, 5), (-1, 5)), "Bush": ((1.5, 3), (1, 2)), "Rock": ((1.5, 4), (1, 3)), "Fence": ((6, 10), (1.2, 1.2)),
    "House": ((5, 8), (4, 6)), "Windmill": ((3, 3), (6, 10)), "Hill": ((60, 140), (20, 45)),
    "Mesa": ((8, 18), (2, 18)), "Cactus": ((0.8, 1.2), (3, 6)), "Pine": ((2.5, 4), (0, 7)),
    "Iceberg": ((4, 10), (3, 8)), "Igloo": ((4, 5), (2.5, 2.5)), "Mountain": ((80, 160), (50, 90)),
    "Building": ((8, 16), (-8, 12)), "Tower": ((3, 5), (15, 45)), "Cloud": ((10, 26), (3, 6)),
}
# Kinds that stand on what lies below and reach up to about the road's height.
RISING = {"Mesa", "Building", "Tower"}

def dist_to_segment(px, pz, s):
    x0, z0, x1, z1 = s[0], s[1], s[2], s[3]
    dx, dz = x1 - x0, z1 - z0
    L2 = dx * dx + dz * dz
    t = 0 if L2 < 1e-9 else max(0, min(1, ((px - x0) * dx + (pz - z0) * dz) / L2))
    return math.hypot(px - (x0 + t * dx), pz - (z0 + t * dz))

def scenery(world, floor_y):
    spec = SCENERY[world.spec["scenery"]]
    rnd = random.Random(world.name)
    road = world.road
    # Course distance at each road piece's start, for chunking.
    along, total = [], 0.0
    for s in road:
        along.append(total)
        total += math.hypot(s[2] - s[0], s[3] - s[1])
    def clear(x, z, radius):
        for s in road:
            if dist_to_segment(x, z, s) < s[4] + CLEAR + radius: return False
        for (kx, kz) in world.keep_out:
            if abs(kx - x) < KEEP_OUT + radius and abs(kz - z) < KEEP_OUT + radius and math.hypot(kx - x, kz - z) < KEEP_OUT + radius:
                return False
        return True
    def nearest(x, z):
        best, bi = 1e9, 0
        for i, s in enumerate(road):
            d = dist_to_segment(x, z, s)
            if d < best: best, bi = d, i
        return bi
    weights = spec["near"]
    wsum = sum(wt for _, wt in weights)
    def pick():
        r = rnd.uniform(0, wsum)
        for kind, wt in weights:
            r -= wt
            if r <= 0: return kind
        return weights[-1][0]
    def item(kind, x, z, road_y, base_y=None, scale=1.0):
        (w0, w1), (h0, h1) = SIZES[kind]
        wdt = rnd.uniform(w0, w1) * scale
        hgt = rnd.uniform(h0, h1) * scale
        base = floor_y if base_y is None else base_y
        if kind in RISING: hgt = max(3.0, road_y - base + hgt)
        depth = wdt if kind not in ("Fence", "House", "Building", "Mesa") else rnd.uniform(w0, w1) * scale
        return {"kind": kind, "position": r4((x, base, z)), "yaw": round(rnd.uniform(0, 360), 1),
                "size": r4((wdt, hgt, depth)), "color": rnd.choice(spec["colors"].get(kind, ["#FFFFFF"]))}
    items = []
    # Near: walk the course every few metres on both sides.
    for i, s in enumerate(road):
        seg_len = math.hypot(s[2] - s[0], s[3] - s[1])
        if seg_len < 0.5: continue
        dx, dz = (s[2] - s[0]) / seg_len, (s[3] - s[1]) / seg_len
        steps = max(1, int(seg_len / 4))
        for k in range(steps):
            t = (k + rnd.uniform(0, 1)) / steps
            cx, cz = s[0] + dx * seg_len * t, s[1] + dz * seg_len * t
            for side in (-1, 1):
                if rnd.random() > 0.55: continue
                kind = pick()
                off = s[4] + CLEAR + 2 + rnd.uniform(0, NEAR_BAND) ** 1.2 / NEAR_BAND ** 0.2
                x, z = cx + dz * off * side, cz - dx * off * side
                it = item(kind, x, z, s[5])
                radius = max(it["size"][0], it["size"][2]) / 2
                if clear(x, z, radius): items.append(it)
    # Far: big shapes on the horizon, and clouds up high.
    for i in range(int(total / 35) + 4):
        t = rnd.uniform(-0.1, 1.1) * total
        j = max(0, min(len(road) - 1, next((n for n, a in enumerate(along) if a > t), len(road)) - 1))
        s = road[j]
        seg_len = max(math.hypot(s[2] - s[0], s[3] - s[1]), 1e-3)
        dx, dz = (s[2] - s[0]) / seg_len, (s[3] - s[1]) / seg_len
        side = rnd.choice((-1, 1))
        off = rnd.uniform(110, 220)
        x, z = s[0] + dz * off * side, s[1] - dx * off * side
        it = item(spec["far"], x, z, s[5], base_y=floor_y, scale=1.0)
        if clear(x, z, max(it["size"][0], it["size"][2]) / 2): items.append(it)
    for i in range(int(total / 22 * spec["clouds"])):
        s = rnd.choice(road)
        off = rnd.uniform(20, 90) * rnd.choice((-1, 1))
        seg_len = max(math.hypot(s[2] - s[0], s[3] - s[1]), 1e-3)
        dx, dz = (s[2] - s[0]) / seg_len, (s[3] - s[1]) / seg_len
        x, z = s[0] + dz * off, s[1] - dx * off
        it = item("Cloud", x, z, s[5], base_y=s[5] + rnd.uniform(22, 40))
        if clear(x, z, max(it["size"][0], it["size"][2]) / 2): items.append(it)
    # Chunks along the course.
    chunks = {}
    for it in items:
        p = it["position"]
        n = int(along[nearest(p[0], p[2])] // SCENERY_CHUNK)
        chunks.setdefault(n, []).append(it)
    mats = [f"{MATERIALS_DIR}/Scenery", f"{MATERIALS_DIR}/SceneryWindows"]
    out = [obj(f"Chunk{n}", comps=[comp("SceneryB", {"items": chunks[n], "materials": mats})]) for n in sorted(chunks)]
    return obj("Scenery", children=out), len(items)

def write_material(path, fields):
    file = os.path.join(REPO, "assets", "resources", path + ".json")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as f:
        json.dump({"type": "Material", "fields": fields}, f, indent=1)
        f.write("\n")
    return path

def world_materials(spec):
    tex, tint, rep = spec["road"]
    write_material(f"{MATERIALS_DIR}/{spec['name']}Road", {"shader": 0, "baseColor": tint, "baseMap": f"Textures/{tex}",
                                                           "uvSpace": 1, "textureScale": [rep, rep]})
    write_material(f"{MATERIALS_DIR}/Scenery", {"shader": 0, "baseColor": "#FFFFFF", "baseMap": "Textures/Noise"})
    write_material(f"{MATERIALS_DIR}/SceneryWindows", {"shader": 0, "baseColor": "#FFFFFF", "baseMap": "Textures/Windows"})

def below(world, floor_y, bounds):
    """What lies under the road: the ground, water or nothing, as dead ground far below."""
    x0, x1, z0, z1 = bounds
    size = (x1 - x0 + 500, 1, z1 - z0 + 300)
    centre = ((x0 + x1) / 2, floor_y - 0.5, (z0 + z1) / 2)
    kind = world.spec["below"]
    if kind == "ground":
        return [obj("Ground", centre, size, mesh="Cube", mat=f"Datas/Themes/Materials/Ground{world.name}", solid=True,
                    comps=[comp("DeadGroundB")], tag=DEAD_GROUND_TAG)]
    if kind == "water":
        water = obj("Water", centre, size, mesh="Cube", mat=f"Datas/Themes/Materials/Ground{world.name}", solid=True,
                    comps=[comp("DeadGroundB"), {"type": "TextureScroller", "fields": {"speed": [0.03, 0.012], "wobble": 0.02}}],
                    tag=DEAD_GROUND_TAG)
        splash = obj("Splash", (centre[0], floor_y + 0.6, centre[2]), (size[0], 1.2, size[2]),
                     comps=[comp("SplashZoneB", {"effect": asset("Prefabs/Level/Effects/Splash")})], trigger=True)
        return [water, splash]
    # A void: nothing to see, only the floor that ends a fall.
    return [obj("Ground", centre, size, solid=True, comps=[comp("DeadGroundB")], tag=DEAD_GROUND_TAG)]

def build_world(index):
    spec = WORLDS[index]
    name = spec["name"]
    next_world = WORLDS[index + 1]["name"] if index + 1 < len(WORLDS) else None
    world = World(spec)
    files = sorted(glob.glob(os.path.join(STAGES, f"{name.lower()}_*.stage")))
    if len(files) != STAGES_PER_WORLD: sys.exit(f"{name}: expected {STAGES_PER_WORLD} stage files, found {len(files)}")
    cur = Cursor(0)
    stages = []
    for i in range(1, STAGES_PER_WORLD + 1):
        f = os.path.join(STAGES, f"{name.lower()}_{i}.stage")
        if not os.path.exists(f): sys.exit(f"{name}: no {os.path.relpath(f, REPO)}")
        st = parse(f)
        want = f"stage_{name.lower()}_{i}"
        if st["id"] != want: sys.exit(f"{f}: stage ID {st['id']} but the catalogue's stage {i} of {name} is {want}")
        root = f"Stage{i}"
        objs, course, bot = build_stage(world, i, st, cur, root)
        stages.append((root, st["id"], objs, course, bot, st["width"]))
    # The gate at the end of the world, its pad a metre past the road's end: the bots get a
    # link over that hole.
    width = stages[-1][5]
    gate_near, gate_land, gate_y = cur.at(-LINK_LEAD), cur.at(1 + LINK_LAND), cur.y
    cur.advance(2)
    a = cur.at(0)
    world.road.append((a[0], a[1], cur.at(8)[0], cur.at(8)[1], width / 2, cur.y))
    end = [obj("GatePad", (cur.at(3)[0], cur.y - 0.5, cur.at(3)[1]), (width, 1, 8), cur.yaw, mesh="Cube", mat=world.road_mat, solid=True, walkable=True)]
    cur.advance(3)
    gate_fields = {"NextWorld": f"Datas/Worlds/{next_world}" if next_world else None,
                   "lockObject": "StageGate/Lock", "nameText": ref("StageGate/Name", "TextMesh")}
    end.append(obj("StageGate", (cur.x, cur.y, cur.z), None, cur.yaw, [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [width, 3, 1]}},
        comp("StageGate", gate_fields)], children=[
        obj("Lock", (0, 1.5, 0.8), (width, 3, 0.3), mesh="Cube", mat=asset("Prefabs/World/GateBarrier", "Materials/TitleBlock"), active=next_world is None),
        obj("Arch", (0, 3.4, 0), (width + 1, 0.5, 0.5), mesh="Cube", mat=asset("Prefabs/World/GateStone", "Materials/TitleRamp")),
        obj("Name", (0, 4.2, 0), comps=[{"type": "TextMesh", "fields": {"text": next_world or "Coming Soon", "fontSize": 0.8, "billboard": True, "color": "#FFFFFF"}}])]))
    end[-1]["layer"] = TRIGGER_LAYER
    gate_point = {"position": r4((cur.x, cur.y, cur.z + 0.0))}
    # The autopilot's line ends past an open gate, so that it is through the gate's trigger
    # when it counts the course done; a closed gate's barrier stops it at the gate.
    past_gate = cur.at(1.5)
    course_end = {"position": r4((past_gate[0], cur.y, past_gate[1]))} if next_world else gate_point
    out = []
    for i, (root, sid, objs, course, bot, _) in enumerate(stages):
        # The course runs to the next stage's checkpoint (the gate for the last stage) and a
        # little through it.
        if i + 1 < len(stages):
            nxt = stages[i + 1][3][0]["position"]
            course = course + [{"position": nxt}]
        else:
            course = course + [course_end]
        course_fields = {"StageID": sid, "points": course}
        if i + 1 < len(stages): course_fields["next"] = {"path": f"{stages[i + 1][0]}/Course", "type": "StageCourseB"}
        if i + 1 == len(stages):
            bot["points"][-1] = r4((gate_near[0], gate_y, gate_near[1]))
            bot["points"].append(r4((gate_land[0], gate_y, gate_land[1])))
            bot["links"].append((bot["points"][-2], bot["points"][-1]))
            bot["points"].append(gate_point["position"])
        children = objs + [obj("Course", comps=[comp("StageCourseB", course_fields)]), parkour_area(root, bot)]
        out.append(obj(root, comps=[comp("StageB", {"Data": f"Datas/Stages/{name}/Stage{i + 1}", "CheckPoint": ref(f"{root}/CheckPoint", "CheckPointB")})],
                       children=children))
    n = STAGES_PER_WORLD
    areas = obj("ParkourAreaManager", comps=[comp("ParkourAreaManager", {
        "areas": [r for r in (ref(f"Stage{i}/ParkourArea", "ParkourArea") for i in range(1, n + 1)) if r],
        "startIndex": index * STAGES_PER_WORLD})])
    manager = obj("StageManager", comps=[comp("StageManagerB", {
        "checkPoints": [r for r in (ref(f"Stage{i}/CheckPoint", "CheckPointB") for i in range(1, n + 1)) if r],
        "stages": [r for r in (ref(f"Stage{i}", "StageB") for i in range(1, n + 1)) if r]})])
    xs = [s[0] for s in world.road] + [s[2] for s in world.road]
    zs = [s[1] for s in world.road] + [s[3] for s in world.road]
    floor_y = world.low - spec["depth"]
    floor = below(world, floor_y, (min(xs), max(xs), min(zs), max(zs)))
    dressing, count = scenery(world, floor_y)
    # A boosted rider cannot slow down for a ferry or a spring: the boost must have worn off.
    for at, where in world.boosts:
        for hold, hold_where in world.holds:
            if 0 < hold - at < BOOST_CLEAR:
                sys.exit(f"{where}: a speed strip {hold - at:.0f} m before the ferry or ship at {hold_where}; keep {BOOST_CLEAR:.0f} m between them")
    missing = [k for k in REQUIRED_KINDS if k not in world.kinds]
    if missing: sys.exit(f"{name}: every kind of level object appears in every world; missing {', '.join(missing)}")
    # The road is the world's navigation mesh (baked at load, cached by its inputs), sized
    # for a rider on a bike; gaps and level objects stay off it.
    nav = obj("NavMesh", comps=[{"type": "NavMeshSurface", "fields": {"agentRadius": 0.5, "agentHeight": 1.8, "agentClimb": 0.4, "agentSlope": 30}}])
    print(f"{name}: {len(stages)} stages, {count} scenery items, floor at {floor_y:.1f} m ({spec['below']})")
    return {"objects": [manager, nav, areas] + floor + out + end + [dressing]}

def parkour_area(root, bot):
    """The bots' view of a stage: course points (the first is where a bot enters and respawns),
    suicide points, and the links over its gaps, which the area switches on while bots hold it."""
    base = f"{root}/ParkourArea"
    points = [obj(f"P{i}", pt) for i, pt in enumerate(bot["points"])]
    links = [obj(f"L{i}", comps=[{"type": "NavMeshLink", "fields": {"startPoint": a, "endPoint": b, "width": LINK_WIDTH,
                                                                     "bidirectional": False, "area": 2}},
                                 comp("OffMeshLinkExtension", {"BonusForce": 0})]) for i, (a, b) in enumerate(bot["links"])]
    suicides = [obj(f"K{i}", sp["position"], yaw=sp["yaw"], comps=[comp("BotSuicidePoint", {"SuicideType": sp["type"], "CrashDistance": sp["distance"]})])
                for i, sp in enumerate(bot["suicides"])]
    fields = {"Points": [f"{base}/Points/P{i}" for i in range(len(points))],
              "SuicidePoints": [r for r in (ref(f"{base}/Suicides/K{i}", "BotSuicidePoint") for i in range(len(suicides))) if r],
              "links": [ref(f"{base}/Links/L{i}", "NavMeshLink") for i in range(len(links))]}
    return obj("ParkourArea", comps=[comp("ParkourArea", fields)], children=[
        obj("Points", children=points), obj("Links", children=links), obj("Suicides", children=suicides)])

def dumps(o):
    t = json.dumps(o, indent=1)
    return re.sub(r"\[\s*([-0-9.,\s]+?)\s*\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", t)

def main():
    only = sys.argv[1:]
    for index, spec in enumerate(WORLDS):
        world_materials(spec)
        if only and spec["name"] not in only: continue
        scene = build_world(index)
        out = os.path.join(REPO, "assets", "scenes", f"{spec['name']}.json")
        open(out, "w").write(f"// World scene {spec['name']}, generated by tools/levels/make_levels.py from tools/levels/stages/{spec['name'].lower()}_*.stage; edit those and rerun.\n" + dumps(scene) + "\n")
        print(f"wrote {os.path.relpath(out, REPO)}")
    if MISSING:
        print("assets not found, fallbacks used: " + ", ".join(sorted(MISSING)))
    if PLACEHOLDERS:
        print("placeholders (type not registered under game/ yet, left out): " + ", ".join(sorted(PLACEHOLDERS)))

if __name__ == "__main__":
    main()
