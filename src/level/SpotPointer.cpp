/*
 * Each frame the spot is projected through the main camera, Place decides whether and where an
 * arrow is needed, and the result goes to child 0. The placement is reset first, so without a
 * camera or a spot the arrow hides.
 */
#include "level/SpotPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "platform/screen.h"
#include "platform/ui.h"

using engine::Vec2;

SpotPointer::Placement SpotPointer::Place(engine::Vec3 screenPoint, Vec2 screen, float margin) {
  Placement out;
  Vec2 p{screenPoint.x, screenPoint.y};
  bool ahead = screenPoint.z > 0;
  if (ahead && p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y) return out;
  Vec2 centre = screen * 0.5f;
  // Behind the camera the projection comes out mirrored through the middle.
  Vec2 d = ahead ? p - centre : centre - p;
  // A point on the view axis behind the camera gives no direction, so straight down is taken.
  if (glm::dot(d, d) < 1e-6f) d = {0, 1};
  // At least 1 pixel, so an oversized margin cannot flip the arrow to the opposite side.
  Vec2 half = glm::max(centre - Vec2(margin), Vec2(1));
  // The smaller factor meets its edge first: on 1000 by 600 with margin 90, half is (410, 210), so
  // d = (820, 210) scales by 0.5 and lands at (910, 405).
  float scale = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f, std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
  out.shown = true;
  out.pixel = centre + d * scale;
  // Pixel y grows downward, hence the minus.
  out.degrees = glm::degrees(std::atan2(-d.y, d.x));
  return out;
}

void SpotPointer::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  const engine::Transform* target = spot.get();
  engine::Transform& self = transform();
  placement_ = {};
  if (camera && target) {
    Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    placement_ = Place(camera->WorldToScreenPoint(target->position(), screen), screen, marginPixels);
  }
  if (self.childCount() == 0) return;
  engine::Transform& arrow = *self.GetChild(0);
  if (arrow.gameObject()->activeSelf() != placement_.shown) arrow.gameObject()->SetActive(placement_.shown);
  // Where the arrow stands and how it turns matter only to drawn frames (it takes no taps).
  if (!placement_.shown || !engine::Drawing::enabled()) return;
  auto* holder = self.gameObject()->GetComponent<engine::RectTransform>();
  auto* rect = arrow.gameObject()->GetComponent<engine::RectTransform>();
  if (!holder || !rect) return;
  rect->anchoredPosition = holder->ScreenToLocalPoint(placement_.pixel);
  arrow.SetLocalEulerAngles({0, 0, placement_.degrees});
}
