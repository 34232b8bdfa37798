/*
 * Ends the level as lost when this car touches the finish: the contact hides the HUD, freezes both
 * cars and, after kLossDelay, calls the game manager's LevelFailAi. Triggers along the way switch
 * on obstacle animations, objects and sounds.
 */
#include "level/AiCollision.h"

#include "level/GameManager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "settings/SoundsManager.h"

using engine::GameObject;

void AiCollision::OnCollisionEnter(const engine::Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || !(other->CompareTag("Finish") || other->CompareTag("Finish2")) || arrived_) return;
  // Set at once, so further contacts during the delay do not queue a second loss.
  arrived_ = true;
  Invoke("MissionFail", kLossDelay, [this] { MissionFail(); });
  GameManager* gm = GameManager::gm.get();
  if (gm && gm->HudPanel) gm->HudPanel->SetActive(false);
  if (GameObject* player = gm ? gm->Player.get() : nullptr)
    if (auto* body = player->GetComponent<engine::Rigidbody>()) {
      // Changed before the body turns kinematic, since speculative is the continuous mode that
      // kinematic bodies support.
      body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
      body->SetIsKinematic(true);
    }
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
}

void AiCollision::OnTriggerEnter(engine::Collider& other) {
  GameObject& trigger = *other.gameObject();
  engine::Transform* parent = trigger.transform().parent();
  if (trigger.CompareTag("hurdl"))
    if (auto* obstacle = trigger.GetComponentInParent<engine::Animation>()) obstacle->SetEnabled(true);
  // The object switched on is the first child of the trigger's parent, so child order in the scene
  // matters.
  if (trigger.CompareTag("forbarrier") && parent && parent->childCount() > 0)
    parent->GetChild(0)->gameObject()->SetActive(true);
  if (trigger.CompareTag("anim"))
    if (auto* sound = trigger.GetComponentInParent<engine::AudioSource>()) sound->SetEnabled(true);
}

void AiCollision::MissionFail() {
  if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->StopByName("cheering");
  if (GameManager* gm = GameManager::gm.get()) gm->LevelFailAi();
}
