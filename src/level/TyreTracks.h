// On snow: the player's rear wheels leave dark tracks behind them. One mesh of a fixed number of
// track pieces per wheel, the oldest piece reused when the track grows longer, so the cost stays
// the same however far the car drives.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

class TyreTracks : public engine::ComponentOf<TyreTracks> {
 public:
  static constexpr int kPiecesPerWheel = 240;
  static constexpr float kPieceLength = 0.35f;  // metres between marks
  float width = 0.22f;

  void Awake() override;
  void LateUpdate() override;
  int piecesLaid() const { return laid_; }

 private:
  struct Wheel {
    engine::Vec3 last{0, 0, 0};
    bool started = false;
    int next = 0;
  };
  void Lay(Wheel& w, int wheelIndex, engine::Vec3 from, engine::Vec3 to);

  engine::MeshPtr mesh_;
  std::vector<Wheel> wheels_;
  engine::Handle<engine::GameObject> car_;
  int laid_ = 0;
};
