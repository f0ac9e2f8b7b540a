#!/usr/bin/env python3
"""Writes the rider's model templates (character skins, bikes, jetpack rig) and their
materials as JSON object templates under assets/resources/Prefabs/.

Everything is built from the engine's built-in meshes. Coordinates are the engine's:
left-handed, Y up, +Z forward, metres. A model's origin is where the wheels touch the
ground; the rider's hips sit at the same saddle point on every bike, so one character rig
fits all of them and IK bends the arms to each bike's grips and the legs to its pedals.

    python3 tools/models/make_models.py        # from the repo root; rewrites the files
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "resources")
MAT_DIR = "Prefabs/Materials"

# Saddle and shoulder geometry shared by the rig and the bikes.
HIPS = (0.0, 0.98, -0.27)
SEAT_TOP = (0.0, 0.9, -0.27)

materials = {}


def mat(name, color, shader=0):
    """A material by name; colours are '#RRGGBB'. Shader 0 lit, 1 unlit."""
    materials[name] = {"type": "Material", "fields": {"shader": shader, "baseColor": color}}
    return name


def r3(v):
    return [round(float(x), 4) for x in v]


def node(name, pos=None, rot=None, scale=None, comps=None, children=None):
    n = {"name": name}
    if pos is not None:
        n["position"] = r3(pos)
    if rot is not None:
        n["rotation"] = r3(rot) if len(rot) == 3 else [round(float(x), 6) for x in rot]
    if scale is not None:
        n["scale"] = r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def comp(type_name, **fields):
    return {"type": type_name, "fields": fields}


def mesh(name, shape, material, pos=(0, 0, 0), rot=None, scale=(1, 1, 1)):
    return node(name, pos, rot, scale, [
        comp("MeshFilter", meshName=shape),
        comp("MeshRenderer", materials=[MAT_DIR + "/" + material]),
    ])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def from_to_y(d):
    """Quaternion [x, y, z, w] turning +Y onto direction d."""
    length = math.sqrt(sum(c * c for c in d))
    d = tuple(c / length for c in d)
    dot = d[1]
    if dot < -0.9999:
        return [1.0, 0.0, 0.0, 0.0]
    # cross((0,1,0), d)
    cx, cy, cz = d[2], 0.0, -d[0]
    w = 1.0 + dot
    n = math.sqrt(cx * cx + cy * cy + cz * cz + w * w)
    return [cx / n, cy / n, cz / n, w / n]


def tube(name, a, b, diameter, material, shape="Cylinder"):
    """A rod from a to b (local points); cylinders are 2 long, so half the length scales Y."""
    d = sub(b, a)
    length = math.sqrt(sum(c * c for c in d))
    mid = tuple((x + y) / 2 for x, y in zip(a, b))
    return mesh(name, shape, material, mid, from_to_y(d), (diameter, length / 2, diameter))


# ---------------------------------------------------------------------------------------
# Character

def character(skin):
    c = skin["colors"]
    body = mat("Skin_" + skin["id"] + "_Body", c["body"])
    legs = mat("Skin_" + skin["id"] + "_Legs", c["legs"])
    skin_mat = mat("Skin_" + skin["id"] + "_Face", c["skin"])
    hands = mat("Skin_" + skin["id"] + "_Hands", c["hands"])
    shoes = mat("Skin_" + skin["id"] + "_Shoes", c["shoes"])
    helmet = mat("Skin_" + skin["id"] + "_Helmet", c["helmet"])
    accent = mat("Skin_" + skin["id"] + "_Accent", c["accent"])
    eye = mat("Rig_Eye", "#111111")

    def leg(side):
        s = -1 if side == "L" else 1
        return node("Thigh" + side, (0.1 * s, -0.02, 0.0), children=[
            mesh("ThighMesh", "Capsule", legs, (0, -0.225, 0), scale=(0.15, 0.24, 0.15)),
            node("Shin" + side, (0, -0.45, 0), children=[
                mesh("ShinMesh", "Capsule", legs, (0, -0.22, 0), scale=(0.12, 0.23, 0.12)),
                node("Foot" + side, (0, -0.45, 0), children=[
                    mesh("Shoe", "Cube", shoes, (0, -0.03, 0.05), scale=(0.12, 0.08, 0.25)),
                ]),
            ]),
        ])

    def arm(side):
        s = -1 if side == "L" else 1
        return node("UpperArm" + side, (0.22 * s, -0.03, 0.0), children=[
            mesh("Shoulder", "Sphere", body, (0, 0, 0), scale=(0.14, 0.14, 0.14)),
            mesh("UpperArmMesh", "Capsule", body, (0, -0.165, 0), scale=(0.11, 0.17, 0.11)),
            node("ForeArm" + side, (0, -0.33, 0), children=[
                mesh("ForeArmMesh", "Capsule", c.get("forearm_mat") and body or skin_mat, (0, -0.155, 0),
                     scale=(0.09, 0.16, 0.09)),
                node("Hand" + side, (0, -0.31, 0), children=[
                    mesh("Glove", "Sphere", hands, (0, -0.02, 0), scale=(0.1, 0.11, 0.1)),
                ]),
            ]),
        ])

    head_children = [mesh("Face", "Sphere", skin_mat, (0, 0.14, 0.0), scale=(0.25, 0.27, 0.25))]
    gear = skin["gear"]
    if gear == "helmet":
        head_children += [
            mesh("Helmet", "Sphere", helmet, (0, 0.19, -0.01), scale=(0.3, 0.24, 0.31)),
            mesh("Stripe", "Cube", accent, (0, 0.29, -0.01), scale=(0.05, 0.05, 0.3)),
            mesh("EyeL", "Sphere", eye, (-0.055, 0.15, 0.115), scale=(0.04, 0.05, 0.03)),
            mesh("EyeR", "Sphere", eye, (0.055, 0.15, 0.115), scale=(0.04, 0.05, 0.03)),
        ]
    elif gear == "racer":
        head_children += [
            mesh("Helmet", "Sphere", helmet, (0, 0.15, 0), scale=(0.32, 0.32, 0.33)),
            mesh("Visor", "Cube", accent, (0, 0.15, 0.14), scale=(0.22, 0.08, 0.06)),
            mesh("Fin", "Cube", accent, (0, 0.3, -0.05), scale=(0.03, 0.06, 0.22)),
        ]
    elif gear == "ninja":
        head_children += [
            mesh("Hood", "Sphere", helmet, (0, 0.15, -0.005), scale=(0.27, 0.29, 0.27)),
            mesh("EyeSlit", "Cube", skin_mat, (0, 0.16, 0.115), scale=(0.17, 0.05, 0.04)),
            mesh("EyeL", "Sphere", eye, (-0.045, 0.16, 0.13), scale=(0.035, 0.03, 0.02)),
            mesh("EyeR", "Sphere", eye, (0.045, 0.16, 0.13), scale=(0.035, 0.03, 0.02)),
            mesh("Headband", "Cube", accent, (0, 0.22, 0), scale=(0.28, 0.04, 0.28)),
            mesh("Tail", "Cube", accent, (0.04, 0.2, -0.2), (30, 20, 0), (0.03, 0.03, 0.18)),
        ]
    elif gear == "pirate":
        head_children += [
            mesh("Bandana", "Sphere", helmet, (0, 0.2, -0.01), scale=(0.27, 0.17, 0.27)),
            mesh("Knot", "Sphere", helmet, (0, 0.2, -0.15), scale=(0.07, 0.07, 0.07)),
            mesh("EyeL", "Sphere", eye, (-0.055, 0.15, 0.115), scale=(0.04, 0.05, 0.03)),
            mesh("Patch", "Cube", eye, (0.055, 0.15, 0.12), scale=(0.07, 0.06, 0.02)),
            mesh("PatchBand", "Cube", eye, (0, 0.18, 0.0), (0, 0, -25), (0.27, 0.012, 0.26)),
            mesh("Beard", "Sphere", accent, (0, 0.05, 0.08), scale=(0.18, 0.1, 0.12)),
        ]
    elif gear == "robot":
        head_children = [
            mesh("HeadBox", "Cube", skin_mat, (0, 0.14, 0), scale=(0.26, 0.24, 0.24)),
            mesh("Visor", "Cube", accent, (0, 0.16, 0.115), scale=(0.2, 0.06, 0.02)),
            mesh("Antenna", "Cylinder", helmet, (0, 0.32, 0), scale=(0.015, 0.06, 0.015)),
            mesh("AntennaTip", "Sphere", accent, (0, 0.39, 0), scale=(0.04, 0.04, 0.04)),
            mesh("EarL", "Cylinder", helmet, (-0.14, 0.14, 0), (0, 0, 90), (0.08, 0.02, 0.08)),
            mesh("EarR", "Cylinder", helmet, (0.14, 0.14, 0), (0, 0, 90), (0.08, 0.02, 0.08)),
        ]
    elif gear == "astro":
        glass = mat("Skin_" + skin["id"] + "_Glass", "#9FD8FF")
        head_children += [
            mesh("Bubble", "Sphere", helmet, (0, 0.15, 0), scale=(0.36, 0.36, 0.36)),
            mesh("Glass", "Sphere", glass, (0, 0.15, 0.07), scale=(0.27, 0.22, 0.24)),
            mesh("Collar", "Torus", accent, (0, -0.01, 0), scale=(0.34, 0.3, 0.34)),
        ]

    torso_children = [
        mesh("Torso", "Cube", body, (0, 0.22, 0), scale=(0.36, 0.44, 0.22)),
        mesh("Belt", "Cube", accent, (0, 0.02, 0), scale=(0.37, 0.05, 0.23)),
    ]
    if gear == "astro":
        torso_children.append(mesh("Pack", "Cube", accent, (0, 0.26, -0.15), scale=(0.28, 0.32, 0.1)))
    if gear == "racer":
        torso_children.append(mesh("Number", "Cube", accent, (0, 0.26, 0.112), scale=(0.16, 0.16, 0.01)))
    if gear == "pirate":
        torso_children += [mesh("Stripe%d" % i, "Cube", accent, (0, 0.08 + i * 0.1, 0), scale=(0.365, 0.035, 0.225))
                           for i in range(4)]
    if gear == "robot":
        torso_children.append(mesh("Light", "Sphere", mat("Rig_Glow", "#40F0FF", 1), (0, 0.3, 0.11),
                                   scale=(0.07, 0.07, 0.03)))

    spine = node("Spine", (0, 0.06, 0), children=torso_children + [
        node("Chest", (0, 0.42, 0), children=[
            mesh("Neck", "Cylinder", skin_mat, (0, 0.04, 0), scale=(0.09, 0.05, 0.09)),
            node("Head", (0, 0.08, 0), children=head_children),
            arm("L"), arm("R"),
            node("ElbowHintL", (-0.6, -0.35, -0.25)),
            node("ElbowHintR", (0.6, -0.35, -0.25)),
        ]),
    ])
    hips = node("Hips", HIPS, children=[
        mesh("Pelvis", "Cube", legs, (0, 0.0, 0), scale=(0.33, 0.16, 0.21)),
        spine, leg("L"), leg("R"),
        node("KneeHintL", (-0.16, 0.1, 1.0)),
        node("KneeHintR", (0.16, 0.1, 1.0)),
    ])
    chest = "Hips/Spine/Chest"

    def ik(upper, middle, end, target, hint):
        return comp("TwoBoneIK", upper=upper, middle=middle, end=end, target=target, bendHint=hint,
                    weight=1.0, rotationWeight=0.0)

    ref = lambda path, t: {"path": path, "type": t}
    comps = [
        comp("CharacterModelB", animator=ref("", "CharacterAnimatorB"),
             LeftAimPoint=ref("LeftAimPoint", "HandAimPoint"), RightAimPoint=ref("RightAimPoint", "HandAimPoint"),
             LeftFootPoint=ref("LeftFootPoint", "HandAimPoint"), RightFootPoint=ref("RightFootPoint", "HandAimPoint")),
        comp("CharacterAnimatorB"),
        comp("RiderPoseAnimator", transitionTime=0.25, hips="Hips", spine="Hips/Spine", chest=chest,
             head=chest + "/Head",
             upperArmL=chest + "/UpperArmL", foreArmL=chest + "/UpperArmL/ForeArmL",
             upperArmR=chest + "/UpperArmR", foreArmR=chest + "/UpperArmR/ForeArmR",
             thighL="Hips/ThighL", shinL="Hips/ThighL/ShinL", thighR="Hips/ThighR", shinR="Hips/ThighR/ShinR",
             armLeft={"path": "", "type": "TwoBoneIK", "index": 0},
             armRight={"path": "", "type": "TwoBoneIK", "index": 1},
             legLeft={"path": "", "type": "TwoBoneIK", "index": 2},
             legRight={"path": "", "type": "TwoBoneIK", "index": 3},
             footLeft=ref("LeftFootPoint", "HandAimPoint"), footRight=ref("RightFootPoint", "HandAimPoint")),
        comp("AnimationEventTrigger"),
        ik(chest + "/UpperArmL", chest + "/UpperArmL/ForeArmL", chest + "/UpperArmL/ForeArmL/HandL", "LeftAimPoint",
           chest + "/ElbowHintL"),
        ik(chest + "/UpperArmR", chest + "/UpperArmR/ForeArmR", chest + "/UpperArmR/ForeArmR/HandR", "RightAimPoint",
           chest + "/ElbowHintR"),
        ik("Hips/ThighL", "Hips/ThighL/ShinL", "Hips/ThighL/ShinL/FootL", "LeftFootPoint", "Hips/KneeHintL"),
        ik("Hips/ThighR", "Hips/ThighR/ShinR", "Hips/ThighR/ShinR/FootR", "RightFootPoint", "Hips/KneeHintR"),
        comp("IKSetupGroup", leftHand=chest + "/UpperArmL/ForeArmL/HandL",
             rightHand=chest + "/UpperArmR/ForeArmR/HandR",
             bibpedIk=[{"path": "", "type": "TwoBoneIK", "index": i} for i in range(4)]),
    ]
    children = [
        hips,
        node("LeftAimPoint", (-0.27, 1.08, 0.3), comps=[comp("HandAimPoint")]),
        node("RightAimPoint", (0.27, 1.08, 0.3), comps=[comp("HandAimPoint")]),
        node("LeftFootPoint", (-0.14, 0.25, -0.05), comps=[comp("HandAimPoint")]),
        node("RightFootPoint", (0.14, 0.25, -0.05), comps=[comp("HandAimPoint")]),
    ]
    return {"root": node(skin["name"], comps=comps, children=children)}


SKINS = [
    {"id": "Rookie", "name": "Rookie", "gear": "helmet",
     "colors": {"body": "#2F80ED", "legs": "#34495E", "skin": "#F2C29B", "hands": "#F2C29B", "shoes": "#FFFFFF",
                "helmet": "#E74C3C", "accent": "#FFFFFF"}},
    {"id": "Racer", "name": "Racer", "gear": "racer",
     "colors": {"body": "#E53935", "legs": "#212121", "skin": "#E0AC69", "hands": "#212121", "shoes": "#212121",
                "helmet": "#FAFAFA", "accent": "#FFC107", "forearm_mat": True}},
    {"id": "Ninja", "name": "Ninja", "gear": "ninja",
     "colors": {"body": "#222831", "legs": "#222831", "skin": "#C68642", "hands": "#393E46", "shoes": "#393E46",
                "helmet": "#222831", "accent": "#D72323", "forearm_mat": True}},
    {"id": "Pirate", "name": "Pirate", "gear": "pirate",
     "colors": {"body": "#F5F5F5", "legs": "#3E2723", "skin": "#D9A066", "hands": "#D9A066", "shoes": "#1B1B1B",
                "helmet": "#C62828", "accent": "#1E3A8A"}},
    {"id": "Robot", "name": "Robot", "gear": "robot",
     "colors": {"body": "#90A4AE", "legs": "#607D8B", "skin": "#B0BEC5", "hands": "#455A64", "shoes": "#37474F",
                "helmet": "#455A64", "accent": "#00E5FF", "forearm_mat": True}},
    {"id": "Astro", "name": "Astro", "gear": "astro",
     "colors": {"body": "#ECEFF1", "legs": "#ECEFF1", "skin": "#F1C27D", "hands": "#FF7043", "shoes": "#FF7043",
                "helmet": "#FFFFFF", "accent": "#FF7043", "forearm_mat": True}},
]


# ---------------------------------------------------------------------------------------
# Bikes

# Ring meshes the wheels use, by file name: written beside the templates as our JSON meshes.
ring_meshes = {}
MESH_DIR = "Meshes/Wheels"
# Segments round the ring and sides round the tube of each level of detail, finest first: the
# engine draws the next where the wheel is under 100 px across, then 40 px, then 16 px.
RING_LEVELS = [(28, 1.0), (20, 0.75), (14, 0.5), (10, 0.4)]


def ring_mesh(radius, thickness, sides, level=0):
    """A closed tube around X through the points at `radius` in the YZ plane, `thickness`
    across: one mesh of segments x sides quads (a ring of capsules cost 28 times as many
    triangles for the same outline), naming its coarser twin."""
    segments, side_scale = RING_LEVELS[level]
    sides_here = max(3, round(sides * side_scale))
    key = "Ring_%d_%d_%d" % (round(radius * 1000), round(thickness * 1000), sides) + ("_lod%d" % level if level else "")
    if key in ring_meshes:
        return MESH_DIR + "/" + key
    tube_r = thickness / 2
    verts, norms, uvs, faces = [], [], [], []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        radial = (0.0, math.cos(a), math.sin(a))
        for j in range(sides_here + 1):
            b = 2 * math.pi * j / sides_here
            n = (math.sin(b), radial[1] * math.cos(b), radial[2] * math.cos(b))
            verts.append(tuple(radius * r + tube_r * c for r, c in zip(radial, n)))
            norms.append(n)
            uvs.append((i / segments, j / sides_here))
    row = sides_here + 1
    for i in range(segments):
        for j in range(sides_here):
            a = i * row + j
            for tri in ((a, a + 1, a + 1 + row), (a, a + 1 + row, a + row)):
                p0, p1, p2 = (verts[k] for k in tri)
                e1, e2 = sub(p1, p0), sub(p2, p0)
                face = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
                nsum = tuple(sum(norms[k][c] for k in tri) for c in range(3))
                # Wound so that the face agrees with its normals, as the engine's own shapes are.
                if sum(f * m for f, m in zip(face, nsum)) < 0:
                    tri = (tri[0], tri[2], tri[1])
                faces.append(tri)
    doc = {"name": key,
           "vertices": [round(x, 5) for v in verts for x in v],
           "normals": [round(x, 5) for v in norms for x in v],
           "uv": [round(x, 5) for v in uvs for x in v],
           "triangles": [k for tri in faces for k in tri]}
    if level + 1 < len(RING_LEVELS):
        doc["coarser"] = ring_mesh(radius, thickness, sides, level + 1)
    ring_meshes[key] = json.dumps(doc, separators=(",", ":")) + "\n"
    return MESH_DIR + "/" + key


def ring(name, radius, thickness, material, sides):
    """A ring object around X, through the points at `radius` in the YZ plane."""
    return [node(name, comps=[
        comp("MeshFilter", mesh=ring_mesh(radius, thickness, sides)),
        comp("MeshRenderer", materials=[MAT_DIR + "/" + material]),
    ])]


def wheel(name, center, radius, tire_mat, rim_mat, spoke_mat, width=0.06, spokes=6, disc=None, extra=None):
    """A wheel object at `center`; it spins about its own X (BikeWheel)."""
    # Tyre and rim as thin rings in the wheel's YZ plane: the built-in torus is too fat for a
    # bicycle tyre.
    t = max(width, 0.04)
    ch = ring("Tire", radius - t / 2, t, tire_mat, 8) + ring("Rim", radius - t - 0.01, 0.022, rim_mat, 6)
    ch.append(mesh("Hub", "Cylinder", rim_mat, rot=(0, 0, 90), scale=(0.07, 0.05, 0.07)))
    if disc:
        ch.append(mesh("Disc", "Cylinder", disc, rot=(0, 0, 90),
                       scale=(2 * (radius - t), 0.012, 2 * (radius - t))))
    else:
        for i in range(spokes // 2):
            a = 180.0 * i / (spokes // 2)
            ch.append(mesh("Spoke%d" % i, "Cube", spoke_mat, rot=(a, 0, 0),
                           scale=(0.012, 2 * (radius - t) - 0.01, 0.012)))
    if extra:
        ch += extra
    return node(name, center, comps=[comp("BikeWheel", maxSpeed=900.0, reverse=False)], children=ch)


def crank(center, arm_mat, ring_mat, arm=0.17):
    return node("Crank", center, comps=[comp("BikePedal", speed=450.0, followRotationSpeed=15.0, startRotation=0.0,
                                              idleRotation=-90.0, reverse=False)], children=[
        mesh("Chainring", "Cylinder", ring_mat, (0.06, 0, 0), (0, 0, 90), (0.2, 0.008, 0.2)),
        mesh("ArmL", "Cube", arm_mat, (-0.09, -arm / 2, 0), scale=(0.025, arm, 0.03)),
        mesh("ArmR", "Cube", arm_mat, (0.09, arm / 2, 0), scale=(0.025, arm, 0.03)),
        mesh("Axle", "Cylinder", arm_mat, rot=(0, 0, 90), scale=(0.04, 0.1, 0.04)),
        node("PedalPointL", (-0.13, -arm, 0)),
        node("PedalPointR", (0.13, arm, 0)),
    ])


def pedals(pedal_mat):
    return [
        node("PedalL", comps=[comp("PedalKeepRotation", follow="Crank/PedalPointL")], children=[
            mesh("Block", "Cube", pedal_mat, scale=(0.1, 0.025, 0.07))]),
        node("PedalR", comps=[comp("PedalKeepRotation", follow="Crank/PedalPointR")], children=[
            mesh("Block", "Cube", pedal_mat, scale=(0.1, 0.025, 0.07))]),
    ]


def bike(build):
    m = {k: mat("Bike_" + build["name"] + "_" + k, v) for k, v in build["colors"].items()}
    tire = mat("Rig_Tire", "#1C1C1C")
    rear_r, front_r = build["rear_r"], build["front_r"]
    R = (0.0, rear_r, build["rear_z"])
    F = (0.0, front_r, build["front_z"])
    B = build["bb"]
    S = build["seat_cluster"]
    H = build["head_top"]
    Hb = build["head_bottom"]
    frame_d = build["frame_d"]
    fr = m["frame"]
    frame = [
        tube("SeatTube", B, S, frame_d, fr),
        tube("DownTube", B, Hb, frame_d * 1.15, fr),
        tube("TopTube", S, H, frame_d, fr),
        tube("HeadTube", Hb, H, frame_d * 1.3, fr),
        tube("ChainStayL", add(B, (-0.05, 0, 0)), add(R, (-0.06, 0, 0)), frame_d * 0.7, fr),
        tube("ChainStayR", add(B, (0.05, 0, 0)), add(R, (0.06, 0, 0)), frame_d * 0.7, fr),
        tube("SeatStayL", add(S, (-0.03, -0.03, 0)), add(R, (-0.06, 0, 0)), frame_d * 0.6, fr),
        tube("SeatStayR", add(S, (0.03, -0.03, 0)), add(R, (0.06, 0, 0)), frame_d * 0.6, fr),
        tube("SeatPost", S, sub(SEAT_TOP, (0, 0.03, 0)), 0.03, m["metal"]),
        mesh("Saddle", "Cube", m["seat"], add(SEAT_TOP, (0, -0.02, 0.0)), (-4, 0, 0), (0.15, 0.06, 0.27)),
        mesh("SaddleNose", "Cube", m["seat"], add(SEAT_TOP, (0, -0.025, 0.15)), scale=(0.07, 0.045, 0.1)),
    ] + build.get("extras", lambda m: [])(m)

    # The fork turns about its own Y at the head tube; the front wheel and the bars ride on it.
    pivot = tuple((a + b) / 2 for a, b in zip(H, Hb))
    f_local = sub(F, pivot)
    hb_local = sub(Hb, pivot)
    grip = build["grip"]  # rider-space grip, left; mirrored for the right
    bar_y, bar_z = grip[1] - pivot[1], grip[2] - pivot[2]
    gx = abs(grip[0])
    stem_top = (0.0, H[1] - pivot[1] + build.get("stem_rise", 0.05), H[2] - pivot[2])
    bar_centre = (0.0, bar_y + build.get("bar_drop", 0.0), bar_z)
    fork_d = build.get("fork_d", 0.035)
    fork = [
        tube("ForkL", add(hb_local, (-0.06, 0.02, 0)), add(f_local, (-0.06, 0, 0)), fork_d, m["fork"]),
        tube("ForkR", add(hb_local, (0.06, 0.02, 0)), add(f_local, (0.06, 0, 0)), fork_d, m["fork"]),
        mesh("Crown", "Cube", m["fork"], add(hb_local, (0, 0.01, 0)), scale=(0.16, 0.04, 0.06)),
        tube("Stem", (0, 0, 0), stem_top, 0.035, m["metal"]),
        tube("StemReach", stem_top, bar_centre, 0.035, m["metal"]),
        tube("Bar", (-gx - 0.06, bar_y, bar_z), (gx + 0.06, bar_y, bar_z), 0.028, m["metal"]),
        mesh("GripMeshL", "Cylinder", m["grip"], (-gx, bar_y, bar_z), (0, 0, 90), (0.04, 0.06, 0.04)),
        mesh("GripMeshR", "Cylinder", m["grip"], (gx, bar_y, bar_z), (0, 0, 90), (0.04, 0.06, 0.04)),
        node("GripL", (-gx, bar_y, bar_z)),
        node("GripR", (gx, bar_y, bar_z)),
        wheel("FrontWheel", f_local, front_r, tire, m["rim"], m["spoke"], build.get("front_w", 0.06),
              disc=m.get("disc_front")),
    ] + build.get("fork_extras", lambda m, b: [])(m, (bar_y, bar_z, gx))
    if bar_centre != (0.0, bar_y, bar_z):
        fork.append(tube("Riser", bar_centre, (0, bar_y, bar_z), 0.035, m["metal"]))

    rotators = [{"path": "Fork", "type": "BikeRotator"}]
    children = [
        node("Frame", children=frame + [wheel("RearWheel", R, rear_r, tire, m["rim"], m["spoke"], build.get("rear_w", 0.06),
                                     disc=m.get("disc_rear"))]),
        node("Fork", pivot, comps=[comp("BikeRotator", Axis=1, rotateSpeed=8.0, maxAngle=build.get("steer", 22.0),
                                        customAirAngle=True, inAirAngle=0.0, idleAngle=0.0, dieAngle=35.0,
                                        reverse=False)],
             children=fork),
        crank(B, m["metal"], m["metal"]),
    ] + pedals(m["pedal"])
    model = comp("BikeModel", VehicleType=0, IdleAngle=build.get("idle_angle", 3.0), rotators=rotators,
                 wheels=["Frame/RearWheel", "Fork/FrontWheel"], pedal={"path": "Crank", "type": "BikePedal"},
                 SteeringLeft="Fork/GripL", SteeringRight="Fork/GripR", PedalLeft="PedalL", PedalRight="PedalR")
    # Wheel refs name the component type too.
    model["fields"]["wheels"] = [{"path": p, "type": "BikeWheel"} for p in model["fields"]["wheels"]]
    return {"root": node(build["name"], comps=[model, comp("BikeSetup")], children=children)}


def classic_extras(m):
    return [
        mesh("FenderRear", "Cube", m["frame"], (0, 0.7, -0.55), (-10, 0, 0), (0.09, 0.02, 0.4)),
        mesh("Rack", "Cube", m["metal"], (0, 0.72, -0.52), scale=(0.2, 0.02, 0.3)),
        mesh("ChainGuard", "Cube", m["frame"], (0.07, 0.3, -0.27), (0, 0, 0), (0.02, 0.1, 0.5)),
    ]


def classic_fork(m, bar):
    bar_y, bar_z, gx = bar
    return [
        mesh("Basket", "Cube", m["seat"], (0, bar_y - 0.12, bar_z + 0.25), scale=(0.36, 0.22, 0.26)),
        mesh("BasketRim", "Cube", m["metal"], (0, bar_y - 0.005, bar_z + 0.25), scale=(0.38, 0.02, 0.28)),
        mesh("Bell", "Sphere", m["metal"], (0.14, bar_y + 0.03, bar_z), scale=(0.05, 0.035, 0.05)),
        mesh("Lamp", "Sphere", mat("Rig_Lamp", "#FFF6B0", 1), (0, bar_y - 0.18, bar_z + 0.4),
             scale=(0.08, 0.08, 0.05)),
    ]


def bmx_extras(m):
    return [
        tube("PegRL", (-0.06, 0.25, -0.42), (-0.16, 0.25, -0.42), 0.04, m["metal"]),
        tube("PegRR", (0.06, 0.25, -0.42), (0.16, 0.25, -0.42), 0.04, m["metal"]),
        mesh("Gusset", "Cube", m["frame"], (0, 0.68, 0.25), (40, 0, 0), (0.05, 0.14, 0.05)),
    ]


def bmx_fork(m, bar):
    bar_y, bar_z, gx = bar
    return [
        tube("CrossBar", (-0.16, bar_y - 0.09, bar_z - 0.02), (0.16, bar_y - 0.09, bar_z - 0.02), 0.025, m["metal"]),
        tube("BarRiseL", (-0.16, bar_y, bar_z), (-0.08, bar_y - 0.17, bar_z - 0.04), 0.028, m["metal"]),
        tube("BarRiseR", (0.16, bar_y, bar_z), (0.08, bar_y - 0.17, bar_z - 0.04), 0.028, m["metal"]),
        mesh("Plate", "Cube", m["seat"], (0, bar_y - 0.12, bar_z + 0.07), (-15, 0, 0), (0.18, 0.14, 0.02)),
    ]


def mountain_extras(m):
    return [
        mesh("Shock", "Cylinder", m["spoke"], (0, 0.62, -0.1), (0, 0, 0), (0.06, 0.1, 0.06)),
        mesh("BottleCage", "Cylinder", m["seat"], (0, 0.55, 0.16), (-50, 0, 0), (0.07, 0.1, 0.07)),
    ]


def mountain_fork(m, bar):
    return [
        mesh("StanchionL", "Cylinder", m["spoke"], (-0.06, -0.2, 0.05), (-18, 0, 0), (0.06, 0.16, 0.06)),
        mesh("StanchionR", "Cylinder", m["spoke"], (0.06, -0.2, 0.05), (-18, 0, 0), (0.06, 0.16, 0.06)),
    ]


def road_fork(m, bar):
    bar_y, bar_z, gx = bar
    return [
        tube("DropL", (-gx - 0.02, bar_y, bar_z), (-gx - 0.02, bar_y - 0.1, bar_z + 0.1), 0.028, m["metal"]),
        tube("DropR", (gx + 0.02, bar_y, bar_z), (gx + 0.02, bar_y - 0.1, bar_z + 0.1), 0.028, m["metal"]),
        tube("HookL", (-gx - 0.02, bar_y - 0.1, bar_z + 0.1), (-gx - 0.02, bar_y - 0.15, bar_z), 0.028, m["metal"]),
        tube("HookR", (gx + 0.02, bar_y - 0.1, bar_z + 0.1), (gx + 0.02, bar_y - 0.15, bar_z), 0.028, m["metal"]),
    ]


def road_extras(m):
    return [mesh("Number", "Cube", m["seat"], (0, 0.82, -0.42), scale=(0.01, 0.12, 0.16))]


def chopper_extras(m):
    return [
        tube("SissyL", (-0.09, 0.9, -0.42), (-0.09, 1.45, -0.5), 0.03, m["metal"]),
        tube("SissyR", (0.09, 0.9, -0.42), (0.09, 1.45, -0.5), 0.03, m["metal"]),
        tube("SissyTop", (-0.09, 1.45, -0.5), (0.09, 1.45, -0.5), 0.03, m["metal"]),
        mesh("Tank", "Capsule", m["frame"], (0, 0.86, 0.12), (-82, 0, 0), (0.16, 0.2, 0.14)),
        mesh("FenderRear", "Cube", m["frame"], (0, 0.68, -0.62), (-15, 0, 0), (0.14, 0.03, 0.42)),
        tube("Exhaust", (0.12, 0.3, 0.0), (0.14, 0.36, -0.78), 0.05, m["metal"]),
    ]


def chopper_fork(m, bar):
    bar_y, bar_z, gx = bar
    return [
        tube("ApeL", (-0.1, 0.08, -0.03), (-gx + 0.02, bar_y, bar_z), 0.028, m["metal"]),
        tube("ApeR", (0.1, 0.08, -0.03), (gx - 0.02, bar_y, bar_z), 0.028, m["metal"]),
        mesh("Headlight", "Sphere", mat("Rig_Lamp", "#FFF6B0", 1), (0, 0.02, 0.1), scale=(0.12, 0.12, 0.08)),
    ]


BIKES = [
    {"name": "Classic", "rear_r": 0.33, "front_r": 0.33, "rear_z": -0.55, "front_z": 0.55,
     "bb": (0.0, 0.3, -0.02), "seat_cluster": (0.0, 0.8, -0.24), "head_top": (0.0, 0.88, 0.38),
     "head_bottom": (0.0, 0.7, 0.44), "grip": (-0.27, 1.08, 0.3), "frame_d": 0.045,
     "colors": {"frame": "#D32F2F", "fork": "#D32F2F", "metal": "#C0C4C8", "seat": "#6D4C41", "grip": "#3E2723",
                "rim": "#D9D9D9", "spoke": "#EEEEEE", "pedal": "#333333"},
     "extras": classic_extras, "fork_extras": classic_fork},
    {"name": "BMX", "rear_r": 0.26, "front_r": 0.26, "rear_z": -0.47, "front_z": 0.5,
     "bb": (0.0, 0.28, -0.04), "seat_cluster": (0.0, 0.66, -0.24), "head_top": (0.0, 0.72, 0.34),
     "head_bottom": (0.0, 0.58, 0.4), "grip": (-0.31, 1.1, 0.3), "frame_d": 0.06, "front_w": 0.08, "rear_w": 0.08,
     "bar_drop": -0.17,
     "colors": {"frame": "#7CB342", "fork": "#212121", "metal": "#8D8D8D", "seat": "#212121", "grip": "#FFEB3B",
                "rim": "#FFEB3B", "spoke": "#9E9E9E", "pedal": "#FFEB3B"},
     "extras": bmx_extras, "fork_extras": bmx_fork, "steer": 28.0},
    {"name": "Mountain", "rear_r": 0.35, "front_r": 0.35, "rear_z": -0.56, "front_z": 0.6,
     "bb": (0.0, 0.34, 0.0), "seat_cluster": (0.0, 0.76, -0.22), "head_top": (0.0, 0.9, 0.4),
     "head_bottom": (0.0, 0.74, 0.46), "grip": (-0.3, 1.08, 0.27), "frame_d": 0.065, "front_w": 0.09, "rear_w": 0.09,
     "fork_d": 0.05,
     "colors": {"frame": "#FF8F00", "fork": "#263238", "metal": "#37474F", "seat": "#263238", "grip": "#263238",
                "rim": "#263238", "spoke": "#B0BEC5", "pedal": "#263238"},
     "extras": mountain_extras, "fork_extras": mountain_fork, "steer": 18.0},
    {"name": "RoadRacer", "rear_r": 0.35, "front_r": 0.35, "rear_z": -0.52, "front_z": 0.56,
     "bb": (0.0, 0.3, -0.02), "seat_cluster": (0.0, 0.82, -0.25), "head_top": (0.0, 0.9, 0.36),
     "head_bottom": (0.0, 0.74, 0.42), "grip": (-0.21, 1.02, 0.3), "frame_d": 0.04, "front_w": 0.04,
     "rear_w": 0.04,
     "colors": {"frame": "#1565C0", "fork": "#FAFAFA", "metal": "#ECEFF1", "seat": "#FAFAFA", "grip": "#FAFAFA",
                "rim": "#0D47A1", "spoke": "#ECEFF1", "pedal": "#FAFAFA", "disc_rear": "#0D47A1"},
     "extras": road_extras, "fork_extras": road_fork, "steer": 16.0},
    {"name": "Chopper", "rear_r": 0.32, "front_r": 0.3, "rear_z": -0.62, "front_z": 0.88,
     "bb": (0.0, 0.3, 0.02), "seat_cluster": (0.0, 0.68, -0.3), "head_top": (0.0, 0.92, 0.42),
     "head_bottom": (0.0, 0.78, 0.5), "grip": (-0.34, 1.3, 0.28), "frame_d": 0.055, "front_w": 0.05,
     "rear_w": 0.11, "fork_d": 0.04,
     "colors": {"frame": "#6A1B9A", "fork": "#CFD8DC", "metal": "#CFD8DC", "seat": "#212121", "grip": "#212121",
                "rim": "#CFD8DC", "spoke": "#ECEFF1", "pedal": "#212121"},
     "extras": chopper_extras, "fork_extras": chopper_fork, "steer": 14.0, "idle_angle": 4.0},
]


def jetpack():
    body = mat("Jet_Body", "#ECEFF1")
    tank = mat("Jet_Tank", "#F4511E")
    dark = mat("Jet_Dark", "#263238")
    flame = mat("Jet_Flame", "#FFB300", 1)
    core = mat("Jet_FlameCore", "#FFF59D", 1)
    grip = mat("Jet_Grip", "#212121")
    back = (0.0, 1.32, -0.5)

    def side(s, label):
        x = 0.13 * s
        return [
            mesh("Tank" + label, "Cylinder", tank, (x, back[1], back[2]), scale=(0.17, 0.24, 0.17)),
            mesh("TankCap" + label, "Sphere", tank, (x, back[1] + 0.24, back[2]), scale=(0.17, 0.12, 0.17)),
            mesh("Nozzle" + label, "Cylinder", dark, (x, back[1] - 0.3, back[2]), scale=(0.12, 0.07, 0.12)),
            node("Turbine" + label, (x, back[1] - 0.36, back[2]), rot=(0, 0, 90),
                 comps=[comp("BikeWheel", maxSpeed=1440.0, reverse=False)], children=[
                     mesh("Blade", "Cube", body, scale=(0.012, 0.1, 0.03)),
                     mesh("Blade2", "Cube", body, rot=(90, 0, 0), scale=(0.012, 0.1, 0.03)),
                 ]),
            mesh("Flame" + label, "Sphere", flame, (x, back[1] - 0.58, back[2]), scale=(0.13, 0.38, 0.13)),
            mesh("FlameCore" + label, "Sphere", core, (x, back[1] - 0.5, back[2]), scale=(0.07, 0.2, 0.07)),
            tube("Arm" + label, (0.2 * s, 1.22, -0.46), (0.3 * s, 1.02, -0.12), 0.04, dark),
            tube("Lever" + label, (0.3 * s, 1.02, -0.12), (0.3 * s, 1.0, 0.06), 0.04, dark),
            mesh("GripMesh" + label, "Cylinder", grip, (0.3 * s, 1.0, 0.06), (90, 0, 0), (0.05, 0.05, 0.05)),
            mesh("Button" + label, "Sphere", tank, (0.3 * s, 1.05, 0.06), scale=(0.03, 0.03, 0.03)),
            node("Grip" + label, (0.3 * s, 1.0, 0.06)),
        ]

    pack = node("Pack", comps=[comp("BikeRotator", Axis=2, rotateSpeed=6.0, maxAngle=8.0, customAirAngle=False,
                                    idleAngle=0.0, dieAngle=20.0, reverse=True)], children=[
        mesh("Body", "Cube", body, back, scale=(0.3, 0.5, 0.16)),
        mesh("Strap", "Cube", dark, (0, 1.36, -0.33), scale=(0.34, 0.06, 0.04)),
        mesh("Belt", "Cube", dark, (0, 1.0, -0.27), scale=(0.4, 0.06, 0.3)),
    ] + side(-1, "L") + side(1, "R"))
    model = comp("BikeModel", VehicleType=1, IdleAngle=0.0, rotators=[{"path": "Pack", "type": "BikeRotator"}],
                 wheels=[{"path": "Pack/TurbineL", "type": "BikeWheel"}, {"path": "Pack/TurbineR", "type": "BikeWheel"}],
                 pedal=None, SteeringLeft="Pack/GripL", SteeringRight="Pack/GripR", PedalLeft=None, PedalRight=None)
    return {"root": node("Jetpack", comps=[model, comp("BikeSetup")], children=[pack])}


def write(path, doc):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    for skin in SKINS:
        write("Prefabs/Characters/" + skin["name"], character(skin))
    for build in BIKES:
        write("Prefabs/Bikes/" + build["name"], bike(build))
    write("Prefabs/Bikes/Jetpack", jetpack())
    for name, doc in materials.items():
        write(MAT_DIR + "/" + name, doc)
    mesh_dir = os.path.join(ROOT, MESH_DIR)
    os.makedirs(mesh_dir, exist_ok=True)
    for old in os.listdir(mesh_dir):
        if old.endswith(".obj") or old.endswith(".mesh.json") and old[:-len(".mesh.json")] not in ring_meshes:
            os.remove(os.path.join(mesh_dir, old))
    for name, text in ring_meshes.items():
        with open(os.path.join(mesh_dir, name + ".mesh.json"), "w") as f:
            f.write(text)
    print("wrote %d characters, %d bikes, the jetpack, %d materials and %d ring meshes" %
          (len(SKINS), len(BIKES), len(materials), len(ring_meshes)))


if __name__ == "__main__":
    main()
