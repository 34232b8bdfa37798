#include "menu/TutorialManager.h"

#include "camera/GarageCamera.h"
#include "menu/MenuCalls.h"

namespace {
engine::Button* ButtonOf(const engine::ObjectHandle& object) {
  engine::GameObject* o = object.get();
  return o ? o->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

void TutorialManager::SetGarageCameraOn(bool on) {
  if (engine::GameObject* o = GarrageCamBtn.get())
    if (auto* camera = o->GetComponent<GarageCamera>()) camera->SetEnabled(on);
}

void TutorialManager::OnEnable() {
  SetGarageCameraOn(false);
  if (engine::Button* start = ButtonOf(StartBtn)) {
    start->onClick.AddListener(this, [self = engine::Handle<TutorialManager>(this)] {
      menu::SetShown(self->StartGesture, false);
      self->ShowPointer();
    });
  }
}

void TutorialManager::ShowPointer() {
  SetGarageCameraOn(true);
  menu::SetShown(LevelGesture, true);
  if (engine::Button* classic = ButtonOf(ClassicModeBtn)) {
    classic->onClick.AddListener(this, [self = engine::Handle<TutorialManager>(this)] {
      menu::SetDrawOrderOverride(self->ClassicModeBtn, false);
      menu::SetShown(self->LevelGesture, false);
      menu::SetShown(self->NextGesture, true);
    });
  }
}
