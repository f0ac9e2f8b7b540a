#!/usr/bin/env python3
"""Builds the world scenes (assets/scenes/<World>.json) from the compact stage descriptions in
tools/levels/stages/ (format: tools/levels/README.md). Stages of a world are laid end to end
along +z; each gets its checkpoint, start point, course line for the autopilot and stage
marker; the world gets its stage manager, its theme's ground and, at its end, a stage gate.
Game components whose type is not registered yet under game/ are left out (the object keeps
its mesh and collider) and listed as placeholders. Run from anywhere; the output is committed."""
import glob, json, math, os, re, sys

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
STAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stages")
WORLDS = [("Meadow", "Canyon"), ("Canyon", None)]  # world, next world (the gate's target)
WIDTH = 6.0          # course width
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
STAGES_PER_WORLD = 5
# Per world: the road (the theme's ground) and the floor far below it (a meadow, a river).
MATERIALS = {"Meadow": {"road": "Datas/Themes/Materials/GroundMeadow", "floor": "Materials/TitleGround"},
             "Canyon": {"road": "Datas/Themes/Materials/GroundCanyon", "floor": "Materials/TitleBlock"}}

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
        l, w, h = p.get("l", 3), p.get("w", WIDTH), p.get("h", 0.4 if solid else 2)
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
            obj("Slab", (0, 0, 0), (WIDTH, 0.4, 3), mesh="Cube", mat=asset(LV + "Materials/ChainPlatform", "Materials/TitleRamp"), solid=True),
            obj("Lamp", (WIDTH / 2 + 0.5, 1, 0), (0.5, 2, 0.5), mesh="Cube", mat="Materials/TitleBlock"),
            obj("Glow", (WIDTH / 2 + 0.5, 2.3, 0), (0.6, 0.6, 0.6), mesh="Sphere", mat=asset(LV + "Materials/ChainArmed", "Materials/TitleRamp"))]))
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
    off = p.get("x", WIDTH / 2 + 4)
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
    quay = obj("Quay", (q[0] - r[0] * 3, q[1], q[2] - r[1] * 3), (2, 1.2, 6), c["yaw"], mesh="Cube", solid=True)
    reseter = obj("Reseter", (route[-1][0], route[-1][1] + 1, route[-1][2]), (4, 3, 2), c["yaw"],
                  [comp("TransportReseterB", {"transporter": ref(f"{path}/Ship", "ShipB")})], trigger=True)
    return [obj(c["name"], children=[ship, quay, reseter, obj("Route", children=[
        obj(f"P{i}", pt, yaw=c["yaw"]) for i, pt in enumerate(route)])])]

def k_hidden(p, c):
    l, w, h = p.get("l", 2), p.get("w", WIDTH), p.get("h", 1.5)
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
            l, w, h = p.get("l", 10), p.get("w", WIDTH + 4), p.get("h", 6)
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

# --- Descriptions.
def parse(path):
    stage = {"id": None, "segments": []}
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
        elif words[0] == "+":
            if not stage["segments"]: sys.exit(f"{where}: an object needs a segment before it")
            if not args or args[0] not in KINDS: sys.exit(f"{where}: unknown object kind {args[:1]}; kinds: {', '.join(KINDS)}")
            # A word after the kind names its record (`+ booster Shield`).
            stage["segments"][-1]["objects"].append((args[0], dict(kv, _name=args[1]) if len(args) > 1 else kv))
        elif words[0] in ("straight", "up", "down", "gap", "turn"):
            try:
                nums = [float(a) for a in args]
            except ValueError:
                sys.exit(f"{where}: {words[0]} takes numbers: {line}")
            need = {"straight": 1, "up": 2, "down": 2, "gap": 1, "turn": 1}[words[0]]
            if len(nums) < need: sys.exit(f"{where}: {words[0]} needs {need} numbers")
            stage["segments"].append({"kind": words[0], "nums": nums, "kv": kv, "objects": []})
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

def build_stage(world, index, stage, cur, root):
    path, objs, course = root, [], []
    bot = {"points": [], "links": [], "suicides": []}  # the stage's parkour area
    def bot_point(xz, y): bot["points"].append(r4((xz[0], y, xz[1])))
    def point(jump=False, wait=0.0, speed=1.0):
        pt = {"position": r4((cur.x, cur.y, cur.z))}
        if jump: pt["jump"] = True
        if wait: pt["wait"] = wait
        if speed != 1: pt["speed"] = speed
        course.append(pt)
    def ground(name, length, start_y, end_y, mat):
        mid = cur.at(length / 2)
        if start_y == end_y:
            objs.append(obj(name, (mid[0], start_y - 0.5, mid[1]), (WIDTH, 1, length), cur.yaw, mesh="Cube", mat=mat, solid=True, walkable=True))
        else:
            h = abs(end_y - start_y)
            yaw = cur.yaw if end_y > start_y else cur.yaw + 180
            objs.append(obj(name, (mid[0], min(start_y, end_y) + h / 2, mid[1]), (WIDTH, h, length), yaw, mesh="Ramp", mat=mat, solid=True, walkable=True))
            objs.append(obj(name + "_Base", (mid[0], min(start_y, end_y) - 0.5, mid[1]), (WIDTH, 1, length), cur.yaw, mesh="Cube", mat=mat, solid=True))
    mat = MATERIALS[world]["road"]
    # Checkpoint of this stage on its first pad, the start point 2 m before it: a rider
    # brought to the stage (a new game, a gate, a skip) unlocks it with his first metres.
    cp = f"{root}/CheckPoint"
    cx, cz = cur.at(CHECKPOINT_AT)
    objs.append(obj("CheckPoint", (cx, cur.y, cz), None, cur.yaw, [comp("CheckPointB", {
        "StageData": f"Datas/Stages/{world}/Stage{index}", "StartPoint": f"{cp}/StartPoint", "main": f"{cp}/Main",
        "unlockedGroup": f"{cp}/Unlocked", "lockedGroup": f"{cp}/Locked", "_collider": ref(cp, "BoxCollider"),
        "particle": asset("Prefabs/World/CheckPointEffect"), **authored("Prefabs/CheckPoint", "CheckPointB", "reachAudio")})], children=[
        obj("Main", (WIDTH / 2 + 0.4, 1.5, 0), (0.4, 3, 0.4), mesh="Cube", mat=asset("Prefabs/World/CheckPointPole", "Materials/TitleBlock")),
        obj("Unlocked", (WIDTH / 2 + 0.4, 3.3, 0), (0.8, 0.8, 0.8), mesh="Sphere", mat=asset("Prefabs/World/CheckPointUnlocked", "Materials/TitleRamp")),
        obj("Locked", (WIDTH / 2 + 0.4, 3.3, 0), (0.8, 0.8, 0.8), mesh="Cube", mat=asset("Prefabs/World/CheckPointLocked", "Materials/TitleBlock")),
        obj("StartPoint", (0, 0, START_AT - CHECKPOINT_AT))]))
    objs[-1]["components"].insert(0, {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [WIDTH, 3, 1]}})
    objs[-1]["layer"] = TRIGGER_LAYER
    ground("Pad", PAD, cur.y, cur.y, mat); cur.advance(START_AT); point(); bot_point((cur.x, cur.z), cur.y); cur.advance(PAD - START_AT)
    segs = stage["segments"]
    for i, seg in enumerate(segs):
        k, nums, kv = seg["kind"], seg["nums"], seg["kv"]
        nxt = segs[i + 1]["kind"] if i + 1 < len(segs) else None
        start = (cur.x, cur.y, cur.z, cur.yaw)
        name = f"S{i}_{k}"
        if k == "straight":
            ground(name, nums[0], cur.y, cur.y, mat); length, dy = nums[0], 0
        elif k in ("up", "down"):
            dy = nums[1] * math.tan(math.radians(nums[0])) * (1 if k == "up" else -1)
            ground(name, nums[1], cur.y, cur.y + dy, mat); length = nums[1]
        elif k == "gap":
            length, dy = nums[0], -kv.get("drop", 0)
            near, far = cur.at(-LINK_LEAD), cur.at(length + LINK_LAND)
            bot_point(near, cur.y); bot_point(far, cur.y + dy)
            bot["links"].append((bot["points"][-2], bot["points"][-1]))
            fall = cur.at(-FALL_AT)
            bot["suicides"].append({"position": (fall[0], cur.y, fall[1]), "yaw": cur.yaw, "type": 0, "distance": 1})
            cur.advance(-JUMP_LEAD); point(jump=True); cur.advance(JUMP_LEAD)
        elif k == "turn":
            cur.advance(WIDTH / 2)
            objs.append(obj(name, (cur.x, cur.y - 0.5, cur.z), (WIDTH, 1, WIDTH), cur.yaw, mesh="Cube", mat=mat, solid=True, walkable=True))
            point(); bot_point((cur.x, cur.z), cur.y); cur.yaw += nums[0]; cur.advance(WIDTH / 2)
            length, dy = 0, 0
        # Objects along this segment, placed from its start.
        for j, (kind, p) in enumerate(seg["objects"]):
            sx, sy, sz, syaw = start
            f = (math.sin(math.radians(syaw)), math.cos(math.radians(syaw)))
            d = p.get("at", 0.5) * length
            side = p.get("x", 0)
            surf = sy + (dy * p.get("at", 0.5) if k != "gap" else 0)
            c = {"x": sx + f[0] * d + f[1] * side, "y": surf + p.get("y", 0), "z": sz + f[1] * d - f[0] * side,
                 "yaw": syaw + p.get("dir", 0), "name": f"{name}_{kind}{j}", "path": root}
            objs.extend(KINDS[kind](p, c))
            if kind in ("trap", "hidden_trap") and p.get("armed", 1):
                lead = d - CRASH_LEAD
                lat = max(-(WIDTH / 2 - 1), min(WIDTH / 2 - 1, side))
                bot["suicides"].append({"position": (sx + f[0] * lead + f[1] * lat, surf, sz + f[1] * lead - f[0] * lat),
                                        "yaw": syaw, "type": 1, "distance": CRASH_LEAD})
        if k != "turn":
            cur.advance(length, dy)
            point(wait=kv.get("wait", 0), speed=kv.get("speed", 1))
            if k != "gap" and nxt != "gap": bot_point((cur.x, cur.z), cur.y)
    return objs, course, bot

def build_world(world, next_world):
    files = sorted(glob.glob(os.path.join(STAGES, f"{world.lower()}_*.stage")))
    if len(files) != 5: sys.exit(f"{world}: expected 5 stage files, found {len(files)}")
    cur = Cursor(0)
    stages, roots = [], []
    for i, f in enumerate(files, 1):
        st = parse(f)
        want = f"stage_{world.lower()}_{i}"
        if st["id"] != want: sys.exit(f"{f}: stage ID {st['id']} but the catalogue's stage {i} of {world} is {want}")
        root = f"Stage{i}"
        objs, course, bot = build_stage(world, i, st, cur, root)
        stages.append((root, st["id"], objs, course, bot))
    # The gate at the end of the world, its pad a metre past the road's end: the bots get a
    # link over that hole.
    gate_near, gate_land, gate_y = cur.at(-LINK_LEAD), cur.at(1 + LINK_LAND), cur.y
    cur.advance(2)
    gx, gz = cur.x, cur.z
    end = [obj("GatePad", (cur.at(3)[0], cur.y - 0.5, cur.at(3)[1]), (WIDTH, 1, 8), cur.yaw, mesh="Cube", mat=MATERIALS[world]["road"], solid=True, walkable=True)]
    cur.advance(3)
    gate_fields = {"NextWorld": f"Datas/Worlds/{next_world}" if next_world else None,
                   "lockObject": "StageGate/Lock", "nameText": ref("StageGate/Name", "TextMesh")}
    end.append(obj("StageGate", (cur.x, cur.y, cur.z), None, cur.yaw, [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [WIDTH, 3, 1]}},
        comp("StageGate", gate_fields)], children=[
        obj("Lock", (0, 1.5, 0.8), (WIDTH, 3, 0.3), mesh="Cube", mat=asset("Prefabs/World/GateBarrier", "Materials/TitleBlock"), active=next_world is None),
        obj("Arch", (0, 3.4, 0), (WIDTH + 1, 0.5, 0.5), mesh="Cube", mat=asset("Prefabs/World/GateStone", "Materials/TitleRamp")),
        obj("Name", (0, 4.2, 0), comps=[{"type": "TextMesh", "fields": {"text": next_world or "Coming Soon", "fontSize": 0.8, "billboard": True, "color": "#FFFFFF"}}])]))
    end[-1]["layer"] = TRIGGER_LAYER
    gate_point = {"position": r4((cur.x, cur.y, cur.z + 0.0))}
    out = []
    for i, (root, sid, objs, course, bot) in enumerate(stages):
        # The course runs to the next stage's checkpoint (the gate for the last stage) and a
        # little through it.
        if i + 1 < len(stages):
            nxt = stages[i + 1][3][0]["position"]
            course = course + [{"position": nxt}]
        else:
            course = course + [gate_point]
        course_fields = {"StageID": sid, "points": course}
        if i + 1 < len(stages): course_fields["next"] = {"path": f"{stages[i + 1][0]}/Course", "type": "StageCourseB"}
        if i + 1 == len(stages):
            bot["points"][-1] = r4((gate_near[0], gate_y, gate_near[1]))
            bot["points"].append(r4((gate_land[0], gate_y, gate_land[1])))
            bot["links"].append((bot["points"][-2], bot["points"][-1]))
            bot["points"].append(gate_point["position"])
        children = objs + [obj("Course", comps=[comp("StageCourseB", course_fields)]), parkour_area(root, bot)]
        out.append(obj(root, comps=[comp("StageB", {"Data": f"Datas/Stages/{world}/Stage{i + 1}", "CheckPoint": ref(f"{root}/CheckPoint", "CheckPointB")})],
                       children=children))
    world_index = [w for w, _ in WORLDS].index(world)
    areas = obj("ParkourAreaManager", comps=[comp("ParkourAreaManager", {
        "areas": [r for r in (ref(f"Stage{i}/ParkourArea", "ParkourArea") for i in range(1, 6)) if r],
        "startIndex": world_index * STAGES_PER_WORLD})])
    manager = obj("StageManager", comps=[comp("StageManagerB", {
        "checkPoints": [r for r in (ref(f"Stage{i}/CheckPoint", "CheckPointB") for i in range(1, 6)) if r],
        "stages": [r for r in (ref(f"Stage{i}", "StageB") for i in range(1, 6)) if r]})])
    length = cur.z + 40
    floor = obj("Ground", (0, -30.5, length / 2 - 20), (400, 1, length + 80), mesh="Cube",
                mat=MATERIALS[world]["floor"], solid=True, comps=[comp("DeadGroundB")], tag=DEAD_GROUND_TAG)
    # The road is the world's navigation mesh (baked at load, cached by its inputs), sized
    # for a rider on a bike; gaps and level objects stay off it.
    nav = obj("NavMesh", comps=[{"type": "NavMeshSurface", "fields": {"agentRadius": 0.5, "agentHeight": 1.8, "agentClimb": 0.4, "agentSlope": 30}}])
    return {"objects": [manager, nav, areas, floor] + out + end}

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
    for world, nxt in WORLDS:
        scene = build_world(world, nxt)
        out = os.path.join(REPO, "assets", "scenes", f"{world}.json")
        open(out, "w").write(f"// World scene {world}, generated by tools/levels/make_levels.py from tools/levels/stages/{world.lower()}_*.stage; edit those and rerun.\n" + dumps(scene) + "\n")
        print(f"wrote {os.path.relpath(out, REPO)}")
    if MISSING:
        print("assets not found, fallbacks used: " + ", ".join(sorted(MISSING)))
    if PLACEHOLDERS:
        print("placeholders (type not registered under game/ yet, left out): " + ", ".join(sorted(PLACEHOLDERS)))

if __name__ == "__main__":
    main()
