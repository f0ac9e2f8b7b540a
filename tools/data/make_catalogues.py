#!/usr/bin/env python3
"""Writes the shipped catalogues under assets/resources/Datas as JSON data assets.

Run from anywhere: python3 tools/data/make_catalogues.py
The output is committed; edit the tables here and run it again rather than editing the files.
"""
import json
import os
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "resources", "Datas")
LIST = "Datas/_List"


def write(path, type_name, fields):
    file = os.path.join(ROOT, os.path.relpath(path, "Datas") + ".json")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as out:
        json.dump({"type": type_name, "fields": fields}, out, indent=2)
        out.write("\n")
    return path


# Item pictures are drawn by tools/pictures (picturegen) into Pictures/Items/<ID>.png.
def picture(id_):
    return f"Pictures/Items/{id_}"


def base(id_, name, desc="", sort=0, avatar=None):
    return {"ID": id_, "Name": name, "Description": desc, "Avatar": avatar, "SortPriority": sort}


def feature(id_, name, desc, sort, unlocked=False, owned=False, to_unlock=(), to_own=(), avatar=None):
    f = base(id_, name, desc, sort, avatar)
    f.update({"DefaultUnlocked": unlocked, "DefaultOwned": owned,
              "FeaturesToUnlock": list(to_unlock), "FeaturesToOwn": list(to_own)})
    return f


# --- Worlds: one scene each (the world's Name), one theme each. The theme's ground is what
# lies below the road (tools/levels): grass, river or sea water, or nothing (a void). Fog
# runs from `fog_range[0]` to `fog_range[1]` metres; the sun's colour, intensity and angles
# and the ambient light set the time of day; `music` is the world's track (tools/sounds).
def textured(texture, repeats_per_metre, tint="#FFFFFF"):
    return {"shader": 0, "baseColor": tint, "baseMap": f"Textures/{texture}", "uvSpace": 1,
            "textureScale": [repeats_per_metre, repeats_per_metre]}


WORLDS = [
    {"key": "Meadow", "name": "Meadow", "fog": [0.74, 0.86, 0.95, 1.0], "fog_range": [70, 280],
     "sky": {"topColor": "#3C7BD6", "horizonColor": "#BFE0F5", "bottomColor": "#E8F1E0", "exponent": 0.6},
     "ground": textured("Grass", 0.1), "ambient": [0.46, 0.5, 0.56, 1], "light": [1.0, 0.97, 0.9, 1], "intensity": 1.1,
     "sun": [50, -30, 0], "music": "Sounds/music_meadow",
     "stages": ["Green Start", "Hay Hills", "Windmill Run", "Creek Jumps", "Orchard Gate", "Harvest Ridge"]},
    {"key": "Canyon", "name": "Canyon", "fog": [0.93, 0.72, 0.52, 1.0], "fog_range": [60, 250],
     "sky": {"topColor": "#5A3C8C", "horizonColor": "#F2A65E", "bottomColor": "#F6D7A7", "exponent": 0.45},
     "ground": textured("Water", 0.06, "#9FD8C8"), "ambient": [0.56, 0.46, 0.42, 1], "light": [1.0, 0.86, 0.7, 1],
     "intensity": 1.15, "sun": [35, -60, 0], "music": "Sounds/music_canyon",
     "stages": ["Dust Road", "Red Ledges", "Mesa Hop", "Dry Falls", "Sunset Arch", "Eagle Pass"]},
    {"key": "Glacier", "name": "Glacier", "fog": [0.84, 0.91, 0.97, 1.0], "fog_range": [45, 220],
     "sky": {"topColor": "#6A9FD8", "horizonColor": "#E2EEF8", "bottomColor": "#F4F8FC", "exponent": 0.5},
     "ground": textured("Water", 0.05, "#8FB4E0"), "ambient": [0.56, 0.63, 0.74, 1], "light": [0.92, 0.96, 1.0, 1],
     "intensity": 1.0, "sun": [30, 20, 0], "music": "Sounds/music_glacier",
     "stages": ["Frost Bridge", "Floe Hop", "Ice Harbour", "Crystal Cut", "Polar Winds", "Glacier Crown"]},
    {"key": "Skyline", "name": "Skyline", "fog": [0.5, 0.44, 0.62, 1.0], "fog_range": [50, 240],
     "sky": {"topColor": "#232453", "horizonColor": "#E88A6A", "bottomColor": "#2E2642", "exponent": 0.5},
     "ground": textured("Asphalt", 0.1, "#404048"), "ambient": [0.42, 0.42, 0.54, 1], "light": [1.0, 0.78, 0.62, 1],
     "intensity": 0.95, "sun": [22, -80, 0], "music": "Sounds/music_skyline",
     "stages": ["Rooftop Run", "Glass Walk", "Crane Yard", "Windy Heights", "Neon Gap", "Sky Summit"]},
]

SKINS = [  # id, name, description, price, unlock total, unlocked, owned
    ("skin_rookie", "Rookie", "Fresh out of the garage.", 0, 0, True, True),
    ("skin_racer", "Racer", "Stripes make you faster. Probably.", 300, 2, False, False),
    ("skin_ninja", "Ninja", "Silent on every landing.", 600, 3, False, False),
    ("skin_astro", "Astro", "Dressed for low gravity.", 900, 3, False, False),
    ("skin_pirate", "Pirate", "Rides the dunes like waves.", 1200, 4, False, False),
    ("skin_robot", "Robot", "Bolted to the saddle.", 1800, 5, False, False),
]

# The first bike unlocks at the third stage and costs what the first stage clear pays, so a
# new player can buy one with earned coins early on.
BIKES = [  # id, name, description, price, unlock total, unlocked, owned
    ("bike_classic", "Classic", "A trusty steel frame.", 0, 0, True, True),
    ("bike_bmx", "BMX", "Small wheels, big tricks.", 100, 2, False, False),
    ("bike_mountain", "Mountain", "Fat tyres for rough ground.", 1000, 4, False, False),
    ("bike_chopper", "Chopper", "Long fork, longer stares.", 1500, 5, False, False),
    ("bike_racer", "Road Racer", "Thin tyres, pure speed.", 2500, 6, False, False),
]

BOOSTERS = [  # file, type, id, name, description, seconds, price
    ("Shield", "ShieldBoosterB", "booster_shield", "Shield", "Survive one trap hit.", 10, 100),
    ("HighJump", "HighJumpBoosterB", "booster_high_jump", "High Jump", "Jump much higher for a while.", 15, 50),
    ("DoubleJump", "DoubleJumpBoosterB", "booster_double_jump", "Double Jump", "Jump again in mid-air.", 15, 80),
    ("Recoil", "RecoilBooster", "booster_recoil", "Recoil", "Lighter gravity, floatier jumps.", 10, 60),
    ("Jetpack", "FlyBooster", "booster_jetpack", "Jetpack", "Fly over anything in your way.", 8, 150),
]

# Invented rider handles: adjective + noun pairs, none of them a person's name.
ADJECTIVES = ["Rapid", "Dusty", "Turbo", "Silent", "Lucky", "Crazy", "Mighty", "Sneaky", "Brave", "Fuzzy",
              "Neon", "Rusty"]
NOUNS = ["Fox", "Comet", "Pedal", "Badger", "Rocket", "Pixel", "Otter", "Spoke", "Falcon", "Biscuit"]
NAMES = [a + n for a in ADJECTIVES for n in NOUNS]  # 120 names


def main():
    # Only the folders this tool writes: other records (the rider's tuning) live beside them.
    for folder in ("_List", "Bikes", "Boosters", "Skins", "Stages", "Themes", "Vehicles", "Worlds"):
        if os.path.isdir(os.path.join(ROOT, folder)):
            shutil.rmtree(os.path.join(ROOT, folder))

    world_paths = []
    for w_index, w in enumerate(WORLDS):
        key = w["key"]
        sky = write(f"Datas/Themes/Materials/Sky{key}", "Material", dict(shader=3, **w["sky"]))
        ground = write(f"Datas/Themes/Materials/Ground{key}", "Material", w["ground"])
        theme = write(f"Datas/Themes/{key}", "ThemeConfigB",
                      {"FogColor": w["fog"], "SkyboxMaterial": sky, "GroundMaterial": ground,
                       "FogStart": w["fog_range"][0], "FogEnd": w["fog_range"][1], "AmbientColor": w["ambient"],
                       "LightColor": w["light"], "LightIntensity": w["intensity"], "LightAngles": w["sun"],
                       "Music": w["music"]})
        stages = []
        for s_index, stage_name in enumerate(w["stages"]):
            # No stage starts unlocked: a new game starts at the first stage anyway, and its
            # checkpoint, just ahead of the start point, unlocks it like any other.
            stages.append(write(f"Datas/Stages/{key}/Stage{s_index + 1}", "StageData",
                                feature(f"stage_{key.lower()}_{s_index + 1}", stage_name, "", s_index,
                                        avatar=picture(f"stage_{key.lower()}_{s_index + 1}"))))
        fields = base(f"world_{key.lower()}", w["name"], "", w_index, picture(f"world_{key.lower()}"))
        fields.update({"DataFolder": "", "AvatarsFolder": "", "Datas": stages, "Theme": theme})
        world_paths.append(write(f"Datas/Worlds/{key}", "WorldDataB", fields))
    lst = base("list_worlds", "Worlds")
    lst.update({"DataFolder": "Datas/Worlds", "AvatarsFolder": "", "Datas": world_paths})
    write(f"{LIST}/Worlds", "ListWorldDataB", lst)

    def shop(kind, folder, list_name, list_id, rows, models):
        paths = []
        for sort, (id_, name, desc, price, total, unlocked, owned) in enumerate(rows):
            f = feature(id_, name, desc, sort, unlocked, owned, avatar=picture(id_))
            f.update({"Manager": f"{LIST}/{list_name}", "Price": price, "TotalUnlockProgress": total,
                      "UnlockStage": 0, "Model": f"{models}/{name.replace(' ', '')}"})
            paths.append(write(f"Datas/{folder}/{name.replace(' ', '')}", kind, f))
        # The shop's tab for the list shows its first item.
        lst = base(list_id, list_name, avatar=picture(rows[0][0]))
        lst.update({"DataFolder": f"Datas/{folder}", "AvatarsFolder": "", "Datas": paths})
        write(f"{LIST}/{list_name}", "ListShopDataB", lst)

    # Model templates are made by tools/models (character models and bike models).
    shop("SkinDataB", "Skins", "Skins", "list_skins", SKINS, "Prefabs/Characters")
    shop("BikeData", "Bikes", "Bikes", "list_bikes", BIKES, "Prefabs/Bikes")

    # The jetpack rig is a vehicle record of its own, shown while flying; no shop list holds it.
    jetpack = feature("vehicle_jetpack", "Jetpack", "Jetpack rig.", 0, True, True)
    jetpack.update({"Manager": "", "Price": 0, "TotalUnlockProgress": 0, "UnlockStage": 0,
                    "Model": "Prefabs/Bikes/Jetpack"})
    jetpack_path = write("Datas/Vehicles/Jetpack", "BikeData", jetpack)

    booster_paths = []
    for sort, (file, type_name, id_, name, desc, seconds, price) in enumerate(BOOSTERS):
        f = base(id_, name, desc, sort, picture(id_))
        f.update({"TimeUse": seconds, "Price": price})
        if type_name == "FlyBooster":
            f["FlyBike"] = jetpack_path
        booster_paths.append(write(f"Datas/Boosters/{file}", type_name, f))
    lst = base("list_boosters", "Boosters")
    lst.update({"DataFolder": "Datas/Boosters", "AvatarsFolder": "", "Datas": booster_paths})
    write(f"{LIST}/Boosters", "ListBoosterB", lst)

    write(f"{LIST}/Names", "NameDatas", {"Names": NAMES})


if __name__ == "__main__":
    main()
