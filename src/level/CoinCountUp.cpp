/*
 * Count swaps the labels and starts the run, provided both carry a Text. Update then moves the
 * number towards Target, read afresh each frame, until Finish swaps the labels back.
 */
#include "level/CoinCountUp.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/object_helpers.h"
#include "settings/SoundsManager.h"

namespace {

engine::Text* TextOf(const engine::ObjectHandle& h) {
  engine::GameObject* o = h.get();
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

int CoinCountUp::Target() const {
  const engine::Text* t = TextOf(amount);
  int value = from_;
  // Text that does not start with a number leaves value at from_, so the count ends on its next
  // Update.
  if (t) std::from_chars(t->text.data(), t->text.data() + t->text.size(), value);
  return value;
}

void CoinCountUp::Count(int from) {
  if (!TextOf(amount) || !TextOf(counting)) return;
  from_ = shown_ = from;
  elapsed_ = 0;
  // Starting full lets the first change of number tick without waiting.
  sinceTick_ = tickSeconds;
  running_ = true;
  engine::Show(amount, false);
  engine::Show(counting, true);
  TextOf(counting)->text = std::to_string(shown_);
}

void CoinCountUp::Finish() {
  running_ = false;
  engine::Show(counting, false);
  engine::Show(amount, true);
  if (SoundsManager* s = SoundsManager::instance.get()) s->PlayByName("coins");
}

void CoinCountUp::Update() {
  if (!running_) return;
  engine::Text* label = TextOf(counting);
  if (!label) return;
  // The panel stands over a still game: the count runs on the real clock.
  float dt = engine::Time::unscaledDeltaTime();
  elapsed_ += dt;
  sinceTick_ += dt;
  int target = Target();
  // With seconds at 1, a count from 100 to 300 shows 200 after 0.5 s; a total raised to 500 then
  // makes it 300.
  float k = std::min(1.0f, elapsed_ / std::max(seconds, 1e-3f));
  // From where it stands, never down: a later, larger total counts on from there.
  int next = std::max(shown_, from_ + int(float(target - from_) * k));
  if (next >= target) {
    shown_ = target;
    Finish();
    return;
  }
  if (next != shown_ && sinceTick_ >= tickSeconds) {
    sinceTick_ = 0;
    if (SoundsManager* s = SoundsManager::instance.get()) s->PlayByName("coin");
  }
  shown_ = next;
  label->text = std::to_string(shown_);
}
