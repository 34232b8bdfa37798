// Rates the level as it is played (see park_rating): counts the crashes, judges the park at the
// touch from the bay's lines and the car's body, lights the stars of the congratulation and the
// complete panel with what each one says, and keeps the best rating of each level in the save store
// (the level buttons of the menu show it). Coins are none of its business.
#pragma once

#include <string>
#include <vector>

#include "level/LevelEvents.h"
#include "level/ParkRating.h"
#include "platform/engine.h"

class LevelRating : public engine::ComponentOf<LevelRating> {
 public:
  // The stars of the level finished last in this run go to AcrossLevels::memory.lastStars (0 until
  // one is finished; the command line's).

  // -- Set by the scene: rows of three stars (finishing, no crash, clean park); each star's child 0
  // is its label. And the congratulation's subtitle.
  std::vector<engine::ObjectHandle> starRows;
  engine::ObjectHandle subtitle;
  engine::Color earnedColor{1.00f, 0.80f, 0.22f, 1};
  engine::Color missedColor{0.32f, 0.35f, 0.44f, 0.85f};
  static constexpr float kChimeSeconds = 0.3f;  // between the star chimes

  const park_rating::Rating& rating() const { return rating_; }
  const park_rating::Verdict& verdict() const { return verdict_; }
  int crashes() const { return crashes_; }
  bool judged() const { return judged_; }

  // The congratulation's line under "PARKED!": "Nicely parked" for three stars only, else what the
  // missing stars were for ("Parked: 1 scratch").
  static std::string SubtitleText(const park_rating::Rating& rating, int crashes, const park_rating::Verdict& verdict);
  // The bay of a parking spot, from its root's guides and touch box (see the level files' spot layout).
  static park_rating::Bay BayOf(const engine::GameObject& spot);
  // How `car` (its body collider) stands in the bay of `spot`, with the velocity it came in at.
  static park_rating::Touch TouchOf(const engine::GameObject& car, const engine::GameObject& spot, engine::Vec3 velocity);

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  void OnLevelEvent(const LevelEvent& event);
  void JudgePark();
  void ShowRating();
  void StoreBest();
  void ChimeStars();

  int token_ = 0;
  int crashes_ = 0;
  engine::Vec3 velocity_{0, 0, 0};  // the car's at the last step before it stopped
  bool judged_ = false;
  park_rating::Verdict verdict_;
  park_rating::Rating rating_;
};
