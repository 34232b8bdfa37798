// Writes the shipped level files, assets/levels/scene_03.json .. scene_15.json (20 levels each).
//
//   build/tools/make_levels [--seed N] [--out DIR] [--jobs N] [--no-drive-test]
//
// (--no-drive-test stops after the planner's proof: a minute quicker, but the levels the drive test
// would have redrawn stay as first drawn, so the files differ from the shipped ones.)
//
// Every level is one manoeuvre of a catalogue (KindOf: a straight drive, a side bay, a slalom, a bay to
// back into, angled bays, a pickup and delivery, a kerbside gap, a garage in a dead end, a turn in a
// narrow lane, a car park's upper deck), drawn from a seeded generator with knobs that tighten through
// a mode (levels 1-20 of a mode on its first scene, 21-40 on its second): bays narrow, lanes close in,
// gaps shorten. Each level is then proved drivable by the same planner the level checker uses (and,
// for the kinds that need one, with a change of direction); a level that is not gets drawn again a
// little easier until it is. Then the autopilot drives every level on the real physics with every car
// (in child processes, --jobs at a time), and a level it cannot park in without a scratch is drawn
// again too. Time limits of the timed scene come from the planned drive's time with a margin that
// shrinks through the mode. Same seed, same files.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include "app/autoplay_trial.h"
#include "content/level_file.h"
#include "content/level_planning.h"
#include "platform/log.h"

namespace {

using Json = nlohmann::ordered_json;

// ---- object helpers -------------------------------------------------------------------------------

double R3(double v) { return std::round(v * 1000.0) / 1000.0; }
Json Vec(double x, double y, double z) { return Json::array({R3(x), R3(y), R3(z)}); }
Json Color(double r, double g, double b, double a = 1) { return Json::array({r, g, b, a}); }

Json Obj(const std::string& name, double x = 0, double y = 0, double z = 0, double yaw = 0) {
  Json o;
  o["name"] = name;
  o["position"] = Vec(x, y, z);
  if (yaw != 0) o["rotation"] = Vec(0, yaw, 0);
  return o;
}

Json Box(double sx, double sy, double sz, double cy = 0, bool trigger = false) {
  Json c{{"shape", "box"}, {"center", Vec(0, cy, 0)}, {"size", Vec(sx, sy, sz)}};
  if (trigger) c["trigger"] = true;
  return c;
}

Json Visual(const std::string& mesh, Json color) { return Json{{"mesh", mesh}, {"color", std::move(color)}}; }

void AddChild(Json& parent, Json child) { parent["children"].push_back(std::move(child)); }

Json BlinkAnimation() {
  return Json{{"clips", Json::array({Json{{"name", "blink"}, {"duration", 1.0}, {"wrap", "loop"},
                                          {"tracks", Json::array({Json{{"path", ""}, {"property", "localScale"},
                                                                       {"keys", Json::array({Json::array({0, 1, 1, 1}),
                                                                                             Json::array({0.5, 1.15, 1, 1.15}),
                                                                                             Json::array({1.0, 1, 1, 1})})}}})}}})}};
}

// A painted bay `width` wide and 5.4 m deep, entrance towards local -z, in the spot root's layout:
// base, guides, the touch box, the bay line, the status sprite. `finishTag` empty makes the first point
// of a two-point mission (the touch box opens the next point instead of parking).
Json ParkingSpot(const std::string& name, double x, double z, double yaw, double width, const std::string& finishTag,
                 const std::string& nextThing = "") {
  Json spot = Obj(name, x, 0, z, yaw);
  Json base = Obj("SpotBase");
  base["scale"] = Vec(width / 2.8, 1, 1);
  base["visual"] = Visual("bay", finishTag.empty() ? Color(0.95, 0.6, 0.1) : Color(0.2, 0.45, 0.9));
  AddChild(spot, base);
  Json guides = Obj("Guides");
  for (int side = 0; side < 2; ++side) {
    std::string s = side == 0 ? "Left" : "Right";
    Json g = Obj("Guide" + s, (side == 0 ? -1 : 1) * width / 2, 0.02, 0);
    Json line = Obj("Line" + s);
    line["scale"] = Vec(0.12, 0.02, 5.4);
    line["visual"] = Visual("box", Color(1, 1, 1));
    AddChild(g, line);
    Json arrow = Obj("Arrow" + s, 0, 0.3, -3.2);
    arrow["visual"] = Visual("arrow", Color(1, 0.85, 0));
    AddChild(g, arrow);
    AddChild(guides, g);
  }
  AddChild(spot, guides);
  Json finish = Obj(finishTag.empty() ? "FirstPoint" : "Finish", 0, 0.6, 0.4);
  if (!finishTag.empty()) finish["tag"] = finishTag;
  finish["colliders"] = Json::array({Box(std::min(2.2, width - 0.4), 1.2, 4.4)});
  finish["visual"] = Visual("spot", finishTag.empty() ? Color(1, 0.6, 0.1, 0.35) : Color(0.1, 0.9, 0.2, 0.35));
  if (finishTag.empty()) finish["components"] = Json::array({Json{{"type", "OpenNextPoint"}, {"nextthing", nextThing}}});
  AddChild(spot, finish);
  Json bayLine = Obj("BayLines", 0, 0.01, 2.7);
  bayLine["scale"] = Vec(width, 0.02, 0.12);
  bayLine["visual"] = Visual("box", Color(1, 1, 1));
  AddChild(spot, bayLine);
  Json sprite = Obj("StatusSprite", 0, 2.6, 0.4);
  sprite["visual"] = Visual("sprite", Color(1, 0.2, 0.1));
  sprite["animation"] = BlinkAnimation();
  AddChild(spot, sprite);
  return spot;
}

// Painted lines of an empty bay (no collider: only the target bay parks).
Json BayMarks(const std::string& name, double x, double z, double yaw, double width) {
  Json b = Obj(name, x, 0, z, yaw);
  for (int side = -1; side <= 1; side += 2) {
    Json line = Obj(name + (side < 0 ? "L" : "R"), side * width / 2, 0.02, 0);
    line["scale"] = Vec(0.12, 0.02, 5.4);
    line["visual"] = Visual("box", Color(1, 1, 1));
    AddChild(b, line);
  }
  return b;
}

const Json kCarColours[] = {Color(0.8, 0.1, 0.1), Color(0.1, 0.3, 0.8), Color(0.9, 0.9, 0.9), Color(0.15, 0.15, 0.15),
                            Color(0.2, 0.55, 0.25), Color(0.85, 0.7, 0.1)};

Json ParkedCar(const std::string& name, double x, double z, double yaw, std::mt19937& rng) {
  Json o = Obj(name, x, 0, z, yaw);
  o["tag"] = "cars";
  o["colliders"] = Json::array({Box(1.9, 1.4, 4.3, 0.7)});
  o["visual"] = Visual("car", kCarColours[rng() % 6]);
  return o;
}

// A small prop on the ground whose touch is a crash: `side` wide and deep, `height` tall.
Json CrashProp(const std::string& name, double x, double z, double side, double height, const char* mesh, Json colour) {
  Json o = Obj(name, x, 0, z);
  o["tag"] = "crash";
  o["colliders"] = Json::array({Box(side, height, side, height / 2)});
  o["visual"] = Visual(mesh, std::move(colour));
  return o;
}

Json Cone(const std::string& name, double x, double z) { return CrashProp(name, x, z, 0.45, 0.8, "cone", Color(1, 0.45, 0)); }

Json Barrier(const std::string& name, double x, double z, double yaw) {
  Json o = Obj(name, x, 0, z, yaw);
  o["tag"] = "crash";
  o["colliders"] = Json::array({Box(2.0, 1.0, 0.4, 0.5)});
  o["visual"] = Visual("barrier", Color(0.95, 0.95, 0.95));
  return o;
}

Json Wall(const std::string& name, double x, double z, double sx, double sz, double height = 2.0,
          Json colour = Color(0.6, 0.6, 0.6)) {
  Json o = Obj(name, x, 0, z);
  o["colliders"] = Json::array({Box(sx, height, sz, height / 2)});
  o["visual"] = Visual("wall", std::move(colour));
  return o;
}

Json Building(const std::string& name, double x, double z, double sx, double sz, std::mt19937& rng) {
  double h = 8 + double(rng() % 5) * 3;
  const Json looks[] = {Color(0.72, 0.66, 0.58), Color(0.55, 0.6, 0.68), Color(0.8, 0.78, 0.74), Color(0.62, 0.5, 0.44)};
  Json o = Obj(name, x, 0, z);
  o["colliders"] = Json::array({Box(sx, h, sz, h / 2)});
  o["visual"] = Visual("box", looks[rng() % 4]);
  return o;
}

Json Ground(double minX, double maxX, double minZ, double maxZ, bool street) {
  Json g = Obj("Ground", (minX + maxX) / 2, -0.5, (minZ + maxZ) / 2);
  g["colliders"] = Json::array({Box(maxX - minX, 1, maxZ - minZ)});
  g["visual"] = Visual("road", street ? Color(0.2, 0.2, 0.22) : Color(0.25, 0.25, 0.27));
  return g;
}

Json SpinningSign(const std::string& name, double x, double z) {
  Json o = Obj(name, x, 0, z);
  o["visual"] = Visual("cylinder", Color(0.9, 0.9, 0.2));
  o["components"] = Json::array({Json{{"type", "RotateBehaviour"}, {"rotationAmount", Vec(0, 45, 0)}, {"speed", 1}}});
  return o;
}

Json NoParkingZone(const std::string& name, double x, double z, double sx, double sz) {
  Json o = Obj(name, x, 0.05, z);
  o["colliders"] = Json::array({Box(sx, 0.4, sz, 0.2)});
  o["visual"] = Visual("box", Color(0.9, 0.1, 0.1, 0.5));
  o["components"] = Json::array({Json{{"type", "NoParking"}}});
  return o;
}

// An icy patch on the road: a trigger lying flat, marked on the ground; the car's tyres lose grip on it.
Json IcePatchObj(const std::string& name, double x, double z, double sx, double sz, double grip) {
  Json o = Obj(name, x, 0, z);
  o["colliders"] = Json::array({Box(sx, 1.0, sz, 0.5, true)});
  o["visual"] = Json{{"mesh", "ice"}};
  o["components"] = Json::array({Json{{"type", "IcePatch"}, {"grip", R3(grip)}}});
  return o;
}

// A striped block sliding to and fro across [x0, x1] at `z`, `seconds` a round trip: a moving
// obstacle. The planner keeps clear of all the ground it sweeps.
Json Slider(const std::string& name, double x0, double x1, double z, double seconds) {
  Json o = Obj(name, x0, 0, z);
  o["tag"] = "crash";
  o["colliders"] = Json::array({Box(2.0, 1.0, 0.4, 0.5)});
  o["visual"] = Visual("barrier", Color(0.95, 0.55, 0.05));
  Json keys = Json::array({Json::array({0, R3(x0), 0, R3(z)}), Json::array({R3(seconds / 2), R3(x1), 0, R3(z)}),
                           Json::array({R3(seconds), R3(x0), 0, R3(z)})});
  o["animation"] = Json{{"clips", Json::array({Json{{"name", "slide"}, {"duration", R3(seconds)}, {"wrap", "loop"},
                                                    {"tracks", Json::array({Json{{"path", ""}, {"property", "localPosition"}, {"keys", keys}}})}}})}};
  return o;
}

Json TyreStack(const std::string& name, double x, double z) { return CrashProp(name, x, z, 0.8, 0.8, "tyres", Color(0.95, 0.95, 0.95)); }

Json Checkpoint(const std::string& name, double x, double z, double yaw, double width) {
  Json o = Obj(name, x, 0.6, z, yaw);
  o["tag"] = "checkpoint";
  o["colliders"] = Json::array({Box(width, 2, 0.6, 0, true)});
  return o;
}

// The same object standing `y` higher (on a car park's upper floor).
Json Raised(Json o, double y) {
  o["position"][1] = R3(o["position"][1].get<double>() + y);
  return o;
}

// Raises the object at `path` from its place (x, 0, z) by `rise`.
Json RiseClip(const std::string& path, double x, double z, double rise, double seconds) {
  Json track{{"path", path}, {"property", "localPosition"},
             {"keys", Json::array({Json::array({0, R3(x), 0, R3(z)}), Json::array({seconds, R3(x), rise, R3(z)})})}};
  return Json{{"name", "up"}, {"duration", seconds}, {"wrap", "once"}, {"tracks", Json::array({track})},
              {"events", Json::array({Json{{"time", 0}, {"name", "lifter_stop"}}, Json{{"end", true}, {"name", "lifter_move"}}})}};
}

// A lift for one car, driven onto from local -z: a deck flush with the road and a stop block at its
// front end whose touch starts the ride. The older kind rises as a whole ("lift"); the newer one
// keeps its frame and button down and raises its carrier, child 2 ("new_lifter").
constexpr double kLiftDeckWidth = 3.4, kLiftDeckLength = 6.0;
Json CarLift(double x, double z, double rise, bool newer) {
  Json lift = Obj(newer ? "NewLift" : "Lift", x, 0, z);
  lift["components"] = Json::array({Json{{"type", "Lifter"}}});
  Json clip = newer ? RiseClip("Carrier", 0, 0, rise, rise) : RiseClip("", x, z, rise, rise);
  lift["animation"] = Json{{"clips", Json::array({clip})},
                           {"enabled", false}, {"playAutomatically", true}, {"physics", true}};
  Json deck = Obj("Deck", 0, -0.1, 0);
  deck["colliders"] = Json::array({Box(kLiftDeckWidth, 0.2, kLiftDeckLength)});
  deck["visual"] = Visual("box", Color(0.45, 0.47, 0.5));
  Json stop = Obj(newer ? "Button" : "Platform", 0, 0.25, kLiftDeckLength / 2 - 0.4);
  stop["tag"] = newer ? "new_lifter" : "lift";
  stop["colliders"] = Json::array({Box(kLiftDeckWidth, 0.5, 0.3)});
  stop["visual"] = Visual("box", Color(0.95, 0.8, 0.1));
  if (newer) {
    Json frame = Obj("Frame", -kLiftDeckWidth / 2 - 0.3, 1.3, 0);  // painted steel, no collider: it stands in the shaft
    frame["scale"] = Vec(0.2, 2.6, kLiftDeckLength);
    frame["visual"] = Visual("box", Color(0.3, 0.32, 0.36));
    Json carrier = Obj("Carrier");
    AddChild(carrier, deck);
    AddChild(lift, frame);
    AddChild(lift, stop);
    AddChild(lift, carrier);
  } else {
    AddChild(lift, deck);
    AddChild(lift, stop);
  }
  return lift;
}

// A road bridge across a street of half width `halfWidth` at `z`: the deck high overhead, the space
// under it a trigger that turns the deck see-through while the car is beneath, pillars on the
// pavements.
Json Flyover(const std::string& name, double z, double halfWidth) {
  constexpr double kHeight = 4.6, kDepth = 8;
  Json o = Obj(name, 0, kHeight, z);
  o["colliders"] = Json::array({Box(2 * halfWidth, 0.4, kDepth), Box(2 * halfWidth - 1, kHeight - 0.2, kDepth, -(kHeight - 0.2) / 2 - 0.2, true)});
  o["visual"] = Visual("road", Color(0.3, 0.3, 0.32));
  o["components"] = Json::array({Json{{"type", "FlyoverMaterials"}, {"TransparentRoad", "FlyoverGlass"}, {"opacity", 0.3}}});
  for (int s = -1; s <= 1; s += 2) {
    Json pillar = Obj(s < 0 ? "PillarLeft" : "PillarRight", s * (halfWidth - 0.6), -(kHeight - 0.2) / 2 - 0.2, 0);
    pillar["colliders"] = Json::array({Box(0.8, kHeight - 0.2, 1)});
    pillar["visual"] = Visual("box", Color(0.7, 0.7, 0.68));
    AddChild(o, pillar);
  }
  return o;
}

// ---- level layouts --------------------------------------------------------------------------------

enum class Style { kLot, kStreet, kMission, kQuick, kChallenge, kSnow, kTimed, kOpponent };

struct ModeSpec {
  int scene;
  Style style;
  int levelOffset;  // 0 for the first scene of a mode, 20 for its second
  int modeLevels;   // 20 or 40
};

// Where the scene's second parking point stands (scene coordinates); mission levels keep its bay free.
constexpr double kSecondX = -11.6, kSecondZ = 16.0;

// The catalogue of manoeuvres a level is drawn as (its root's "kind").
enum class Kind { kStraight, kSideBay, kSlalom, kReverseBay, kAngled, kTwoStage, kParallel, kDeadEnd, kThreePoint, kUpperDeck };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kStraight: return "straight";
    case Kind::kSideBay: return "side_bay";
    case Kind::kSlalom: return "slalom";
    case Kind::kReverseBay: return "reverse_bay";
    case Kind::kAngled: return "angled";
    case Kind::kTwoStage: return "two_stage";
    case Kind::kParallel: return "parallel";
    case Kind::kDeadEnd: return "dead_end";
    case Kind::kThreePoint: return "three_point";
    case Kind::kUpperDeck: return "upper_deck";
  }
  return "";
}

// Kinds whose planned drive must change direction at least once: a level of one of them that the
// planner drives without a reverse is drawn again.
bool NeedsReverse(const std::string& kind) {
  return kind == "reverse_bay" || kind == "parallel" || kind == "dead_end" || kind == "three_point";
}

// Each mode's curve after its three teaching levels (straight, a turn, a first reverse): the kinds that
// fit its setting, from the plainer to the more involved, repeated as the knobs tighten. The index is
// the mode level from 0.
Kind KindOf(Style s, int ml, int modeLevels) {
  if (ml == 0) return Kind::kStraight;
  if (ml == 1) return Kind::kSideBay;
  if (ml == 2) return Kind::kReverseBay;
  using K = Kind;
  // One entry per later level, in three runs: kinds driven forwards, then the first reverses, then the
  // dead ends and turns; the knobs tighten through each run.
  static const std::vector<K> classic = {
      K::kAngled, K::kSideBay, K::kAngled, K::kSlalom, K::kSideBay, K::kAngled, K::kSlalom, K::kSideBay, K::kSlalom,
      K::kReverseBay, K::kSlalom, K::kReverseBay, K::kAngled, K::kReverseBay, K::kReverseBay, K::kSlalom, K::kReverseBay, K::kReverseBay, K::kReverseBay, K::kSlalom, K::kReverseBay, K::kReverseBay, K::kReverseBay,
      K::kDeadEnd, K::kReverseBay, K::kDeadEnd, K::kDeadEnd, K::kThreePoint, K::kDeadEnd, K::kDeadEnd, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kThreePoint};
  static const std::vector<K> modern = {
      K::kAngled, K::kSideBay, K::kUpperDeck, K::kAngled, K::kUpperDeck, K::kSideBay, K::kUpperDeck, K::kAngled, K::kUpperDeck, K::kSideBay,
      K::kReverseBay, K::kParallel, K::kUpperDeck, K::kParallel, K::kReverseBay, K::kParallel, K::kUpperDeck, K::kParallel, K::kReverseBay, K::kParallel, K::kParallel, K::kUpperDeck, K::kParallel, K::kReverseBay, K::kParallel, K::kParallel,
      K::kDeadEnd, K::kParallel, K::kThreePoint, K::kDeadEnd, K::kParallel, K::kThreePoint, K::kDeadEnd, K::kParallel, K::kThreePoint, K::kDeadEnd, K::kParallel};
  static const std::vector<K> mission = {
      K::kSideBay, K::kAngled, K::kTwoStage, K::kSideBay, K::kAngled, K::kTwoStage, K::kSideBay, K::kTwoStage, K::kAngled, K::kTwoStage,
      K::kReverseBay, K::kTwoStage, K::kReverseBay, K::kTwoStage, K::kReverseBay, K::kTwoStage, K::kTwoStage, K::kReverseBay, K::kTwoStage, K::kReverseBay, K::kTwoStage, K::kReverseBay, K::kTwoStage, K::kReverseBay,
      K::kDeadEnd, K::kTwoStage, K::kDeadEnd, K::kThreePoint, K::kTwoStage, K::kDeadEnd, K::kThreePoint, K::kDeadEnd, K::kTwoStage, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kThreePoint};
  static const std::vector<K> timed = {
      K::kAngled, K::kSideBay, K::kAngled, K::kSideBay, K::kAngled,
      K::kReverseBay, K::kParallel, K::kReverseBay, K::kParallel, K::kReverseBay, K::kParallel, K::kReverseBay,
      K::kDeadEnd, K::kParallel, K::kDeadEnd, K::kParallel, K::kDeadEnd};
  static const std::vector<K> snow = {
      K::kAngled, K::kSideBay, K::kSlalom, K::kAngled, K::kSlalom,
      K::kReverseBay, K::kSlalom, K::kReverseBay, K::kReverseBay, K::kSlalom, K::kReverseBay,
      K::kDeadEnd, K::kReverseBay, K::kDeadEnd, K::kThreePoint, K::kDeadEnd, K::kThreePoint};
  static const std::vector<K> quick = {
      K::kAngled, K::kSideBay, K::kAngled, K::kSlalom, K::kSideBay, K::kAngled, K::kSlalom, K::kSideBay, K::kAngled, K::kSlalom,
      K::kReverseBay, K::kParallel, K::kReverseBay, K::kParallel, K::kReverseBay, K::kSlalom, K::kParallel, K::kReverseBay, K::kParallel, K::kReverseBay, K::kParallel, K::kReverseBay, K::kParallel, K::kReverseBay, K::kParallel,
      K::kDeadEnd, K::kParallel, K::kDeadEnd, K::kReverseBay, K::kDeadEnd, K::kParallel, K::kDeadEnd, K::kDeadEnd, K::kParallel, K::kDeadEnd, K::kDeadEnd, K::kParallel};
  static const std::vector<K> challenge = {
      K::kSlalom, K::kAngled, K::kSlalom, K::kSideBay, K::kSlalom, K::kAngled, K::kSlalom, K::kSideBay,
      K::kReverseBay, K::kSlalom, K::kReverseBay, K::kSlalom, K::kReverseBay, K::kReverseBay, K::kSlalom, K::kReverseBay, K::kSlalom, K::kReverseBay, K::kReverseBay, K::kSlalom, K::kReverseBay, K::kSlalom,
      K::kDeadEnd, K::kReverseBay, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kThreePoint, K::kDeadEnd, K::kThreePoint, K::kThreePoint, K::kDeadEnd, K::kThreePoint};
  static const std::vector<K> opponent = {
      K::kSideBay, K::kAngled, K::kSideBay, K::kAngled, K::kSideBay, K::kAngled, K::kSlalom, K::kSideBay, K::kSlalom,
      K::kSideBay, K::kSlalom, K::kAngled, K::kSideBay, K::kSlalom, K::kAngled, K::kSideBay, K::kAngled};
  const std::vector<K>* list = &classic;
  switch (s) {
    case Style::kLot: list = &classic; break;
    case Style::kStreet: list = &modern; break;
    case Style::kMission: list = &mission; break;
    case Style::kTimed: list = &timed; break;
    case Style::kSnow: list = &snow; break;
    case Style::kQuick: list = &quick; break;
    case Style::kChallenge: list = &challenge; break;
    case Style::kOpponent: list = &opponent; break;
  }
  (void)modeLevels;
  return (*list)[size_t(ml - 3) % list->size()];
}

struct Knobs {
  Kind kind = Kind::kSideBay;
  double d = 0;         // difficulty 0..1 through the mode
  double ease = 0;      // added clearance after failed attempts, 0..1
  double bay = 3.4;     // bay pitch (and painted width), m
  double margin = 1.0;  // the target bay's width minus the largest car's width, m
  double aisle = 7.0;   // width of the lane a bay, a garage or a turn is driven from, m
  double ratio = 2.0;   // a parallel gap's length over the largest car's
  int props = 0;        // cones and barriers
  int placement = 0;    // 0 ahead, 1 ahead off-centre, 2 side row, 3 side row behind the start, 4 facing away
  double halfW = 14.5;  // half the lot's width: less room to correct in the small and the hard lots
  double wall = 1.2;    // height of the lot's walls: low, so the surroundings show over them
};

// Later races start facing the lot's end wall: both cars back out before they can park.
// (A level that the cars cannot race cleanly that way is drawn again from an ordinary start.)
bool TurnsRound(const ModeSpec& m, int index, int attempt) {
  int ml = m.levelOffset + index;
  return m.style == Style::kOpponent && (ml == 2 || ml >= 12) && attempt < 6;
}

// The largest player car, whose drive the stats measure (the autopilot then parks every car).
constexpr double kBigCarWidth = 2.0, kBigCarLength = 5.3;

Knobs KnobsFor(const ModeSpec& m, int index, int attempt) {
  Knobs k;
  int level = m.levelOffset + index;  // 0-based within the mode
  k.kind = KindOf(m.style, level, m.modeLevels);
  // A turn that the cars still cannot park in cleanly after several tries becomes a dead end; a dead
  // end or a kerbside gap (or that dead end, later) a bay to back into.
  if (attempt >= 6 && k.kind == Kind::kThreePoint) k.kind = Kind::kDeadEnd;
  if ((attempt >= 6 && k.kind == Kind::kParallel) || (attempt >= (k.kind == KindOf(m.style, level, m.modeLevels) ? 6 : 9) &&
                                                       k.kind == Kind::kDeadEnd))
    k.kind = Kind::kReverseBay;
  k.d = m.modeLevels > 1 ? double(level) / double(m.modeLevels - 1) : 0;
  k.ease = std::min(1.0, attempt * 0.2);
  double tight = k.d * (1 - k.ease);
  // The bay margin: about a metre to spare at first, a hand's breadth each side at the end.
  double wide = 1.05, narrow = 0.35;
  if (m.style == Style::kSnow) wide = 1.3, narrow = 0.55;
  if (m.style == Style::kQuick) wide = 1.0, narrow = 0.45;
  if (m.style == Style::kOpponent) wide = 1.3, narrow = 0.7;  // two cars race for it
  k.margin = wide - (wide - narrow) * tight;
  k.bay = kBigCarWidth + k.margin;
  k.aisle = 7.6 - 1.6 * tight;
  k.ratio = 2.0 - 0.62 * k.d + 0.05 * attempt;
  int baseProps = m.style == Style::kChallenge ? 6 : m.style == Style::kQuick ? 0 : 1;
  int extraProps = m.style == Style::kChallenge ? 14 : m.style == Style::kQuick ? 3 : 7;
  k.props = int(std::lround((baseProps + extraProps * k.d) * (1 - k.ease)));
  // Lot kinds: straight ahead, a side row (the far end of it, later nearer the start).
  switch (k.kind) {
    case Kind::kStraight: k.placement = 0; break;
    case Kind::kSideBay: k.placement = k.d < 0.5 ? 2 : 3; break;
    case Kind::kAngled: k.placement = 2; break;
    case Kind::kTwoStage: k.placement = k.d < 0.4 ? 1 : 2; break;
    case Kind::kUpperDeck: k.placement = k.d < 0.35 ? 1 : k.d < 0.7 ? 2 : 3; break;
    default: k.placement = 1; break;
  }
  if (m.style == Style::kQuick) k.halfW = 11.5;
  if (m.style == Style::kChallenge) k.halfW = 14.5 - 3.0 * tight;
  return k;
}

struct Builder {
  Json level;
  int count = 0;
  std::string Name(const char* base) { return fmt::format("{}{}", base, count++); }
  void Add(Json o) { AddChild(level, std::move(o)); }
};

// A row of bays along z (entrance facing +x for side -1, -x for side +1) or along x (entrance facing -z).
struct Row {
  double x0, z0;   // centre of bay 0
  double dx, dz;   // step between bays
  double yaw;      // of every bay
  int bays;
};

void FillRow(Builder& b, const Row& row, double pitch, int target, std::mt19937& rng, double fill, int keepFree = -1) {
  for (int i = 0; i < row.bays; ++i) {
    double x = row.x0 + row.dx * i, z = row.z0 + row.dz * i;
    if (i == target) continue;
    b.Add(BayMarks(b.Name("Bay"), x, z, row.yaw, pitch));
    if (i != keepFree && std::uniform_real_distribution<double>(0, 1)(rng) < fill) {
      double yaw = row.yaw + ((rng() % 2) ? 0 : 180);
      b.Add(ParkedCar(b.Name("ParkedCar"), x + std::sin(row.yaw / 57.2958) * 0.3, z + std::cos(row.yaw / 57.2958) * 0.3, yaw,
                      rng));
    }
  }
}

// Cones and barriers scattered on the lot, clear of the start and of the target bay's mouth.
void ScatterProps(Builder& b, int n, double minX, double maxX, double minZ, double maxZ, double spotX, double spotZ,
                  std::mt19937& rng, bool barriers, bool tyres = false) {
  std::uniform_real_distribution<double> ux(minX, maxX), uz(minZ, maxZ);
  for (int placed = 0, tries = 0; placed < n && tries < 200; ++tries) {
    double x = ux(rng), z = uz(rng);
    if (std::hypot(x, z) < 5.0 || std::hypot(x - spotX, z - spotZ) < 6.5) continue;
    if (barriers && placed % 3 == 2) b.Add(Barrier(b.Name("Barrier"), x, z, (rng() % 2) ? 0 : 90));
    else if (tyres && placed % 2 == 1) b.Add(TyreStack(b.Name("Tyres"), x, z));
    else b.Add(Cone(b.Name("Cone"), x, z));
    ++placed;
  }
}

// A fence across the lot at `z` with a gateway of half width `gapHalf` and a boom across it. Driving
// up to the gateway (the "hurdl" trigger before it) starts the gate's animation, which swings the
// boom up. The boom is painted steel with no collider, so the planner drives the gateway as open;
// the trigger spans the whole approach, and the boom is up before a car can reach it.
void BoomGate(Builder& b, double z, double gapHalf, double halfW) {
  constexpr double kOpenSeconds = 0.8;
  Json gate = Obj("Gate", 0, 0, z);
  Json keys = Json::array({Json::array({0, 0, 0, 0}), Json::array({kOpenSeconds, 0, 0, 82})});
  Json track{{"path", "Boom"}, {"property", "localRotation"}, {"keys", keys}};
  gate["animation"] = Json{{"clips", Json::array({Json{{"name", "open"}, {"duration", kOpenSeconds}, {"wrap", "once"},
                                                       {"tracks", Json::array({track})}}})},
                           {"enabled", false}, {"playAutomatically", true}};
  Json boom = Obj("Boom", -gapHalf + 0.25, 1.0, 0);
  Json arm = Obj("Arm", gapHalf - 0.25, 0, 0);
  arm["scale"] = Vec(gapHalf - 0.25, 0.2, 0.6);  // of the 2 m striped barrier piece
  arm["visual"] = Visual("barrier", Color(0.9, 0.1, 0.1));
  AddChild(boom, arm);
  AddChild(gate, boom);
  for (int side = -1; side <= 1; side += 2) {
    Json post = Obj(side < 0 ? "PostLeft" : "PostRight", side * (gapHalf + 0.25), 0, 0);
    post["colliders"] = Json::array({Box(0.5, 1.3, 0.5, 0.65)});
    post["visual"] = Visual("box", Color(0.85, 0.85, 0.2));
    AddChild(gate, post);
  }
  Json approach = Obj("OpenTrigger", 0, 1, -2.9);
  approach["tag"] = "hurdl";
  approach["colliders"] = Json::array({Box(2 * gapHalf, 2, 2.6, 0, true)});
  AddChild(gate, approach);
  b.Add(gate);
  double fenceHalf = (halfW + 0.5 - gapHalf - 0.5) / 2;
  for (int side = -1; side <= 1; side += 2)
    b.Add(Wall(b.Name("Fence"), side * (gapHalf + 0.5 + fenceHalf), z, 2 * fenceHalf, 0.3, 1.2));
}

struct Spot {
  double x, z, yaw;
  double y = 0;
};

// An open car park: a lane ahead of the start, bay rows on both sides and across the far end.
// `gated`: a fence with a boom gate across the lot ahead of the start (missions).
Spot LotLayout(Builder& b, const ModeSpec& m, const Knobs& k, std::mt19937& rng, bool mission, bool gated,
               bool turnRound = false) {
  double pitch = k.bay;
  double length = (m.style == Style::kQuick ? 16 : 22) + 14 * k.d * (1 - k.ease);
  if (mission) length = std::max(length, 26.0);
  double halfW = k.halfW;
  double endZ = length;  // far row's bay centres
  // A race that starts facing the end wall has it just ahead of the cars' noses.
  double backZ = turnRound ? -3.4 : -8.75;
  b.Add(Ground(-halfW - 1, halfW + 1, backZ - 0.25, endZ + 5, false));
  b.Add(Wall(b.Name("Wall"), -halfW - 0.75, (endZ + 4.5 + backZ) / 2, 0.5, endZ + 4.5 - backZ, k.wall));
  b.Add(Wall(b.Name("Wall"), halfW + 0.75, (endZ + 4.5 + backZ) / 2, 0.5, endZ + 4.5 - backZ, k.wall));
  b.Add(Wall(b.Name("Wall"), 0, endZ + 4.25, 2 * halfW + 2, 0.5, k.wall));
  b.Add(Wall(b.Name("Wall"), 0, backZ, 2 * halfW + 2, 0.5, k.wall));

  // The far row, across the lot.
  int farBays = int((2 * halfW - 10) / pitch);
  if (farBays % 2 == 0) --farBays;
  Row far{-(farBays - 1) * pitch / 2, endZ, pitch, 0, 0, farBays};
  // Side rows along the walls, from z = 6 on (beyond the fence of a gated lot).
  constexpr double kGateZ = 6.8;
  double sideZ0 = gated ? 9.8 : 8;
  // Angled rows: bays at 60 degrees to the lane, entered nose first by a car driving up it.
  double slant = k.kind == Kind::kAngled ? 30 : 0, step = pitch / std::cos(slant / 57.2958);
  int sideBays = std::max(2, int((endZ - 3 - sideZ0) / step));
  double inset = 2.9 + slant / 30 * 0.9;
  Row left{-halfW + inset, sideZ0, 0, step, -90 + slant, sideBays};
  Row right{halfW - inset, sideZ0, 0, step, 90 - slant, sideBays};
  if (gated) BoomGate(b, kGateZ, 2.6, halfW);
  double fill = 0.45 + 0.5 * k.d;

  Spot spot{0, endZ, 0};
  int centre = farBays / 2;
  int farTarget = -1, leftTarget = -1, rightTarget = -1;
  int side = mission || (rng() % 2) ? 1 : -1;
  // A race's bay lies on the player's side of the lot (the player starts on the left): the slower cars
  // must be able to win it.
  bool race = m.style == Style::kOpponent;
  if (race) side = -1;
  switch (k.placement) {
    case 0: farTarget = centre; break;
    case 1: farTarget = centre + side * (1 + int(rng() % 2)); break;
    case 2: (side > 0 ? rightTarget : leftTarget) = sideBays - 1 - int(rng() % 2); break;
    case 3: (side > 0 ? rightTarget : leftTarget) = int(rng() % 2); break;
    default: farTarget = centre + side * int(rng() % 2); break;
  }
  if (mission) {
    // The first point in the right row or the far row; the scene's second point in the left row.
    leftTarget = -1;
    if (rightTarget < 0 && farTarget < centre) farTarget = 2 * centre - farTarget;
  }
  auto place = [&](const Row& row, int target) {
    if (target < 0) return;
    spot = {row.x0 + row.dx * target, row.z0 + row.dz * target, row.yaw};
  };
  place(far, farTarget);
  place(left, leftTarget);
  place(right, rightTarget);
  if (turnRound) {
    // An island row of three bays opening towards the far row, eight metres or so short of it: the cars back
    // up the lot past it and come down into the bay nose first (there is no room to turn round
    // beyond it), between rows full of parked cars.
    Row island{-pitch, endZ - 13.4, pitch, 0, 180, 3};
    int target = race ? int(rng() % 2) : int(rng() % 3);  // the player's side or the middle
    farTarget = leftTarget = rightTarget = -1;
    place(island, target);
    FillRow(b, island, pitch, target, rng, 1.0);
    fill = 1.0;
  }
  int secondBay = -1;
  if (mission) secondBay = int(std::lround((kSecondZ - left.z0) / pitch));
  if (mission) left.z0 = kSecondZ - secondBay * pitch;
  FillRow(b, far, pitch, farTarget, rng, fill);
  FillRow(b, left, pitch, leftTarget, rng, fill, secondBay);
  FillRow(b, right, pitch, rightTarget, rng, fill);
  ScatterProps(b, k.props, -halfW + 6.5, halfW - 6.5, gated ? kGateZ + 3 : 4, endZ - 5, spot.x, spot.z, rng,
               m.style == Style::kChallenge || m.style == Style::kMission, m.style == Style::kChallenge);
  // The proving ground's slalom: cones down the lane, left and right in turn, closer as it gets harder.
  // Later on, blocks slide across one half of the lane or the other: the car must pass on the free side.
  bool slalom = k.kind == Kind::kSlalom;
  bool sliders = slalom && m.style == Style::kChallenge && k.d >= 0.4 && k.ease < 0.6;
  if (sliders) {
    int count = 1 + int(2 * k.d);
    for (int i = 0; i < count; ++i) {
      double z = 10 + 8.5 * i;
      if (z > endZ - 8 || std::hypot(spot.x, z - spot.z) < 8) continue;
      double side = i % 2 ? 1 : -1, inner = 2.7, outer = std::max(inner + 1.5, halfW - 6.5);
      b.Add(Slider(b.Name("Slider"), side * outer, side * inner, z, 4.0 - 1.0 * k.d));
    }
  }
  if (slalom && k.ease < 0.5 && !sliders) {
    // A chicane: gates of cones, each offset the other way, nearer each other as it gets harder.
    double step = 7.5 - 2.5 * k.d, offset = 1.2 + 0.8 * k.d;
    int i = 0;
    for (double z = 7; z < endZ - 8; z += step, ++i) {
      double x = i % 2 ? offset : -offset;
      if (std::hypot(x - spot.x, z - spot.z) > 7) b.Add(Cone(b.Name("Slalom"), x, z));
      if (std::hypot(x * 3 - spot.x, z - spot.z) > 7) b.Add(Cone(b.Name("Slalom"), x * 3.2, z));
    }
  }
  // The winter lot's icy patches on the lane, more and slipperier later on.
  if (m.style == Style::kSnow && k.d > 0.08) {
    int patches = int(std::lround((1 + 3 * k.d) * (1 - k.ease)));
    double z = 6;
    for (int i = 0; i < patches && z < endZ - 8; ++i, z += 6.5) {
      double x = std::uniform_real_distribution<double>(-3, 3)(rng);
      b.Add(IcePatchObj(b.Name("Ice"), x, z + 2, 3.5 + 1.5 * k.d, 4.0, 0.6 - 0.25 * k.d));
    }
  }
  return spot;
}

// ---- the manoeuvre layouts -------------------------------------------------------------------------
//
// Each drawn about a start at the origin facing +z, with a low wall just behind the car (its first
// move is forwards), in a yard of its own walls.

constexpr double kBayDepth = 5.4;

// A yard's ground and its four walls, x in [x0, x1], z in [z0, z1].
void Yard(Builder& b, double x0, double x1, double z0, double z1, double wall) {
  b.Add(Ground(x0 - 1, x1 + 1, z0 - 1, z1 + 1, false));
  b.Add(Wall(b.Name("Wall"), x0 - 0.25, (z0 + z1) / 2, 0.5, z1 - z0 + 1, wall));
  b.Add(Wall(b.Name("Wall"), x1 + 0.25, (z0 + z1) / 2, 0.5, z1 - z0 + 1, wall));
  b.Add(Wall(b.Name("Wall"), (x0 + x1) / 2, z0 - 0.25, x1 - x0 + 1, 0.5, wall));
  b.Add(Wall(b.Name("Wall"), (x0 + x1) / 2, z1 + 0.25, x1 - x0 + 1, 0.5, wall));
}

// A car parked in the bay at (x, z) of `yaw`, nose in or tail in.
void ParkIn(Builder& b, double x, double z, double yaw, std::mt19937& rng) {
  b.Add(ParkedCar(b.Name("ParkedCar"), x, z, yaw + ((rng() % 2) ? 0 : 180), rng));
}

// Bays at `angle` degrees off the aisle (90: square to it) along the aisle's right edge x = `edge`,
// entered by a car driving +z; bay `target` is the spot, both its neighbours and some others hold
// cars. Returns the target bay's centre.
Spot BayRow(Builder& b, const Knobs& k, std::mt19937& rng, double edge, double z0, int bays, int target, double angle) {
  double yaw = angle, rad = angle / 57.2958;
  double step = k.bay / std::sin(rad);  // along the aisle between bay centres
  double inX = std::sin(rad) * kBayDepth / 2, inZ = std::cos(rad) * kBayDepth / 2;
  Spot spot{};
  double fill = 0.35 + 0.5 * k.d;
  for (int i = 0; i < bays; ++i) {
    double x = edge + inX, z = z0 + step * i + inZ;
    if (i == target) {
      spot = {x, z, yaw};
      continue;
    }
    b.Add(BayMarks(b.Name("Bay"), x, z, yaw, k.bay));
    // Parked cars stand well into their bays, clear of the aisle.
    bool neighbour = std::abs(i - target) == 1;
    if (neighbour || std::uniform_real_distribution<double>(0, 1)(rng) < fill)
      ParkIn(b, x + std::sin(rad) * 0.35, z + std::cos(rad) * 0.35, yaw, rng);
  }
  return spot;
}

// A car park aisle with bays square to it on the right: the car drives past the bay between two cars
// and backs in (the aisle is too narrow to swing in nose first); later levels angle the bays at 60 or
// 45 degrees, entered nose first from the aisle.
Spot AisleLayout(Builder& b, const Knobs& k, std::mt19937& rng, bool angled) {
  double a = angled ? k.aisle - 0.8 : k.aisle;
  double angle = angled ? (k.d < 0.5 ? 45.0 : 60.0) : 90.0;
  double depthX = std::sin(angle / 57.2958) * kBayDepth + std::cos(angle / 57.2958) * k.bay;
  double left = -a / 2, edge = a / 2;
  int bays = 7 + int(rng() % 3);
  int target = 2 + int(k.d * 2.5) + int(rng() % 2);
  double z0 = 3.5;
  double length = z0 + bays * k.bay / std::sin(angle / 57.2958) + 9.0;
  Yard(b, left - 2.4, edge + depthX + 1.0, -3.4, length, 1.0);
  Spot spot = BayRow(b, k, rng, edge, z0, bays, target, angle);
  // Cars along the aisle's far side, nose to tail, with gaps between them.
  for (double z = 4 + double(rng() % 3); z < length - 4; z += 5.5 + double(rng() % 4))
    if (rng() % 3) b.Add(ParkedCar(b.Name("ParkedCar"), left - 1.2, z, 0, rng));
  return spot;
}

// A dead-end lane with a lock-up garage at its side: drive past, back in (the lane is too narrow to
// turn in nose first). The garage's walls stand a margin either side of the car.
Spot GarageLayout(Builder& b, const Knobs& k, std::mt19937& rng) {
  double a = k.aisle - 0.5;
  double garageZ = 11 + 6 * k.d + double(rng() % 3);
  double length = garageZ + k.bay / 2 + 10.5;
  double right = a / 2;
  Yard(b, -a / 2, right + kBayDepth + 0.6, -3.4, length, 1.2);
  // The lane's right side: a wall with the garage's mouth in it.
  double mouth0 = garageZ - k.bay / 2 - 0.2, mouth1 = garageZ + k.bay / 2 + 0.2;
  auto block = [&](double z0, double z1) {
    if (z1 - z0 > 0.2) b.Add(Wall(b.Name("Wall"), right + (kBayDepth + 0.6) / 2, (z0 + z1) / 2, kBayDepth + 0.6, z1 - z0, 2.4,
                                  Color(0.62, 0.58, 0.52)));
  };
  block(-3.4, mouth0);
  block(mouth1, length);
  for (double z = 5 + double(rng() % 4); z < length - 3; z += 6 + double(rng() % 3))
    if (std::abs(z - garageZ) > 4) b.Add(Cone(b.Name("Cone"), -a / 2 + 0.6, z));
  return {right + kBayDepth / 2 - 0.4, garageZ, 90};  // the touch box lies 0.4 m further in
}

// A narrow dead-end lane: the car starts facing the end wall with a car parked close behind, turns
// round in three moves (or backs out) and parks in a bay down the lane, behind where it started.
Spot TurnLaneLayout(Builder& b, const Knobs& k, std::mt19937& rng) {
  double a = k.aisle + 1.4;
  double right = 1.7;  // the car stands in the right half of the lane
  double endZ = 4.3 + 1.5 * (1 - k.d * (1 - k.ease));
  double back = -26 - 8 * k.d;
  double bayEdge = right - a;
  Yard(b, bayEdge - kBayDepth - 1.0, right, back, endZ, 1.2);
  // The car behind the start, close enough that the first move is forwards.
  b.Add(ParkedCar(b.Name("ParkedCar"), 0, -5.7, 0, rng));
  // Bays on the left, between the lane and the yard's wall, entrance towards +x.
  int bays = 5;
  int target = 1 + int(rng() % 2);
  double z0 = back + 3 + k.bay / 2;
  Spot spot{};
  double fill = 0.4 + 0.4 * k.d;
  for (int i = 0; i < bays; ++i) {
    double x = bayEdge - kBayDepth / 2, z = z0 + i * k.bay;
    if (i == target) {
      spot = {x, z, -90};
      continue;
    }
    b.Add(BayMarks(b.Name("Bay"), x, z, -90, k.bay));
    if (std::abs(i - target) == 1 || std::uniform_real_distribution<double>(0, 1)(rng) < fill) ParkIn(b, x, z, -90, rng);
  }
  // Cars along the lane's left side nearer the start (the bays are further down).
  for (double z = z0 + bays * k.bay + 2.5; z < -8; z += 5.5)
    if (rng() % 2) b.Add(ParkedCar(b.Name("ParkedCar"), bayEdge - 1.3, z, 0, rng));
  return spot;
}

// A city street along z with kerbside parking on the right: parallel bays between parked cars, shops
// behind the pavements; later levels start in a side street and turn into the main one.
// `airport`: the apron's service road: low hangars instead of shops, a yellow centre line.
Spot StreetLayout(Builder& b, const Knobs& k, std::mt19937& rng, bool flyover, bool airport = false) {
  double roadHalf = 6.3;  // carriageway plus parking lanes
  double length = 40 + 16 * k.d;
  double minZ = -10;
  double spotZ = 20 + 12 * k.d * (1 - k.ease);
  // A bridge over the street between the start and the gap, or beyond the gap.
  double bridgeZ = spotZ > 24 ? 10 : spotZ + 12;
  if (flyover) b.Add(Flyover(b.Name("Flyover"), bridgeZ, roadHalf + 2.5));
  b.Add(Ground(-roadHalf - 2.5, roadHalf + 2.5, minZ, length, true));
  // Pavements (kerbs) and shop fronts on both sides.
  for (int s = -1; s <= 1; s += 2) {
    b.Add(Wall(b.Name("Kerb"), s * (roadHalf + 1.25), (minZ + length) / 2, 2.5, length - minZ, 0.18, Color(0.7, 0.7, 0.68)));
  }
  b.Add(Wall(b.Name("Wall"), 0, length - 0.25, 2 * roadHalf, 0.5));
  b.Add(Wall(b.Name("Wall"), 0, minZ + 0.25, 2 * roadHalf, 0.5));
  for (double z = minZ + 6; z < length; z += 12) {
    if (flyover && std::abs(z - bridgeZ) < 10) continue;  // the bridge runs on between the blocks
    for (int s = -1; s <= 1; s += 2) {
      Json shop = Building(b.Name(airport ? "Hangar" : "Shop"), s * (roadHalf + 6.7), z, 8, 11, rng);
      if (airport) {
        double h = 5 + double(rng() % 3);
        shop["colliders"] = Json::array({Box(8, h, 11, h / 2)});
        shop["visual"] = Visual("box", (rng() % 2) ? Color(0.86, 0.88, 0.90) : Color(0.62, 0.70, 0.80));
      }
      b.Add(shop);
    }
  }
  // Centre line.
  for (double z = minZ + 3; z < length - 3; z += 6) {
    Json dash = Obj(b.Name("Dash"), 0, 0.01, z);
    dash["scale"] = Vec(0.15, 0.02, 2.5);
    dash["visual"] = Visual("box", airport ? Color(0.95, 0.78, 0.1) : Color(0.95, 0.95, 0.95));
    b.Add(dash);
  }
  double kerbX = roadHalf - 1.8;  // parking lane centre, room to swing the tail in by the kerb
  Spot spot;
  {
    // The gap between the parked cars: roomy at first, a car and a half at the end.
    // (The free kerb between their bumpers is half a metre longer than `gap`.)
    double gap = k.ratio * kBigCarLength - 0.5;
    spot = {kerbX, spotZ, 0};
    // Parked cars nose to tail behind and ahead of the gap.
    for (double z = spotZ - gap / 2 - 2.4; z > 4; z -= 5.4) b.Add(ParkedCar(b.Name("ParkedCar"), kerbX, z, 0, rng));
    for (double z = spotZ + gap / 2 + 2.4; z < length - 4; z += 5.4) b.Add(ParkedCar(b.Name("ParkedCar"), kerbX, z, 0, rng));
  }
  // Parked cars on the far side and traffic cones on the carriageway.
  for (double z = 6 + double(rng() % 4); z < length - 4; z += 6 + double(rng() % 4))
    b.Add(ParkedCar(b.Name("ParkedCar"), -kerbX, z, 180, rng));
  std::uniform_real_distribution<double> uz(6, length - 6);
  for (int i = 0; i < k.props / 2; ++i) {
    double z = uz(rng);
    if (std::abs(z - spot.z) < 8) continue;
    b.Add(Cone(b.Name("Cone"), -1.2 + 0.4 * double(rng() % 3), z));
  }
  return spot;
}

// The geometry of a car park's lift shaft along z, at `liftZ` and `liftX`.
struct Shaft {
  double x, z;
  double z0() const { return z - kLiftDeckLength / 2; }
  double z1() const { return z + kLiftDeckLength / 2; }
};
constexpr double kParkFloor = 3.0, kParkHalfWidth = 14.5;

// The upper deck from `deckZ0` to `deckZ1`: slabs beside, behind and beyond the shaft (the lift fills
// the hole at the top), railings round the edges, pillars beneath clear of the lift's approach.
void CarParkDeck(Builder& b, const Shaft& shaft, double deckZ0, double deckZ1) {
  constexpr double kSlab = 0.3, halfW = kParkHalfWidth;
  double holeHalf = kLiftDeckWidth / 2;
  auto slab = [&](double x0, double x1, double z0, double z1) {
    Json o = Obj(b.Name("Deck"), (x0 + x1) / 2, kParkFloor - kSlab / 2, (z0 + z1) / 2);
    o["colliders"] = Json::array({Box(x1 - x0, kSlab, z1 - z0)});
    o["visual"] = Visual("road", Color(0.3, 0.3, 0.33));
    b.Add(o);
  };
  slab(-halfW, shaft.x - holeHalf, deckZ0, shaft.z1());
  slab(shaft.x + holeHalf, halfW, deckZ0, shaft.z1());
  slab(shaft.x - holeHalf, shaft.x + holeHalf, deckZ0, shaft.z0());  // the car drives beneath it onto the lift
  slab(-halfW, halfW, shaft.z1(), deckZ1);
  Json grey = Color(0.55, 0.56, 0.58);
  auto railing = [&](double x, double z, double sx, double sz) {
    b.Add(Raised(Wall(b.Name("Railing"), x, z, sx, sz, 1.0, grey), kParkFloor));
  };
  railing(-halfW - 0.15, (deckZ0 + deckZ1) / 2, 0.3, deckZ1 - deckZ0);
  railing(halfW + 0.15, (deckZ0 + deckZ1) / 2, 0.3, deckZ1 - deckZ0);
  railing(0, deckZ1 + 0.15, 2 * halfW + 0.6, 0.3);
  railing(0, deckZ0 - 0.15, 2 * halfW + 0.6, 0.3);  // behind the shaft too, where the lift comes up
}

void CarParkPillars(Builder& b, const Shaft& shaft, double deckZ0, double deckZ1) {
  constexpr double kSlab = 0.3, halfW = kParkHalfWidth;
  for (double z = deckZ0 + 2; z < deckZ1 - 1; z += 8)
    for (double x : {-halfW + 1, -halfW / 2, halfW / 2, halfW - 1}) {
      if (std::abs(x - shaft.x) < kLiftDeckWidth / 2 + 2.5) continue;
      Json pillar = Obj(b.Name("Pillar"), x, 0, z);
      pillar["colliders"] = Json::array({Box(0.6, kParkFloor - kSlab, 0.6, (kParkFloor - kSlab) / 2)});
      pillar["visual"] = Visual("box", Color(0.7, 0.7, 0.68));
      b.Add(pillar);
    }
}

// Arrows on the floor from the start to the lift, their texture flowing towards it.
Json ArrowsToLift(const Shaft& shaft) {
  Json arrows = Obj("GuideArrows");
  arrows["components"] = Json::array({Json{{"type", "ArrowMove"}, {"arrowMat", "FlowArrows"}, {"scrollSpeed", 0.5},
                                           {"TileOffset", Json::array({0, 0.25})}}});
  double x0 = 0, z0 = 3.5, x1 = shaft.x, z1 = shaft.z0() - 1.5;
  double yaw = std::atan2(x1 - x0, z1 - z0) * 57.2958;
  int count = std::max(2, int(std::hypot(x1 - x0, z1 - z0) / 2.5));
  for (int i = 0; i < count; ++i) {
    double t = double(i) / (count - 1);
    Json a = Obj(fmt::format("Arrow{}", i), x0 + (x1 - x0) * t, 0.02, z0 + (z1 - z0) * t, yaw);
    a["scale"] = Vec(2.4, 1, 2.4);
    Json look = Visual("arrow", Color(1, 0.85, 0));
    look["material"] = "FlowArrows";
    a["visual"] = look;
    AddChild(arrows, a);
  }
  return arrows;
}

// Upstairs: bays across the far end of the deck and along its railings, the target among them.
Spot UpperFloorBays(Builder& b, const Knobs& k, std::mt19937& rng, const Shaft& shaft, double deckZ1) {
  constexpr double halfW = kParkHalfWidth;
  double pitch = k.bay;
  double farZ = deckZ1 - 4.0;
  int farBays = int((2 * halfW - 10) / pitch);
  if (farBays % 2 == 0) --farBays;
  Row far{-(farBays - 1) * pitch / 2, farZ, pitch, 0, 0, farBays};
  double sideZ0 = shaft.z1() + 5;
  int sideBays = std::max(2, int((farZ - 6 - sideZ0) / pitch));
  Row left{-halfW + 3.4, sideZ0, 0, pitch, -90, sideBays};
  Row right{halfW - 3.4, sideZ0, 0, pitch, 90, sideBays};
  int centre = farBays / 2, side = (rng() % 2) ? 1 : -1;
  int farTarget = -1, sideTarget = -1;
  if (k.placement <= 1) farTarget = centre + side * k.placement * int(1 + rng() % 2);
  else sideTarget = k.placement == 2 ? sideBays - 1 : int(rng() % 2);
  Row& sideRow = side > 0 ? right : left;
  Spot spot{far.x0 + far.dx * farTarget, farZ, 0, kParkFloor};
  if (sideTarget >= 0) spot = {sideRow.x0, sideRow.z0 + sideRow.dz * sideTarget, sideRow.yaw, kParkFloor};
  Builder upstairs;
  double fill = 0.5 + 0.45 * k.d;
  FillRow(upstairs, far, pitch, farTarget, rng, fill);
  FillRow(upstairs, left, pitch, side < 0 ? sideTarget : -1, rng, fill);
  FillRow(upstairs, right, pitch, side > 0 ? sideTarget : -1, rng, fill);
  for (Json& o : upstairs.level["children"]) {
    o["name"] = o["name"].get<std::string>() + "Up";
    b.Add(Raised(o, kParkFloor));
  }
  return spot;
}

// A two-floor car park: the car drives onto a lift on the ground floor and parks on the deck above.
// The ground floor is open under the deck (pillars, parked cars); the deck has a hole the lift fills
// at the top, railings round its edges and bay rows like an open lot. Later levels put the lift to
// one side and the spot in the side rows.
Spot CarParkLayout(Builder& b, const Knobs& k, std::mt19937& rng, bool newerLift) {
  constexpr double halfW = kParkHalfWidth;
  Shaft shaft{k.d < 0.3 ? 0 : ((rng() % 2) ? 1 : -1) * (4.0 + 4.0 * k.d), 13};
  double deckZ0 = shaft.z0() - 1.5;          // the deck's near edge, behind the shaft
  double deckZ1 = shaft.z1() + 20 + 8 * k.d;  // its far edge
  constexpr double kBack = -14;               // room behind the start for the chase camera
  b.Add(Ground(-halfW - 1, halfW + 1, kBack, deckZ1 + 1, false));
  b.Add(Wall(b.Name("Wall"), -halfW - 0.75, (deckZ1 + kBack) / 2, 0.5, deckZ1 - kBack + 1));
  b.Add(Wall(b.Name("Wall"), halfW + 0.75, (deckZ1 + kBack) / 2, 0.5, deckZ1 - kBack + 1));
  b.Add(Wall(b.Name("Wall"), 0, kBack - 0.25, 2 * halfW + 2, 0.5));
  b.Add(Wall(b.Name("Wall"), 0, deckZ1 + 1.25, 2 * halfW + 2, 0.5));
  b.Add(CarLift(shaft.x, shaft.z, kParkFloor, newerLift));
  CarParkDeck(b, shaft, deckZ0, deckZ1);
  b.Add(ArrowsToLift(shaft));
  // A checkpoint where the car leaves the lift: a revive after the ride (the lift stays up) puts the
  // car back upstairs, not on the ground floor below a lift it can no longer call.
  b.Add(Raised(Checkpoint("CheckpointUp", shaft.x, shaft.z1() + 2.5, 0, kLiftDeckWidth + 1), kParkFloor));
  CarParkPillars(b, shaft, deckZ0, deckZ1);
  // A few cars parked on the ground floor along the walls, away from the lift's approach.
  for (double z = 4; z < deckZ1 - 3; z += 5.5) {
    for (int side = -1; side <= 1; side += 2) {
      double x = side * (halfW - 2.6);
      if (std::abs(x - shaft.x) < 6 || rng() % 3 == 0) continue;
      b.Add(ParkedCar(b.Name("ParkedCar"), x, z, side * 90, rng));
    }
  }
  return UpperFloorBays(b, k, rng, shaft, deckZ1);
}

Json LevelRoot(int n) {
  Json root = Obj(fmt::format("Level{}", n));
  root.erase("position");
  root["position"] = Vec(0, 0, 0);
  root["components"] = Json::array({Json{{"type", "LevelsObjects"}, {"finishPoint", "SpotHolder/ParkingSpot"}}});
  root["children"] = Json::array();
  return root;
}

// The scene's second parking point: a bay at the left wall, entrance towards the lot.
Json SecondPoint() {
  Json holder = Obj("Secondpoint", kSecondX, 0, kSecondZ, -90);
  AddChild(holder, ParkingSpot("ParkingSpot", 0, 0, 0, 3.3, "Finish"));
  return holder;
}

// Which of the shared features a mode's level carries: each mode brings them in at its own levels
// and at its own rhythm (mode levels counted from 1).
struct Features {
  bool checkpoint = false, noParking = false, sign = false, flip = false;
};

Features FeaturesOf(Style s, int ml) {
  Features f;
  switch (s) {
    case Style::kLot:  // the teaching mode: one thing at a time, late
      f.checkpoint = ml >= 6 && ml % 8 == 6;
      f.noParking = ml >= 12 && ml % 7 == 5;
      f.sign = ml % 10 == 9;
      f.flip = ml >= 24 && ml % 9 == 6;
      break;
    case Style::kStreet: f.checkpoint = ml % 6 == 4; break;
    case Style::kQuick:  // short drives: no checkpoints
      f.noParking = ml >= 8 && ml % 5 == 3;
      f.flip = ml >= 12 && ml % 6 == 0;
      break;
    case Style::kChallenge:
      f.checkpoint = ml % 4 == 2;
      f.noParking = ml >= 6 && ml % 4 == 3;
      f.sign = true;
      f.flip = ml >= 16 && ml % 5 == 1;
      break;
    case Style::kSnow:
      f.checkpoint = ml % 5 == 2;
      f.flip = ml >= 10 && ml % 7 == 3;
      break;
    default: break;
  }
  return f;
}

// Where the level stands and when: the mode's setting; Classic goes through the day from morning
// to night over its forty levels.
Json LookOf(const ModeSpec& m, int ml) {
  const char* setting = "lot";
  const char* time = "noon";
  switch (m.style) {
    case Style::kLot:
      time = ml <= 8 ? "morning" : ml <= 18 ? "noon" : ml <= 26 ? "afternoon" : ml <= 33 ? "dusk" : "night";
      break;
    case Style::kStreet: setting = "city", time = "afternoon"; break;
    case Style::kMission: setting = "harbour", time = ml <= 20 ? "morning" : ml <= 32 ? "afternoon" : "dusk"; break;
    case Style::kTimed: setting = "airport", time = "noon"; break;
    case Style::kSnow: setting = "winter", time = ml <= 14 ? "noon" : "afternoon"; break;
    case Style::kQuick: setting = "market", time = "afternoon"; break;
    case Style::kChallenge: setting = "proving", time = ml <= 30 ? "noon" : "dusk"; break;
    case Style::kOpponent: setting = "raceway", time = "dusk"; break;
  }
  return Json{{"setting", setting}, {"time", time}};
}

// What the first three levels of every mode teach, in the HUD under the level number.
const char* TeachingHint(int modeLevel, bool turnRound) {
  switch (modeLevel) {
    case 0: return "DRIVE STRAIGHT INTO THE BAY AHEAD";
    case 1: return "TURN THE WHEEL INTO THE BAY AT THE SIDE";
    case 2: return turnRound ? "TAP R AND BACK UP PAST THE ROW, THEN PARK" : "DRIVE PAST THE BAY, TAP R AND BACK IN";
    default: return nullptr;
  }
}

Json MakeLevel(const ModeSpec& m, int index, int attempt, uint32_t seed) {
  std::mt19937 rng(seed * 7919u + uint32_t(m.scene) * 1000u + uint32_t(index) * 31u + uint32_t(attempt));
  int n = index + 1;
  Knobs k = KnobsFor(m, index, attempt);
  Builder b{LevelRoot(n)};
  b.Add(Obj("StartPoint", 0, 0.1, 0));
  if (m.style == Style::kOpponent) {
    double apart = TurnsRound(m, index, attempt) ? 4.0 : 3.2;  // backing out side by side wants room
    b.level["children"][0]["position"] = Vec(-apart, 0.1, 0);
    b.Add(Obj("OpponentStart", apart, 0.1, 0));
  }
  std::string finishTag = (n % 7 == 0) ? "Finish2" : "Finish";

  // Classic level 1 stays the straight drive the scripted tests take: 18 m ahead, between two cars.
  bool firstClassic = m.scene == 3 && index == 0;
  Spot spot;
  int modeLevel = m.levelOffset + index;
  bool race = m.style == Style::kOpponent;
  // Both racers need room: the opponent mode keeps to open lots, and turns round at the start instead.
  Kind kind = k.kind;
  if (race && kind != Kind::kStraight && kind != Kind::kSlalom && kind != Kind::kAngled) kind = Kind::kSideBay;
  k.kind = kind;
  bool carPark = kind == Kind::kUpperDeck;
  bool street = kind == Kind::kParallel;
  bool flyover = m.style == Style::kStreet && street && modeLevel % 3 == 1;
  bool mission = m.style == Style::kMission && kind == Kind::kTwoStage;
  bool aisle = kind == Kind::kReverseBay || (kind == Kind::kAngled && !race);
  // Every other pickup from the fourth level on starts behind a boom gate.
  bool gated = mission && modeLevel >= 3 && modeLevel % 2 == 1;
  bool turnRound = TurnsRound(m, index, attempt);
  if (firstClassic) {
    b.Add(Ground(-30, 30, -25, 65, false));
    spot = {0, 18, 0};
    b.Add(ParkedCar("ParkedCar0", -3.2, 18.4, 0, rng));
    b.Add(ParkedCar("ParkedCar1", 3.2, 18.4, 0, rng));
    b.Add(Cone("Cone0", -2.6, 6));
    b.Add(Cone("Cone1", 2.6, 10));
    b.Add(Wall("WallLeft", -14, 20, 0.5, 60));
    b.Add(Wall("WallRight", 14, 20, 0.5, 60));
    b.Add(Wall("WallBack", 0, 28, 28, 0.5));
  } else if (carPark) {
    spot = CarParkLayout(b, k, rng, modeLevel % 4 == 1);
  } else if (street) {
    spot = StreetLayout(b, k, rng, flyover, m.style == Style::kTimed);
  } else if (aisle) {
    spot = AisleLayout(b, k, rng, kind == Kind::kAngled);
  } else if (kind == Kind::kDeadEnd) {
    spot = GarageLayout(b, k, rng);
  } else if (kind == Kind::kThreePoint) {
    spot = TurnLaneLayout(b, k, rng);
  } else {
    spot = LotLayout(b, m, k, rng, mission, gated, turnRound);
    if (turnRound) {
      b.level["children"][0]["rotation"] = Vec(0, 180, 0);
      b.level["children"][1]["rotation"] = Vec(0, 180, 0);
    }
  }
  // A race that turns round ends in the island row's bay, nose first.
  if (turnRound && kind != Kind::kSlalom) kind = Kind::kSideBay;
  b.level["kind"] = KindName(kind);
  // Snow adds ice to the manoeuvres: a slippery patch where the car turns in.
  if (m.style == Style::kSnow && (aisle || kind == Kind::kDeadEnd || kind == Kind::kThreePoint) && k.d > 0.08)
    b.Add(IcePatchObj(b.Name("Ice"), 0, spot.z + (kind == Kind::kThreePoint ? 6 : -3), 3.5, 4.0, 0.6 - 0.25 * k.d));

  // The spot: along the kerb for parallel parking (its box lies along the street), else a bay.
  Json holder = Obj("SpotHolder", spot.x, spot.y, spot.z, spot.yaw);
  double bayWidth = firstClassic ? 2.8 : k.bay;
  if (street && spot.yaw == 0 && !firstClassic) bayWidth = 2.6;
  AddChild(holder, ParkingSpot("ParkingSpot", 0, 0, 0, bayWidth, mission ? std::string() : finishTag,
                               mission ? "NextArrow" : ""));
  Features f = FeaturesOf(m.style, modeLevel + 1);
  bool lot = !street && !carPark && !aisle && kind != Kind::kDeadEnd && kind != Kind::kThreePoint;
  bool flip = !mission && lot && f.flip;
  if (flip) {
    Json t = Obj("FlipTrigger", 0, 0.5, -8);
    t["tag"] = "ParkingPointFlip";
    t["colliders"] = Json::array({Box(6, 2, 0.6, 0, true)});
    AddChild(holder, t);
  }
  b.Add(holder);

  if (mission) {
    // Shown with the second point: an arrow over it.
    Json arrow = Obj("NextArrow", kSecondX + 2.5, 2.2, kSecondZ, 90);
    arrow["active"] = false;
    arrow["visual"] = Visual("arrow", Color(1, 0.85, 0));
    b.Add(arrow);
    b.Add(Checkpoint("Checkpoint", 0, (gated ? 11 : 6) + 4 * k.d, 0, 8));  // a revive stands clear of the fence
    // The yard's loading zones lie where a driver would cut across: on the way from the pickup to
    // the delivery bay, and later on the way to the pickup too. Crossing one is a warning, not a crash.
    if (k.d > 0.15) {
      double mx = (spot.x + kSecondX) / 2, mz = (spot.z + kSecondZ) / 2;
      if (std::hypot(mx - spot.x, mz - spot.z) > 6 && std::hypot(mx - kSecondX, mz - kSecondZ) > 6)
        b.Add(NoParkingZone("NoParkingZone", mx, mz, 3.5, 3.5));
    }
    if (k.d > 0.55) {
      double t = 0.55, zx = spot.x * t, zz = spot.z * t;
      if (std::hypot(zx, zz) > 6 && std::hypot(zx - spot.x, zz - spot.z) > 6) b.Add(NoParkingZone("NoParkingZone2", zx, zz, 3, 3));
    }
  } else if (m.style != Style::kOpponent && m.style != Style::kTimed) {
    if (f.checkpoint) b.Add(Checkpoint("Checkpoint", 0, 8, 0, 6));
    if (f.noParking && lot) b.Add(NoParkingZone("NoParkingZone", -9, 4, 3, 3));
  }
  if (f.sign) b.Add(SpinningSign("Signpost", -8, 2));
  b.level["look"] = LookOf(m, modeLevel + 1);

  if (m.style == Style::kTimed) b.level["components"].push_back(Json{{"type", "MyTime"}, {"levelTime", 60}});
  // The teaching run's hints (after the time limit, which the proof fills in as component 1).
  if (const char* hint = TeachingHint(modeLevel, turnRound)) {
    Json c{{"type", "LevelHint"}, {"text", hint}};
    if (race) c["delay"] = 6;  // after the start lights
    b.level["components"].push_back(c);
  }
  // The customary order: the start point(s), the ground, the spot, then everything else.
  Json& children = b.level["children"];
  size_t front = m.style == Style::kOpponent ? 2 : 1;
  for (const char* name : {"Ground", "SpotHolder"}) {
    for (size_t i = front; i < children.size(); ++i) {
      if (children[i]["name"] != name) continue;
      Json moved = children[i];
      children.erase(children.begin() + long(i));
      children.insert(children.begin() + long(front), moved);
      break;
    }
    ++front;
  }
  return b.level;
}

// ---- driving the checker --------------------------------------------------------------------------

std::vector<ModeSpec> Scenes() {
  return {{3, Style::kLot, 0, 40},        {4, Style::kLot, 20, 40},      {5, Style::kStreet, 0, 40},
          {6, Style::kStreet, 20, 40},    {7, Style::kMission, 0, 40},   {8, Style::kMission, 20, 40},
          {9, Style::kTimed, 0, 20},      {10, Style::kSnow, 0, 20},     {11, Style::kQuick, 0, 40},
          {12, Style::kQuick, 20, 40},    {13, Style::kChallenge, 0, 40}, {14, Style::kChallenge, 20, 40},
          {15, Style::kOpponent, 0, 20}};
}

Json SceneFile(const ModeSpec& m, const std::vector<Json>& levels) {
  Json doc;
  doc["format"] = "curbside-levels";
  doc["version"] = 1;
  doc["scene"] = m.scene;
  if (m.style == Style::kMission) doc["secondpoint"] = SecondPoint();
  if (m.style == Style::kSnow) doc["tyreFriction"] = 0.6;
  doc["levels"] = levels;
  return doc;
}

// The file as written: one line per object directly under a level root, the rest compact. Small
// (a third of the indented text) and still readable in a diff, object by object.
std::string Compact(const Json& doc) {
  std::string out = "{\n";
  bool first = true;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    out += first ? " " : ",\n ";
    first = false;
    out += Json(it.key()).dump() + ": ";
    if (it.key() != "levels") {
      out += it.value().dump();
      continue;
    }
    out += "[\n";
    for (size_t i = 0; i < it.value().size(); ++i) {
      Json level = it.value()[i];
      Json children = level["children"];
      level.erase("children");
      std::string head = level.dump();
      head.pop_back();  // the closing brace: the children follow
      out += "  " + head + ",\"children\": [\n";
      for (size_t c = 0; c < children.size(); ++c) out += "   " + children[c].dump() + (c + 1 < children.size() ? ",\n" : "\n");
      out += "  ]}" + std::string(i + 1 < it.value().size() ? ",\n" : "\n");
    }
    out += " ]";
  }
  return out + "\n}\n";
}

constexpr int kAttempts = 8;
// Time limits: the planned drive at the autopilot's speeds, with room for a human's hesitation.
constexpr double kTimeMargin = 1.35, kTimeSlack = 4.0;

struct SceneOutcome {
  std::string text;
  std::vector<std::string> log;
  bool ok = true;
};

// Draws the scene's levels from their attempt numbers and proves each drivable by the planner; a level
// that is not is drawn again from its next attempt (`attempts` keeps where each level ended).
SceneOutcome GenerateScene(const ModeSpec& m, uint32_t seed, const std::string& path, std::vector<int>& attempts) {
  SceneOutcome out;
  std::vector<Json> levels(20);
  std::vector<bool> done(20, false);
  for (int i = 0; i < 20; ++i) levels[size_t(i)] = MakeLevel(m, i, attempts[size_t(i)], seed);
  planning::CarShape car = content::LargestCarShape();
  for (int round = 0; round <= kAttempts; ++round) {
    std::string text = SceneFile(m, levels).dump(1);
    content::LevelFileResult r = content::ParseLevelFile(text, path, content::SceneRules::ForScene(m.scene));
    if (!r.file) {
      out.log.push_back(r.error->Text());
      out.ok = false;
      return out;
    }
    bool again = false;
    for (int i = 0; i < 20; ++i) {
      if (done[size_t(i)]) continue;
      content::LevelSolution s = content::SolveLevel(*r.file, i, m.scene, car);
      int cusps = 0;
      for (size_t leg = 0; leg < s.playerLegs; ++leg) cusps += int(s.legs[leg].path.directionChanges());
      const std::string kind = levels[size_t(i)].value("kind", "");
      if (s.problem.empty() && cusps == 0 && (NeedsReverse(kind) || TurnsRound(m, i, attempts[size_t(i)])))
        s.problem = "the planned drive needs no change of direction, which this " + kind + " park should";
      if (s.problem.empty()) {
        done[size_t(i)] = true;
        if (m.style == Style::kTimed) {
          // Less time to spare level by level.
          double d = double(i) / 19.0;
          double limit = std::ceil(s.driveSeconds * (kTimeMargin + 0.25 * (1 - d)) + kTimeSlack + 2 * (1 - d));
          levels[size_t(i)]["components"][1]["levelTime"] = limit;
        }
        continue;
      }
      out.log.push_back(fmt::format("scene {} level {} attempt {}: {}", m.scene, i + 1, attempts[size_t(i)], s.problem));
      if (round == kAttempts) {
        out.ok = false;
        continue;
      }
      levels[size_t(i)] = MakeLevel(m, i, ++attempts[size_t(i)], seed);
      again = true;
    }
    if (!again) break;
  }
  out.text = Compact(SceneFile(m, levels));
  return out;
}

// ---- the drive test -------------------------------------------------------------------------------

const char* ModeName(Style s) {
  switch (s) {
    case Style::kLot: return "ClassicMode";
    case Style::kStreet: return "ModernMode";
    case Style::kMission: return "MissionMode";
    case Style::kTimed: return "TimeAttackMode";
    case Style::kSnow: return "SnowMode";
    case Style::kQuick: return "QuickMode";
    case Style::kChallenge: return "ChallengeMode";
    case Style::kOpponent: return "MultiPlayerParking";
  }
  return "";
}

constexpr int kCars = 7;
constexpr int kDriveRounds = 8;

// Empty when the autopilot parks every car in the level without a scratch (against every opponent car
// in the opponent mode, where the first half of the levels must be won and a later race lost cleanly
// passes too, late opponents being meant to be hard to beat, but not for the cars the autoplay check
// drives: 0, 4 and 6 win every race); else what went wrong.
std::string DriveTest(const ModeSpec& m, int index, const std::string& file) {
  int level = m.levelOffset + index + 1;
  bool race = m.style == Style::kOpponent;
  for (int car = 0; car < kCars; ++car) {
    // The smallest, the largest and the mini win every race; the others may lose a later one cleanly.
    bool mayLose = race && index >= 10 && car != 0 && car != 4 && car != 6;
    for (int opponent = race ? 0 : -1; opponent < (race ? kCars : 0); ++opponent) {
      cli::AutoplayTrial t = cli::PlayByAutopilot(ModeName(m.style), level, car, {file, opponent});
      bool clean = t.crashes == 0 && (t.outcome == "complete" || (mayLose && t.outcome == "lost"));
      if (!clean)
        return fmt::format("car {}{}: {} after {:.1f} s with {} crashes{}", car,
                           race ? fmt::format(" against car {}", opponent) : "", t.outcome, t.seconds, t.crashes,
                           t.problem.empty() ? "" : " (" + t.problem + ")");
    }
  }
  // The opponent parks on its own, whatever car it drives, without touching the player's car.
  for (int opponent = 0; race && opponent < kCars; ++opponent) {
    cli::TrialSetUp setUp{file, opponent};
    setUp.playerIdle = true;
    cli::AutoplayTrial t = cli::PlayByAutopilot(ModeName(m.style), level, 0, setUp);
    if (t.outcome != "lost" || t.crashes != 0)
      return fmt::format("opponent car {} alone: {} after {:.1f} s with {} crashes", opponent, t.outcome, t.seconds, t.crashes);
  }
  return "";
}

// The drive test of every (scene, level) in `pending`, shared out among `jobs` child processes (a trial
// uses the game's shared state, so one trial at a time per process). Each child writes one line per
// level it drove: its index in `pending`, a tab, the problem (empty when clean).
template <typename PathOf>
std::vector<std::string> DriveTestAll(const std::vector<ModeSpec>& scenes, const std::vector<std::pair<size_t, int>>& pending,
                                      PathOf path, int jobs) {
  std::vector<std::string> problems(pending.size());
  std::vector<std::pair<pid_t, int>> children;
  size_t workers = std::min(pending.size(), size_t(std::max(1, jobs)));
  std::fflush(stdout);
  for (size_t w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::string out;
      for (size_t j = w; j < pending.size(); j += workers) {
        std::string problem = DriveTest(scenes[pending[j].first], pending[j].second, path(pending[j].first));
        std::replace(problem.begin(), problem.end(), '\n', ' ');
        out += fmt::format("{}\t{}\n", j, problem);
      }
      for (size_t done = 0; done < out.size();) {
        ssize_t n = write(fds[1], out.data() + done, out.size() - done);
        if (n <= 0) _exit(1);
        done += size_t(n);
      }
      _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      break;
    }
    children.emplace_back(pid, fds[0]);
  }
  std::vector<bool> answered(pending.size(), false);
  for (auto [pid, fd] : children) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(fd);
    waitpid(pid, nullptr, 0);
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at), tab = text.find('\t', at);
      if (end == std::string::npos || tab > end) break;
      size_t j = std::stoul(text.substr(at, tab - at));
      if (j < pending.size()) problems[j] = text.substr(tab + 1, end - tab - 1), answered[j] = true;
      at = end + 1;
    }
  }
  for (size_t j = 0; j < pending.size(); ++j)
    if (!answered[j]) problems[j] = "the drive test did not report (its process failed)";
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 2024;
  std::string outDir = std::string(CURBSIDE_ASSET_DIR) + "/levels";
  bool driveTest = true;
  int jobs = 13;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) {
      const char* text = argv[++i];
      char* end = nullptr;
      unsigned long value = std::strtoul(text, &end, 10);
      if (*text == '\0' || *end != '\0' || *text == '-' || value > 0xffffffffUL) {
        fmt::print(stderr, "make_levels: --seed takes a whole number from 0 to 4294967295, not '{}'\n", text);
        return 2;
      }
      seed = uint32_t(value);
    } else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
    else if (a == "--no-drive-test") driveTest = false;
    else if (a == "--jobs" && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
      if (jobs < 1) {
        fmt::print(stderr, "make_levels: --jobs takes a whole number from 1 on\n");
        return 2;
      }
    }
    else {
      fmt::print(stderr, "usage: make_levels [--seed N] [--out DIR] [--jobs N] [--no-drive-test]\n");
      return 2;
    }
  }
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  engine::log::SetLevel(engine::LogLevel::Error);  // the drive test plays hundreds of levels
  std::vector<ModeSpec> scenes = Scenes();
  std::vector<std::vector<int>> attempts(scenes.size(), std::vector<int>(20, 0));
  // Levels already driven cleanly, by the attempt they were drawn from (-1: not yet).
  std::vector<std::vector<int>> driven(scenes.size(), std::vector<int>(20, -1));
  auto path = [&](size_t s) { return fmt::format("{}/scene_{:02}.json", outDir, scenes[s].scene); };
  bool ok = true;
  for (int round = 0; round < kDriveRounds; ++round) {
    std::vector<SceneOutcome> outcomes(scenes.size());
    std::vector<std::thread> pool;
    // At most `jobs` scenes are planned at once (the machine may be shared).
    for (size_t first = 0; first < scenes.size(); first += size_t(jobs)) {
      for (size_t s = first; s < std::min(scenes.size(), first + size_t(jobs)); ++s)
        pool.emplace_back([&, s] { outcomes[s] = GenerateScene(scenes[s], seed, path(s), attempts[s]); });
      for (std::thread& t : pool) t.join();
      pool.clear();
    }
    ok = true;
    for (size_t s = 0; s < scenes.size(); ++s) {
      for (const std::string& line : outcomes[s].log) fmt::print("{}\n", line);
      ok = ok && outcomes[s].ok;
      if (outcomes[s].text.empty()) continue;
      std::ofstream f(path(s), std::ios::binary);
      f << outcomes[s].text;
    }
    if (!ok || !driveTest) break;
    // The planner's proof is for a car on paper; the autopilot drives the real one. A level it cannot
    // park in cleanly is drawn again from its next attempt (the planner proves it again first).
    std::vector<std::pair<size_t, int>> pending;
    for (size_t s = 0; s < scenes.size(); ++s)
      for (int i = 0; i < 20; ++i)
        if (driven[s][size_t(i)] != attempts[s][size_t(i)]) pending.emplace_back(s, i);
    std::vector<std::string> problems = DriveTestAll(scenes, pending, path, jobs);
    bool again = false;
    for (size_t j = 0; j < pending.size(); ++j) {
      auto [s, i] = pending[j];
      if (problems[j].empty()) {
        driven[s][size_t(i)] = attempts[s][size_t(i)];
        continue;
      }
      fmt::print("scene {} level {} attempt {}: drive test: {}\n", scenes[s].scene, i + 1, attempts[s][size_t(i)], problems[j]);
      ++attempts[s][size_t(i)];
      again = true;
    }
    if (!again) break;
    if (round + 1 == kDriveRounds) ok = false;
  }
  fmt::print("{}\n", ok ? "all levels drivable" : "some levels could not be made drivable");
  return ok ? 0 : 1;
}
