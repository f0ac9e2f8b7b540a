#!/usr/bin/env python3
"""Writes the game's particle effect templates and their materials (committed):

    assets/resources/Prefabs/World/CheckPointEffect.json      a checkpoint reached
    assets/resources/Prefabs/Level/Effects/DustEffect.json    vanishing ground
    assets/resources/Prefabs/Level/Effects/GlassShards.json   broken glass
    assets/resources/Prefabs/Level/Effects/TrapHit.json       a trap striking
    assets/resources/Prefabs/Level/Effects/Explosion.json     a spring bomb going off
    assets/resources/Prefabs/Level/Effects/Splash.json        falling into water
    assets/resources/Prefabs/Level/Effects/CoinSparkle.json   a coin taken
    assets/resources/Prefabs/Level/Effects/LandingDust.json   a landing
    assets/resources/Prefabs/Level/Effects/Materials/*.json   the sprites' unlit, see-through materials

Each template is a pooled object (RecylableObject, back to the pool when its particles are
done) holding one or more ParticleSystem emitters that play when it is switched on. The
wheel dust and the stage clear screen's confetti are emitters on the rider's and the
screen's templates (tools/course, the screen template), driven by their owners.

    python3 tools/effects/make_effects.py      # from anywhere; rewrites the files
Python 3, standard library only."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "resources")
MATS = "Prefabs/Level/Effects/Materials"


def write(path, doc):
    file = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def material(name, texture):
    # Unlit and drawn after the opaque scene; the particles' vertex colours tint the sprite.
    write(f"{MATS}/{name}", {"type": "Material", "fields": {
        "shader": 1, "baseColor": "#FFFFFF", "baseMap": f"Textures/{texture}", "renderQueue": 3000}})
    return f"{MATS}/{name}"


SOFT = material("ParticleSoft", "ParticleSoft")
SPARK = material("ParticleSpark", "ParticleSpark")
SHARD = material("ParticleShard", "ParticleShard")


def emitter(name, mat, burst=0, rate=0.0, duration=0.5, life=(0.5, 1.0), speed=(1, 3), size=(0.2, 0.4),
            spin=(0, 0), colors=("#FFFFFF", "#FFFFFF"), end="#FFFFFF00", end_size=1.0, peak=1.0,
            gravity=(0, -9.81, 0), drag=0.0, shape=0, radius=0.2, angle=25, box=(1, 1, 1), count=None,
            position=(0, 0, 0), rotation=None, loop=False):
    settings = {
        "maxParticles": count or max(8, burst + int(rate * duration) + 4), "duration": duration, "loop": loop,
        "rateOverTime": rate, "bursts": [{"time": 0, "count": burst}] if burst else [],
        "lifetime": {"min": life[0], "max": life[1]}, "speed": {"min": speed[0], "max": speed[1]},
        "size": {"min": size[0], "max": size[1]}, "spin": {"min": spin[0], "max": spin[1]},
        "colorA": colors[0], "colorB": colors[1], "endColor": end, "endSize": end_size, "peakSize": peak,
        "gravity": list(gravity), "drag": drag, "shape": shape, "radius": radius, "angle": angle, "box": list(box)}
    node = {"name": name, "components": [{"type": "ParticleSystem", "fields": {"settings": settings, "material": mat}}]}
    if any(position): node["position"] = list(position)
    if rotation: node["rotation"] = list(rotation)
    return node


SPHERE, HEMISPHERE, CONE, BOX = 0, 1, 2, 3


def effect(path, seconds, *emitters):
    """A pooled effect: back in the pool after `seconds`, when its longest particle is gone."""
    write(path, {"root": {"name": path.rsplit("/", 1)[1], "components": [
        {"type": "RecylableObject", "fields": {"isAutoRecyle": True, "timeAutoRecyle": seconds}}],
        "children": list(emitters)}})


def main():
    # Sparks and glow stay under about 2.5 m: the chase camera rides about 3.5 m up and passes
    # over them.
    effect("Prefabs/World/CheckPointEffect", 2.0,
           emitter("Sparks", SPARK, burst=40, life=(0.8, 1.4), speed=(2, 4.5), size=(0.25, 0.45), spin=(90, 360),
                   colors=("#FFE14D", "#FFFFFF"), end="#FF8A2000", gravity=(0, -7, 0), shape=CONE, angle=35,
                   radius=1.0, position=(0, 0.5, 0)),
           emitter("Glow", SOFT, burst=16, life=(0.5, 0.8), speed=(0.1, 0.4), size=(0.5, 0.8), end_size=1.3, peak=1.2,
                   colors=("#9CFF7A", "#FFF27A"), end="#FFFFFF00", gravity=(0, 0.5, 0), radius=0.8,
                   position=(0, 0.4, 0)))
    effect("Prefabs/Level/Effects/DustEffect", 1.5,
           emitter("Dust", SOFT, burst=22, life=(0.6, 1.1), speed=(1, 2.5), size=(0.7, 1.1), end_size=2.4, peak=1.2,
                   colors=("#EAD8B4e6", "#D8BE92e6"), end="#FFFFFF00", gravity=(0, -1, 0), drag=2.0,
                   shape=HEMISPHERE, radius=1.0))
    effect("Prefabs/Level/Effects/GlassShards", 1.5,
           emitter("Shards", SHARD, burst=30, life=(0.6, 1.1), speed=(2, 5), size=(0.2, 0.45), spin=(180, 720),
                   colors=("#DDF4FF", "#FFFFFF"), end="#B8E4FF40", gravity=(0, -14, 0), radius=0.8,
                   position=(0, 0.2, 0)),
           emitter("Glitter", SPARK, burst=12, life=(0.3, 0.6), speed=(1, 3), size=(0.2, 0.35),
                   colors=("#FFFFFF", "#CFEFFF"), end="#FFFFFF00", gravity=(0, 0, 0), drag=2.0, radius=0.6))
    effect("Prefabs/Level/Effects/TrapHit", 1.0,
           emitter("Sparks", SPARK, burst=30, life=(0.5, 0.9), speed=(3, 6), size=(0.25, 0.45), spin=(90, 360),
                   colors=("#FF5A3C", "#FFB03C"), end="#FF202000", gravity=(0, -8, 0), radius=0.3,
                   position=(0, 0.8, 0)),
           emitter("Flash", SOFT, burst=3, life=(0.3, 0.45), speed=(0, 0.2), size=(1.6, 2.0), end_size=1.8,
                   colors=("#FF6040", "#FF8040"), end="#FF000000", gravity=(0, 0, 0), radius=0.1,
                   position=(0, 0.8, 0)))
    effect("Prefabs/Level/Effects/Explosion", 1.6,
           emitter("Sparks", SPARK, burst=30, life=(0.4, 0.8), speed=(5, 9), size=(0.25, 0.45), spin=(90, 360),
                   colors=("#FFD23C", "#FF8A2A"), end="#FF200000", gravity=(0, -9, 0), shape=HEMISPHERE, radius=0.5),
           emitter("Smoke", SOFT, burst=14, life=(0.8, 1.4), speed=(1, 2.5), size=(1.0, 1.8), end_size=2.6, peak=1.3,
                   colors=("#6A6A6Acc", "#4A4A4Acc"), end="#30303000", gravity=(0, 1.2, 0), drag=1.5,
                   shape=HEMISPHERE, radius=0.8),
           emitter("Flash", SOFT, burst=4, life=(0.15, 0.25), speed=(0, 0.5), size=(2.4, 3.2), end_size=1.6,
                   colors=("#FFF6B0", "#FFD060"), end="#FF800000", gravity=(0, 0, 0), radius=0.2,
                   position=(0, 0.6, 0)))
    effect("Prefabs/Level/Effects/Splash", 1.6,
           emitter("Drops", SOFT, burst=40, life=(0.6, 1.0), speed=(4, 8), size=(0.25, 0.45), end_size=0.6,
                   colors=("#FFFFFF", "#BFE8FF"), end="#9FD8FF60", gravity=(0, -15, 0), shape=CONE, angle=28,
                   radius=0.8),
           emitter("Foam", SOFT, burst=12, life=(0.7, 1.2), speed=(1, 2.5), size=(1.0, 1.6), end_size=2.4,
                   colors=("#FFFFFFdd", "#E6F6FFdd"), end="#FFFFFF00", gravity=(0, 0, 0), drag=3.0,
                   shape=HEMISPHERE, radius=0.6))
    effect("Prefabs/Level/Effects/CoinSparkle", 0.8,
           # Rising, so that it shows over the rider who took the coin.
           emitter("Sparkle", SPARK, burst=16, life=(0.5, 0.9), speed=(2, 4), size=(0.3, 0.55), spin=(90, 360),
                   colors=("#FFF27A", "#FFFFFF"), end="#FFC02000", gravity=(0, 2, 0), drag=1.5, radius=0.4),
           emitter("Glow", SOFT, burst=1, life=(0.4, 0.4), speed=(0, 0), size=(1.6, 1.6), end_size=0.1, peak=1.3,
                   colors=("#FFE680", "#FFE680"), end="#FFE68000", gravity=(0, 0, 0), radius=0))
    effect("Prefabs/Level/Effects/LandingDust", 1.0,
           emitter("Dust", SOFT, burst=18, life=(0.5, 0.9), speed=(2, 3.5), size=(0.5, 0.9), end_size=2.2,
                   colors=("#F2EADCd0", "#E0D4BFd0"), end="#FFFFFF00", gravity=(0, -2, 0), drag=3.0,
                   shape=HEMISPHERE, radius=0.4))


if __name__ == "__main__":
    main()
