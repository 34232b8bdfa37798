// JSON form of the animation descriptions, for level files:
//
//   { "name": "lift_up", "duration": 4, "wrap": "once",
//     "tracks": [ { "path": "platform", "property": "localPosition",
//                   "keys": [ [0, 0, 0, 0], [3, 0, 4.5, 0] ] } ],
//     "events": [ { "time": 0.1, "name": "lifter_stop" }, { "end": true, "name": "lifter_move" } ] }
//
// A key is written [time, values...] or { "time": t, "value": [values...] } (a single number for
// one-value properties). Absent fields take the description's defaults. Reading throws
// nlohmann::json exceptions on wrong types; a loader catches them at its boundary.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/animation.h"

namespace engine {

inline void from_json(const nlohmann::json& j, AnimationKeyDesc& k) {
  k = {};
  if (j.is_array()) {
    k.time = j.at(0).get<float>();
    for (size_t i = 1; i < j.size(); ++i) k.value.push_back(j.at(i).get<float>());
    return;
  }
  k.time = j.at("time").get<float>();
  const auto& v = j.at("value");
  if (v.is_array()) {
    k.value = v.get<std::vector<float>>();
  } else {
    k.value = {v.get<float>()};
  }
}

inline void to_json(nlohmann::json& j, const AnimationKeyDesc& k) {
  j = nlohmann::json::array({k.time});
  for (float v : k.value) j.push_back(v);
}

inline void from_json(const nlohmann::json& j, AnimationTrackDesc& t) {
  t = {};
  t.path = j.value("path", std::string());
  t.property = j.at("property").get<std::string>();
  t.interpolation = j.value("interpolation", std::string("linear"));
  t.keys = j.at("keys").get<std::vector<AnimationKeyDesc>>();
}

inline void to_json(nlohmann::json& j, const AnimationTrackDesc& t) {
  j = {{"path", t.path}, {"property", t.property}, {"interpolation", t.interpolation}, {"keys", t.keys}};
}

inline void from_json(const nlohmann::json& j, AnimationEventDesc& e) {
  e = {};
  e.end = j.value("end", false);
  e.time = e.end ? 0.0f : j.at("time").get<float>();
  e.name = j.at("name").get<std::string>();
}

inline void to_json(nlohmann::json& j, const AnimationEventDesc& e) {
  j = e.end ? nlohmann::json{{"end", true}, {"name", e.name}} : nlohmann::json{{"time", e.time}, {"name", e.name}};
}

inline void from_json(const nlohmann::json& j, AnimationClipDesc& c) {
  c = {};
  c.name = j.at("name").get<std::string>();
  c.duration = j.at("duration").get<float>();
  c.wrap = j.value("wrap", std::string("once"));
  if (j.contains("tracks")) c.tracks = j.at("tracks").get<std::vector<AnimationTrackDesc>>();
  if (j.contains("events")) c.events = j.at("events").get<std::vector<AnimationEventDesc>>();
}

inline void to_json(nlohmann::json& j, const AnimationClipDesc& c) {
  j = {{"name", c.name}, {"duration", c.duration}, {"wrap", c.wrap}, {"tracks", c.tracks}, {"events", c.events}};
}

}  // namespace engine
