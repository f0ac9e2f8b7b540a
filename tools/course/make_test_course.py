#!/usr/bin/env python3
"""Writes the first scene (assets/scenes/Main.json: managers, rider, camera, interface; the
world scenes load beside it), the rider's test course scene (assets/scenes/TestCourse.json) and
the rider template (assets/resources/Prefabs/Biker.json): flat ground, slopes of 5, 20 and 45 degrees, a wall, a
ledge, a gap and a tower for hard landings. Run from anywhere; the output is committed.
`--check` writes nothing and fails, naming them, when the committed files differ from the
output (a hand edit the tool would undo, or a tool change not run)."""
import copy, json, math, os, re, sys

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
def dumps(o):
    t = json.dumps(o, indent=1)
    # number arrays on one line
    return re.sub(r"\[\s*([-0-9.,\s]+?)\s*\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", t)

def box(name, pos, scale, mat="Materials/TitleBlock", layer=0, rot=None):
    o = {"name": name, "layer": layer, "position": pos, "scale": scale,
         "components": [{"type": "MeshFilter", "fields": {"meshName": "Cube"}},
                        {"type": "MeshRenderer", "fields": {"materials": [mat]}},
                        {"type": "BoxCollider", "fields": {}}]}
    if rot: o["rotation"] = rot
    return o
def ramp(name, x, z0, angle, length, width=5):
    h = length * math.tan(math.radians(angle))
    return {"name": name, "position": [x, round(h / 2, 4), round(z0 + length / 2, 4)],
            "scale": [width, round(h, 4), length],
            "components": [{"type": "MeshFilter", "fields": {"meshName": "Ramp"}},
                           {"type": "MeshRenderer", "fields": {"materials": ["Materials/TitleRamp"]}},
                           {"type": "MeshCollider", "fields": {"mesh": "Ramp"}}]}
def point(name, pos, yaw=0):
    return {"name": name, "position": pos, "rotation": [0, yaw, 0]}

def rider(scene):
    # The capsule lies along +z; its bottom is 0.15 above the origin, so that on slopes up to
    # about 25 degrees the rider counts as close to the surface and is carried along it.
    p = (lambda s: "Biker/" + s) if scene else (lambda s: s)
    fields = {"moveConfigs": "Datas/PlayerMoveConfigsB", "soundConfigs": "Datas/CharacterSoundConfigB",
              "graphic": {"path": p("Graphic")}, "shield": p("Shield"),
              "horizontalCollider": {"path": "Biker" if scene else ""},
              "nameText": {"path": p("Name")}}
    if scene:
        fields["_mcamera"] = {"path": "Main Camera"}
        fields["cameraRotator"] = {"path": "CameraRig"}
    return {"name": "Biker", "tag": "Player", "layer": 9, "position": [0, 0, -15] if scene else [0, 0, 0],
            "components": [
                {"type": "Rigidbody", "fields": {"mass": 70, "useGravity": False, "constraints": 112}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.55, 0], "radius": 0.4, "height": 1.6, "direction": 2}},
                {"type": "Biker", "fields": fields}],
            "children": [
                {"name": "Graphic", "position": [0, 0.15, 0], "components": [{"type": "BikerGraphic"}, {"type": "BikeRotator", "fields": {"Axis": 2, "rotateSpeed": 6, "maxAngle": 18, "reverse": True, "dieAngle": 80}}]},
                {"name": "Shield", "active": False, "position": [0, 0.95, 0], "scale": [2.4, 2.4, 2.4],
                 "components": [{"type": "MeshFilter", "fields": {"meshName": "Sphere"}},
                                {"type": "MeshRenderer", "fields": {"materials": ["Prefabs/BikerShieldMaterial"]}}]},
                {"name": "Name", "position": [0, 2.45, 0],
                 "components": [{"type": "TextMesh", "fields": {"text": "Player", "fontSize": 0.35, "billboard": True, "color": "#FFFFFF"}}]},
                {"name": "FollowPoint", "position": [0, 1.65, 0]},
                wheel_dust()]}

def wheel_dust():
    """Dust behind the back wheel: WheelDustB sets its rate by the rider's speed on the
    ground and throws the landing burst (effect templates: tools/effects)."""
    settings = {"maxParticles": 48, "duration": 1, "loop": True, "rateOverTime": 0, "bursts": [],
                "lifetime": {"min": 0.5, "max": 0.9}, "speed": {"min": 0.5, "max": 1.5},
                "size": {"min": 0.3, "max": 0.6}, "spin": {"min": 0, "max": 60},
                "colorA": "#F0E8DAe0", "colorB": "#E2D8C6e0", "endColor": "#FFFFFF00", "endSize": 2.2,
                "peakSize": 1.0, "gravity": [0, 0.4, 0], "drag": 2.5, "shape": 1, "radius": 0.25,
                "angle": 25, "box": [1, 1, 1]}
    return {"name": "WheelDust", "position": [0, 0.1, -0.55], "components": [
        {"type": "ParticleSystem", "fields": {"settings": settings, "material": "Prefabs/Level/Effects/Materials/ParticleSoft"}},
        {"type": "WheelDustB", "fields": {"landingEffect": "Prefabs/Level/Effects/LandingDust"}}]}

def stick_area():
    # The movement stick: a finger (or the mouse) landing anywhere in the lower left quarter
    # brings the base under it; the base follows a finger that pulls past its rim. Analogue on
    # both axes (no snapping), so a small push is a slow, gentle turn. The stick's pictures
    # take no touches: every press and drag reaches the wrapper on the area.
    stick = "Canvas/StickArea/Stick"
    return {"name": "StickArea", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.5], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
        {"type": "ControlPositionJoyStick", "fields": {"_mJoyStick": {"path": stick, "type": "CustomDynamicJoystick"},
                                                       "disableWhenNotUse": False}}],
      "children": [
        {"name": "Stick", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [240, 240]}},
            {"type": "CustomDynamicJoystick", "fields": {
                "handleRange": 1, "deadZone": 0.1, "axisOptions": 0, "snapX": False, "snapY": False,
                "moveThreshold": 1, "background": stick + "/Background", "handle": stick + "/Background/Handle"}}],
         "children": [
            {"name": "Background", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": [240, 240]}},
                {"type": "Image", "fields": {"color": [1, 1, 1, 0.35], "raycastTarget": False}},
                {"type": "ScreenSpriteB", "fields": {"shape": 2, "size": 240}}],
             "children": [
                {"name": "Handle", "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [110, 110]}},
                    {"type": "Image", "fields": {"color": [1, 1, 1, 0.8], "raycastTarget": False}},
                    {"type": "ScreenSpriteB", "fields": {"shape": 1, "size": 110}}]}]}]}]}

objects = [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -6], "rotation": [18, 0, 0],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 400}},
                  {"type": "CameraBrain"}]},
  {"name": "Directional Light", "rotation": [50, -30, 0],
   "components": [{"type": "Light", "fields": {"intensity": 1.1, "shadows": 2}}]},
  {"name": "Managers", "components": [
      {"type": "InputManagerB"},
      {"type": "GameplayManagerB", "fields": {"player": {"path": "Biker", "type": "Biker"}}},
      {"type": "DataManagerB"},
      {"type": "TestCourseStartB", "fields": {"startPoint": "Start"}}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  # The stick wrapper before the rider: its frame update raises the stick first, so the
  # rider's wall probe has the last word on the speed of that frame.
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
   "children": [
     stick_area(),
     {"name": "TouchPanel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
        {"type": "UITouchPanelB"}]}]},
  rider(True),
  {"name": "CameraRig", "position": [0, 1.5, -15],
   "components": [{"type": "CameraRotator", "fields": {"followRoot": "Biker", "followPoint": "Biker/FollowPoint"}}]},
  {"name": "VirtualCameras",
   "components": [{"type": "VirtualCameraControllerB", "fields": {"cameras": [{"path": "VirtualCameras/ChaseCam"}]}}],
   "children": [
     {"name": "ChaseCam", "components": [
        {"type": "VirtualCamera", "fields": {"priority": 10, "follow": "CameraRig", "lookAt": "CameraRig",
                                             "body": {"cameraDistance": 7, "damping": [0.1, 0.4, 0.3]}}},
        {"type": "CameraCollision", "fields": {"collideAgainst": 257, "ignoreTag": "Player"}}]}]},
  box("Ground", [0, -0.5, 40], [90, 1, 130], "Materials/TitleGround"),
  # Lanes along +z, one feature each, starting 10 m ahead of their start points.
  ramp("Slope5", -30, 10, 5, 24),
  ramp("Slope20", -20, 10, 20, 10),
  ramp("Slope45", -10, 10, 45, 4),
  box("Wall", [0, 2, 12], [6, 4, 1]),
  box("Ledge", [10, 1, 15], [6, 2, 10]),
  box("HighLedge", [20, 4, 13], [6, 8, 6]),
  box("GapFrom", [30, 1, 15], [6, 2, 10]),
  box("GapTo", [30, 1, 29], [6, 2, 10]),
  point("Start", [0, 0, -15]),
  point("Start_Flat", [40, 0, 0]),
  point("Start_Slope5", [-30, 0, 5]),
  point("Start_Slope20", [-20, 0, 5]),
  point("Start_Slope45", [-10, 0, 5]),
  point("Start_Wall", [0, 0, 5]),
  point("Start_Ledge", [10, 2, 11]),
  point("Start_HighLedge", [20, 8, 11]),
  point("Start_Gap", [30, 2, 11]),
]
scene = {"objects": objects}
out = {}  # path in the repository -> text
out["assets/scenes/TestCourse.json"] = (
    "// The rider's test course: flat ground, slopes of 5, 20 and 45 degrees, a wall, a ledge, a high\n"
    "// ledge (hard landing) and a gap, each in its own lane with a start point 5 m before it; a free\n"
    "// flat lane at x = 40 (Start_Flat), and the rider starts at Start, facing the lanes.\n"
    + dumps(scene) + "\n")
out["assets/resources/Prefabs/Biker.json"] = dumps({"root": rider(False)}) + "\n"

AD_KEY = json.load(open(os.path.join(REPO, "assets/resources/Ads/LocalAdNetwork.json")))["fields"]["sdkKey"]

# The first scene: what stays for the whole run. The world manager loads the world of the last
# unlocked stage beside it and places the rider; the app start (AppManagerB) hands over to play.
rig = copy.deepcopy([o for o in objects if o["name"] in ("Main Camera", "Directional Light", "EventSystem", "Canvas",
                                                         "Biker", "CameraRig", "VirtualCameras")])
def put_after(d, after, key, value):
    # Keeps the committed key order, so the file comes out the same as it is.
    items = list(d.items())
    d.clear()
    for k, v in items:
        d[k] = v
        if k == after:
            d[key] = value
def child(o, name):
    return next(c for c in o["children"] if c["name"] == name)
def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)
for o in rig:
    if o["name"] == "Biker":
        o["position"] = [0, 0, 0]
        # The player's own tag is not drawn in a race: only the bots' tags show.
        put_after(child(o, "Name"), "name", "active", False)
    if o["name"] == "CameraRig":
        o["position"] = [0, 1.5, 0]
    if o["name"] == "Canvas":
        # Laid out at 720 x 1280 and scaled to the screen, matching width or height by its shape.
        o["components"][1:1] = [{"type": "CanvasScaler", "fields": {"referenceResolution": [720, 1280]}},
                                {"type": "AutoMatchCanvas"}]
        # The stick's quarter keeps clear of the banner's strip along the bottom.
        rect = component(child(o, "StickArea"), "RectTransform")["fields"]
        put_after(rect, "anchorMax", "anchoredPosition", [0, 63])
        rect["sizeDelta"] = [0, -126]
    if o["name"] == "VirtualCameras":
        # The chase camera is also held off the pickups' trigger volumes (layer 10).
        put_after(component(child(o, "ChaseCam"), "CameraCollision")["fields"], "collideAgainst", "collideAgainstTriggers", 1024)
main = {"objects": [
    {"name": "Managers", "components": [
        {"type": "InputManagerB"},
        {"type": "DataManagerB"},
        {"type": "GameplayManagerB", "fields": {"player": {"path": "Biker", "type": "Biker"},
                                                "configs": "Datas/GameConfigsB",
                                                "shieldBooster": "Datas/Boosters/Shield"}},
        {"type": "WorldManager"},
        {"type": "AppManagerB", "fields": {"bgSound": "Sounds/music_meadow"}}]},
    {"name": "AudioManager", "components": [
        {"type": "AudioManager", "fields": {"mainMixerPath": "Audio/MainMixer", "audioItemTemplate": "Audio/AudioItem",
                                            "defaultBGMusicVolume": 0.6, "defaultSfxVolume": 1,
                                            "buttonClickAudio": "Sounds/ui_click"}}]},
    {"name": "BoosterManager", "components": [
        {"type": "BoosterManagerB", "fields": {
            "flyBooster": ["Datas/Boosters/Jetpack"],
            "allBooster": [f"Datas/Boosters/{b}" for b in ("Shield", "HighJump", "DoubleJump", "Recoil", "Jetpack")],
            "fallVelocityHelp": -20,
            "caller": {"timeDelay": 20}, "removeAdsCaller": {"timeDelay": 20}, "fallHelpCaller": {"timeDelay": 30}}}]},
    # The ad key is the local ad network's (assets/resources/Ads/LocalAdNetwork.json): a
    # setting of the build, not a secret of the code.
    {"name": "AdManager", "components": [
        {"type": "AdManager", "fields": {"IsCheating": False, "showLog": True, "AndroidConfigs": {
            "RemoteConfigKey": "test_android",
            "Applovin": {"SdkKey": AD_KEY, "AppOpenAdsID": "house-app-open", "InterID": "house-interstitial",
                         "BannerID": "house-banner", "RewardedID": "house-rewarded",
                         "BannerPosition": 5, "BannerColor": 1}}}}]},
    {"name": "IAPManager", "components": [
        {"type": "IAPManagerB", "fields": {"IAPInfos": [{"name": "removeads", "packageId": "org.bikeparkour.game.removeads",
                                                         "defaultPrice": 1.99, "defaultCurrency": "$", "productType": 1}]}}]},
    {"name": "BotManagers", "components": [
        {"type": "ParkourBotManager", "fields": {
            "bot": "Prefabs/Bots/BikerBot", "startBotNum": 3, "maxBot": 5,
            "startConfigs": [{"MinStage": 0, "StageOffset": -1, "TotalStage": 3},
                             {"MinStage": 1, "StageOffset": 0, "TotalStage": 3},
                             {"MinStage": 2, "StageOffset": 1, "TotalStage": 2}],
            "createDelayer": {"timeDelayMin": 6, "timeDelayMax": 15}}},
        {"type": "BikerBotManager"}]},
    {"name": "RemoteConfig", "components": [
        {"type": "RemoteConfigManager", "fields": {"showLog": True, "autoInit": True, "flag": 52}},
        {"type": "AppRemoteDatas", "fields": {"UseRate": True, "LevelToRate": 2, "TimeDelayShowFlyVehicle": 30,
                                              "TimeDelayShowFlyVehicleIncrease": 30, "SwapPlayLayout": False}},
        {"type": "ApiRemoteData", "fields": {"remoteManager": {"path": "RemoteConfig", "type": "RemoteConfigManager"},
                                             "UseRate": True}}]},
    # The offline notice is its template's copy, so the template is its one description.
    {"name": "NoInternetGUI", "template": "GUI/NoInternetGUI"},
    {"name": "Loggers", "components": [
        {"type": "FirebaseLogger", "fields": {"showLog": True, "CollectorUrl": ""}},
        {"type": "AdjustLogger", "fields": {"AdjustAppToken": "bikeparkour-local", "CollectorUrl": ""}}]},
] + rig}
out["assets/scenes/Main.json"] = (
    "// The first scene: managers, the rider, camera and interface, kept for the whole run; the\n"
    "// world scenes (Meadow, Canyon) load beside it.\n" + dumps(main) + "\n")

if "--check" in sys.argv[1:]:
    def committed(path):
        try:
            return open(os.path.join(REPO, path), newline="").read()
        except OSError:
            return None
    stale = [path for path, text in out.items() if committed(path) != text]
    for path in stale:
        print(f"{path} differs from what tools/course/make_test_course.py writes", file=sys.stderr)
    sys.exit(1 if stale else 0)
for path, text in out.items():
    open(os.path.join(REPO, path), "w", newline="").write(text)
