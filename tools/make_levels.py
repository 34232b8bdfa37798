#!/usr/bin/env python3
"""Writes the first, simple level files: assets/levels/scene_NN.json for the level scenes 3..15.

Each level is a short drive from the start point into a marked bay: straight ahead for the first
levels of a scene, one turn for the later ones, with cones and parked cars beside the way. Some
levels add a checkpoint, a no-parking zone, a second parking point, a flipping spot or spinning
props. Scene 9 levels carry a time limit, scene 15 levels an opponent start.

    tools/make_levels.py [OUTPUT_DIR]
"""
import json
import os
import random
import sys

ROAD_GREY = [0.25, 0.25, 0.27, 1]


def obj(name, tag="Untagged", position=(0, 0, 0), rotation=(0, 0, 0), scale=None, colliders=None, visual=None,
        components=None, children=None, active=True, animation=None, rigidbody=None):
    o = {"name": name}
    if tag != "Untagged":
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["position"] = [round(v, 3) for v in position]
    if any(rotation):
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = list(scale)
    if colliders:
        o["colliders"] = colliders
    if rigidbody:
        o["rigidbody"] = rigidbody
    if visual:
        o["visual"] = visual
    if components:
        o["components"] = components
    if animation:
        o["animation"] = animation
    if children:
        o["children"] = children
    return o


def box(size, center=(0, 0, 0), trigger=False):
    c = {"shape": "box", "center": list(center), "size": list(size)}
    if trigger:
        c["trigger"] = True
    return c


def blink_animation():
    # The status sprite pulses until the car parks.
    return {"clips": [{"name": "blink", "duration": 1.0, "wrap": "loop",
                       "tracks": [{"path": "", "property": "localScale",
                                   "keys": [[0, 1, 1, 1], [0.5, 1.15, 1, 1.15], [1.0, 1, 1, 1]]}]}]}


def parking_spot(name, position, yaw, tag="Finish"):
    """A bay 2.8 m wide and 5.4 m deep; its entrance faces local -z. The solid Finish box fills the
    bay at bumper height, so the car touches it as it drives in."""
    guides = obj("Guides", children=[
        obj("GuideLeft", position=(-1.4, 0.02, 0), children=[
            obj("LineLeft", visual={"mesh": "box", "color": [1, 1, 1, 1]}, scale=(0.12, 0.02, 5.4)),
            obj("ArrowLeft", position=(0, 0.3, -3.2), visual={"mesh": "arrow", "color": [1, 0.85, 0, 1]})]),
        obj("GuideRight", position=(1.4, 0.02, 0), children=[
            obj("LineRight", visual={"mesh": "box", "color": [1, 1, 1, 1]}, scale=(0.12, 0.02, 5.4)),
            obj("ArrowRight", position=(0, 0.3, -3.2), visual={"mesh": "arrow", "color": [1, 0.85, 0, 1]})]),
    ])
    return obj(name, position=position, rotation=(0, yaw, 0), children=[
        obj("SpotBase", visual={"mesh": "bay", "color": [0.2, 0.45, 0.9, 1]}),
        guides,
        obj("Finish", tag=tag, position=(0, 0.6, 0.4), colliders=[box((2.2, 1.2, 4.4))],
            visual={"mesh": "spot", "color": [0.1, 0.9, 0.2, 0.35]}),
        obj("BayLines", position=(0, 0.01, 2.7), visual={"mesh": "box", "color": [1, 1, 1, 1]}, scale=(2.8, 0.02, 0.12)),
        obj("StatusSprite", position=(0, 2.6, 0.4), visual={"mesh": "sprite", "color": [1, 0.2, 0.1, 1]},
            animation=blink_animation()),
    ])


def cone(name, x, z):
    return obj(name, tag="crash", position=(x, 0, z), colliders=[box((0.45, 0.8, 0.45), center=(0, 0.4, 0))],
               visual={"mesh": "cone", "color": [1, 0.45, 0, 1]})


def parked_car(name, x, z, yaw, rng):
    colour = rng.choice([[0.8, 0.1, 0.1, 1], [0.1, 0.3, 0.8, 1], [0.9, 0.9, 0.9, 1], [0.15, 0.15, 0.15, 1]])
    return obj(name, tag="cars", position=(x, 0, z), rotation=(0, yaw, 0),
               colliders=[box((1.9, 1.4, 4.3), center=(0, 0.7, 0))], visual={"mesh": "car", "color": colour})


def wall(name, x, z, sx, sz):
    return obj(name, position=(x, 0, z), colliders=[box((sx, 2.0, sz), center=(0, 1.0, 0))],
               visual={"mesh": "wall", "color": [0.6, 0.6, 0.6, 1]})


def level(scene, index, rng):
    n = index + 1
    children = [obj("StartPoint", position=(0, 0.1, 0))]
    if scene == 15:
        children.append(obj("OpponentStart", position=(5, 0.1, 0)))
    children.append(obj("Ground", position=(0, -0.5, 20), colliders=[box((60, 1, 90))],
                        visual={"mesh": "road", "color": ROAD_GREY}))
    turn = index >= 10
    distance = 18 + (index % 10) * 1.5
    if not turn:
        spot_pos, yaw = (0, 0, distance), 0
    else:
        side = 1 if index % 2 == 0 else -1
        # Drive ahead, then turn into a bay whose entrance faces the road.
        spot_pos, yaw = (side * 9.0, 0, distance), -90 * side
    spot_holder_children = [parking_spot("ParkingSpot", (0, 0, 0), 0,
                                         tag="Finish2" if n % 7 == 0 else "Finish")]
    flip = n in (6, 9)
    if flip:
        # Passing this trigger turns the spot round (the holder is mirrored in x and z).
        spot_holder_children.append(obj("FlipTrigger", tag="ParkingPointFlip", position=(0, 0.5, -8),
                                        colliders=[box((6, 2, 0.6), trigger=True)]))
    children.append(obj("SpotHolder", position=spot_pos, rotation=(0, yaw, 0), children=spot_holder_children))

    # Parked cars in the neighbouring bays, cones along the way.
    for k, dx in enumerate((-3.2, 3.2)):
        local_x = dx
        if not turn:
            children.append(parked_car(f"ParkedCar{k}", local_x, distance + 0.4, 0, rng))
        else:
            side = 1 if index % 2 == 0 else -1
            children.append(parked_car(f"ParkedCar{k}", side * 9.4, distance + dx, -90 * side, rng))
    for k in range(2 + index % 3):
        z = 6 + k * 4
        x = -2.6 if k % 2 == 0 else 2.6
        if turn and z > distance - 4:
            continue
        children.append(cone(f"Cone{k}", x, z))
    children.append(wall("WallLeft", -14, 20, 0.5, 60))
    children.append(wall("WallRight", 14, 20, 0.5, 60))
    children.append(wall("WallBack", 0, distance + 10, 28, 0.5))

    if n in (3, 13):
        children.append(obj("Checkpoint", tag="checkpoint", position=(0, 0.6, 8),
                            colliders=[box((6, 2, 0.6), trigger=True)]))
    if n in (4, 14):
        children.append(obj("NoParkingZone", position=(-9, 0.05, 6), colliders=[box((4, 0.4, 4), center=(0, 0.2, 0))],
                            visual={"mesh": "box", "color": [0.9, 0.1, 0.1, 0.5]}, components=[{"type": "NoParking"}]))
    if n in (5, 15):
        children.append(obj("Signpost", position=(-6, 0, 3), visual={"mesh": "cylinder", "color": [0.9, 0.9, 0.2, 1]},
                            components=[{"type": "RotateBehaviour", "rotationAmount": [0, 45, 0], "speed": 1}]))
    root_components = [{"type": "LevelsObjects", "finishPoint": "SpotHolder/ParkingSpot"}]
    if scene == 9:
        root_components.append({"type": "MyTime", "levelTime": 40 + 5 * (index % 5)})
    return obj(f"Level{n}", components=root_components, children=children)


def scene_file(scene):
    rng = random.Random(scene * 1000 + 7)
    return {"format": "curbside-levels", "version": 1, "scene": scene,
            "levels": [level(scene, i, rng) for i in range(20)]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "levels")
    os.makedirs(out, exist_ok=True)
    for scene in range(3, 16):
        with open(os.path.join(out, f"scene_{scene:02}.json"), "w") as f:
            json.dump(scene_file(scene), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
