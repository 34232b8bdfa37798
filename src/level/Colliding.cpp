#include "level/Colliding.h"

#include <algorithm>

#include "camera/AutoCam.h"
#include "camera/CameraShake.h"
#include "level/AiManager.h"
#include "level/GameManager.h"
#include "level/LevelEvents.h"
#include "level/PenaltyAtHit.h"
#include "level/fail_cause.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "settings/SoundsManager.h"
#include "state/LevelRules.h"
#include "state/RunState.h"
#include "state/Wallet.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

engine::Handle<Colliding> Colliding::instance;
namespace {
const RunStateReset kCollidingReset(Colliding::instance);
}  // namespace

namespace {

// Child `i` of `t`, or null when it has fewer children.
Transform* ChildOrNull(Transform* t, int i) { return t && i < t->childCount() ? t->GetChild(i) : nullptr; }

void Hide(Transform* t) {
  if (t) t->gameObject()->SetActive(false);
}

engine::Rigidbody* BodyOf(const engine::ObjectHandle& h) {
  GameObject* o = h.get();
  return o ? o->GetComponent<engine::Rigidbody>() : nullptr;
}

// The spot's status sprite stops pulsing and turns green. The sprite gets a material of its own, so
// spots that share one keep theirs.
void ShowParkedLight(GameObject& sprite) {
  auto* pulse = sprite.GetComponent<engine::Animation>();
  if (!pulse) return;
  pulse->SetEnabled(false);
  auto* look = sprite.GetComponent<engine::MeshRenderer>();
  if (!look || !look->sharedMaterial()) return;
  auto green = std::make_shared<engine::Material>(*look->sharedMaterial());
  green->color = {0, 1, 0, 1};
  look->SetSharedMaterial(std::move(green));
}

}  // namespace

void Colliding::Awake() { instance = this; }

bool Colliding::SeenThisStep(const engine::Collider* other) {
  double now = engine::Time::time();
  if (now != seenStep_) {
    seenStep_ = now;
    seen_.clear();
  }
  engine::Handle<engine::Collider> h(const_cast<engine::Collider*>(other));
  if (std::find(seen_.begin(), seen_.end(), h) != seen_.end()) return true;
  seen_.push_back(h);
  return false;
}

void Colliding::OnCollisionEnter(const engine::Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || SeenThisStep(collision.collider)) return;
  if (other->CompareTag("Finish") || other->CompareTag("Finish2")) Park(*other);
  if (other->CompareTag("crash") || other->CompareTag("cars")) Crash(*other, collision.point);
  if (other->CompareTag("lift")) RideLift(*other, false);
  if (other->CompareTag("new_lifter")) RideLift(*other, true);
}

void Colliding::Park(GameObject& spot) {
  // A car of several colliders, or two spots side by side, can touch a spot more than once; the
  // level is won once.
  if (parked_) return;
  parked_ = true;
  SoundsManager* sounds = SoundsManager::instance.get();
  if (sounds) {
    sounds->PlayByName("spot fill");  // the bay's marker turns green
    sounds->PlayByName("cheering");
  }

  Transform* root = spot.transform().parent();
  GameObject* popperA = nullptr;
  GameObject* popperB = nullptr;
  if (GameObject* confetti = PartyPoppers.get()) {
    popperA = engine::Instantiate(confetti, &spot.transform());
    popperB = engine::Instantiate(confetti, &spot.transform());
  }
  if (flip == 1) {
    if (Transform* turned = ChildOrNull(root, 0)) turned->SetLocalEulerAngles({90, 0, 0});
    if (popperA) popperA->transform().SetLocalPosition({-0.656f, 0.78f, -1.97f});
    if (popperB) popperB->transform().SetLocalPosition({0.388f, 0.78f, -1.95f});
  } else if (flip == 0) {
    for (GameObject* p : {popperA, popperB})
      if (p) p->transform().SetLocalEulerAngles({270, 0, 0});
    if (popperA) popperA->transform().SetLocalPosition({-0.656f, 0.78f, 1.97f});
    if (popperB) popperB->transform().SetLocalPosition({0.388f, 0.78f, 2.02f});
  }
  if (root && root->childCount() == 5) ShowParkedLight(*root->GetChild(4)->gameObject());
  Transform* guides = ChildOrNull(root, 1);
  Hide(ChildOrNull(ChildOrNull(guides, 0), 1));
  Hide(ChildOrNull(ChildOrNull(guides, 1), 1));

  Invoke("CallCongrats", 2.5f, [this] { CallCongrats(); });
  // The celebration's camera: once the car has come to rest the chase camera circles it. Its
  // congratulation lands with the spot's own, 2.5 s after parking, and counts once.
  Invoke("RotateEffect", kCirclingDelay, [this] { RotateEffect(); });
  GameManager* gm = GameManager::gm.get();
  if (gm && gm->HudPanel) gm->HudPanel->SetActive(false);
  // The time-attack clock stops as the car parks: counting on through the celebration could time
  // out a level that is already won.
  if (gm) gm->timeCheck = true;
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    body->SetIsKinematic(true);
  }
  if (engine::SceneManager::GetActiveScene().buildIndex == LevelRules::kOpponentScene)
    if (AiManager* ai = AiManager::Instance.get())
      if (auto* body = BodyOf(ai->AiPlayer)) body->SetIsKinematic(true);
  LevelEvents::Announce({LevelEvent::Kind::Parked, 0, Wallet::Coins()});
}

void Colliding::Crash(GameObject& hit, Vec3 point) {
  // Once the spot is touched the level is won: what hits the parked car during the celebration is
  // charged nothing, and no revive offer sets the car rolling again.
  if (parked_) return;
  if (auto* look = hit.GetComponent<engine::MeshRenderer>(); look && HitProps) look->SetSharedMaterial(HitProps);
  // Where it hit: sparks there, a jolt of the camera, and the penalty shown over the place.
  if (GameObject* sparks = Sparks.get()) engine::Instantiate(sparks, point, engine::Quat(1, 0, 0, 0));
  if (CameraShake* shake = CameraShake::ins.get()) shake->Kick();
  if (GameManager* gm = GameManager::gm.get()) {
    gm->crashedInto = fail_cause::HitName(hit.tag(), hit.name());
    if (GameObject* popup = gm->collisiondeductiontext.get())
      if (auto* place = popup->GetComponent<PenaltyAtHit>()) place->At(point);
    gm->CheckCrashCount();
  }
  engine::device().Vibrate();
  if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->PlayHitSound();
}

void Colliding::RideLift(GameObject& platform, bool newLifter) {
  if (auto* lift = platform.GetComponentInParent<engine::Animation>()) {
    lift->updateMode = engine::AnimationUpdateMode::AnimatePhysics;
    lift->SetEnabled(true);
  }
  if (auto* box = platform.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  Transform* carrier = platform.transform().parent();
  if (newLifter) carrier = ChildOrNull(carrier, 2);
  if (carrier) transform().SetParent(carrier, true);
}

void Colliding::OnTriggerEnter(engine::Collider& other) {
  GameObject& trigger = *other.gameObject();
  Transform* parent = trigger.transform().parent();
  if (SeenThisStep(&other)) return;
  if (trigger.CompareTag("ParkingPointFlip") && parent) {
    flip = 1;
    Vec3 s = parent->localScale();
    parent->SetLocalScale({-s.x, s.y, -s.z});
  }
  if (trigger.CompareTag("ParkinParentHide") && parent) parent->gameObject()->SetActive(false);
  if (trigger.CompareTag("hurdl"))
    if (auto* obstacle = trigger.GetComponentInParent<engine::Animation>()) obstacle->SetEnabled(true);
  if (trigger.CompareTag("checkpoint")) lastpos = &trigger.transform();
  if (trigger.CompareTag("forbarrier")) {
    if (Transform* barrier = ChildOrNull(parent, 0)) barrier->gameObject()->SetActive(true);
  }
  if (trigger.CompareTag("anim"))
    if (auto* sound = trigger.GetComponentInParent<engine::AudioSource>()) sound->SetEnabled(true);
}

void Colliding::RotateEffect() {
  if (AutoCam* cam = AutoCam::ins.get()) cam->Parked = true;
  Invoke("CallCongrats", 2.0f, [this] { CallCongrats(); });
}

void Colliding::CallCongrats() {
  // The spot's contact and the circling camera both ask for it; the level is congratulated once.
  if (congratulated_) return;
  congratulated_ = true;
  if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->StopByName("cheering");
  if (GameManager* gm = GameManager::gm.get()) gm->congrats();
}
