#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz corpus (tests/fuzz/corpus/<target>/seed-*): the shapes
each parser meets and every bad input the game was found to mishandle. What fuzz runs find stays
under build/fuzz/ (scripts/fuzz); the committed corpus is these seeds only."""
import json
import os
import re
import struct
import sqlite3
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
with open(os.path.join(ROOT, "engine", "nav", "detail", "Bake.cpp")) as bake:
    NAV_VERSION = int(re.search(r"kCacheVersion = (\d+)", bake.read()).group(1))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(data)


def nested(depth, inner="1"):
    return "[" * depth + inner + "]" * depth


# --- Remote settings documents (also read as the cache) ---------------------------------------
ads = {"IsShowBanner": True, "MaxClickBanner": 3, "TimeBetweenShowFull": 20, "MaxTimeLoadAOAInStart": 10.5}
put("remote_config", "normal", json.dumps({"use_rate": True, "level_to_rate": 2, "time_delay_show_fly_vehicle": 30,
                                           "swap_play_ui_layout": False, "test_android": json.dumps(ads)}))
put("remote_config", "kinds", '{"a": null, "b": [1, 2, {"c": "d"}], "e": -1e308, "f": "9223372036854775808", "g": ""}')
put("remote_config", "deep-value", '{"k": ' + nested(47600) + "}")  # 95 KB, crashed the serializer
put("remote_config", "deep-at-limit", '{"k": ' + nested(15) + "}")
put("remote_config", "keys-20000", json.dumps({"key%05d" % i: i for i in range(20000)}))
put("remote_config", "keys-257", json.dumps({"k%d" % i: "v" for i in range(257)}))
put("remote_config", "long-value", json.dumps({"k": "x" * (16 * 1024 + 1)}))
put("remote_config", "long-key", json.dumps({"k" * 129: 1}))
put("remote_config", "not-object", "[1, 2, 3]")
put("remote_config", "truncated", '{"use_rate": tr')
put("remote_config", "comment", '{"a": 1 // no comments from outside\n}')
put("remote_config", "bad-utf8", b'{"a": "\xff\xfe"}')
put("remote_config", "ads-wrong-types", json.dumps({"test_android": json.dumps({"MaxClickBanner": "x", "IsShowBanner": 3})}))

# --- The kept purchases' file -------------------------------------------------------------------
def transactions(entries):
    return json.dumps({"version": 1, "transactions": entries})


good = {"id": "local-1-1", "product": "removeads", "type": 1, "time": 1700000000.5, "finished": True}
put("store_transactions", "normal", transactions([good, dict(good, id="local-2-2", type=0, finished=False)]))
for field, value, name in [("finished", 1, "finished-1"), ("finished", None, "finished-null"),
                           ("finished", "yes", "finished-yes"), ("type", "x", "type-x"), ("time", "x", "time-x"),
                           ("type", 7, "type-7"), ("id", 3, "id-number"), ("product", "", "product-empty")]:
    put("store_transactions", name, transactions([good, {**good, "id": "bad", field: value}]))
put("store_transactions", "duplicate-id", transactions([good, good]))
put("store_transactions", "open-4000", transactions(
    [{"id": "local-%d" % i, "product": "gems", "type": 0, "time": i, "finished": False} for i in range(4000)]))
put("store_transactions", "not-list", '{"transactions": {"id": "a"}}')
put("store_transactions", "deep", '{"transactions": ' + nested(1000) + "}")
put("store_transactions", "garbage", "{ not json")

# --- Records stored as JSON text --------------------------------------------------------------------
put("stored_records", "ads", json.dumps(ads))
put("stored_records", "date", '{"value": 638400000000000000}')
put("stored_records", "date-local", '{"value": -8584971636854775808}')
put("stored_records", "date-float", '{"value": 1.5}')
put("stored_records", "wrong-types", json.dumps({"IsShowBanner": "yes", "MaxClickBanner": 1e40, "TimeBetweenShowFull": None}))
put("stored_records", "deep", '{"IsShowBanner": ' + nested(47600, "true") + "}")
put("stored_records", "empty", "")
put("stored_records", "array", "[]")

# --- The data folder's files: first byte 0 the settings database, 1 the unsaved changes ---------
def database(rows, damage=None):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "settings.db")
        db = sqlite3.connect(path)
        db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
        db.execute("PRAGMA user_version=1")
        db.executemany("INSERT INTO settings VALUES(?, ?, ?)", rows)
        db.commit()
        db.close()
        data = bytearray(open(path, "rb").read())
    if damage:
        damage(data)
    return bytes(data)


rows = [("coin", 1, 120), ("stage_unlocked_count", 1, 10), ("fov_seting", 2, 0.5), ("user_name", 3, "Ann")]
rows += [("FEATURE_UNLOCKED_stage_%d" % i, 1, 1) for i in range(10)]


def out_of_order(data):
    at = data.find(b"FEATURE_UNLOCKED_stage_5")
    data[at] = ord("~")  # keys out of order: the quick check misses it


put("data_folder", "store", b"\0" + database(rows))
put("data_folder", "store-out-of-order", b"\0" + database(rows, out_of_order))
put("data_folder", "store-truncated", b"\0" + database(rows)[:2048])
put("data_folder", "store-garbage", b"\0" + bytes((i * 7919 + 13) % 251 for i in range(3000)))
put("data_folder", "store-empty", b"\0")
put("data_folder", "unsaved", b"\1" + json.dumps({"version": 1, "clearAll": False, "changes": [
    {"key": "coin", "kind": 1, "value": 5}, {"key": "fov_seting", "kind": 2, "value": 0.25},
    {"key": "user_name", "kind": 3, "value": "Bo"}, {"key": "gone", "deleted": True}]}).encode())
put("data_folder", "unsaved-wrong-kind", b"\1" + json.dumps({"changes": [{"key": "coin", "kind": 3, "value": 5}]}).encode())
put("data_folder", "unsaved-int-overflow", b"\1" + json.dumps({"changes": [{"key": "coin", "kind": 1, "value": 2**40}]}).encode())
put("data_folder", "unsaved-deep", b"\1" + nested(100).encode())
put("data_folder", "queue", b"\2" + b'{"event":"a","n":1}\n{"event":"b"}\n')
put("data_folder", "queue-damaged", b"\2" + b'{"event":"a"}\nnot json\n[1]\n{"x":' + nested(50).encode() + b"}\n\n{}")
put("data_folder", "navcache-header", b"\3" + b"BPNV" + struct.pack("<IQQII", NAV_VERSION, 7, 0, 2, 8) + bytes(10))

# --- Scene and template JSON ------------------------------------------------------------------------
put("scene_json", "template", json.dumps({"root": {"name": "Box", "position": [0, 1, 0], "children": [
    {"name": "Lid", "components": [{"type": "FuzzFields", "fields": {
        "flag": True, "count": 3, "speed": 1.5, "name": "lid", "axis": [0, 1, 0], "turn": [0, 90, 0],
        "tint": "#FF8000", "target": "", "body": "Lid", "other": {"path": "Lid", "type": "FuzzFields"},
        "stops": [0, 0.5, 1], "names": ["a", "b"], "limits": {"low": 1, "high": 2},
        "limitList": [{"low": 3}], "prefab": None}}]}]}}))
put("scene_json", "scene", json.dumps({"objects": [{"name": "A", "children": [{"name": "B"}]}, {"name": "C", "active": False}]}))


def chain(depth):
    node = {"name": "leaf"}
    for _ in range(depth):
        node = {"name": "n", "children": [node]}
    return node


put("scene_json", "children-100", json.dumps({"root": chain(100)}))  # over the loaders' bound, under the parser's
put("scene_json", "children-20000", '{"root": ' + '{"children": [' * 20000 + "{}" + "]}" * 20000 + "}")
put("scene_json", "scene-children-70", json.dumps({"objects": [chain(70)]}))
put("scene_json", "bad-types", json.dumps({"root": {"name": 3, "layer": 99, "children": {}, "components": [{"type": 1}]}}))
put("scene_json", "comments", '// a comment\n{"objects": [/* inner */ {"name": "A"}]}')
for name in ("Main", "TestCourse"):
    with open(os.path.join(ROOT, "assets", "scenes", name + ".json"), "rb") as scene:
        put("scene_json", "shipped-" + name, scene.read())

# --- The command line: arguments joined by NUL bytes ------------------------------------------------
for i, args in enumerate([
        ["--headless", "--frames", "30", "--fixed-dt", "0.02", "--seed", "7", "--window", "360x640"],
        ["--fixed-dt", "nan"], ["--fixed-dt", "inf"], ["--fixed-dt", "0"], ["--fixed-dt", "-1"],
        ["--window", "-720x1280"], ["--window", "-1x-1"], ["--window", "00x00"], ["--window", ""],
        ["--frames", "0x10"], ["--frames", "010"], ["--seed", ""], ["--seed", "0x10"],
        ["--help"], ["--version"], ["--scene", "Main", "--data-dir", "/tmp/x", "--autoplay"], ["--no-such"]]):
    put("command_line", "%02d" % i, "\0".join(args))
