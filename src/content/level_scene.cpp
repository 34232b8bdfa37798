#include "content/level_scene.h"

#include <initializer_list>
#include <string_view>

#include "content/level_file.h"
#include "level/DeductionScript.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "platform/animation.h"

using engine::GameObject;
using engine::ObjectHandle;

namespace content {

namespace {

// Owns the level templates built for this scene: they end with the scene, so a reloaded scene
// does not pile up copies of its file's layouts.
class LevelTemplateOwner : public engine::ComponentOf<LevelTemplateOwner> {
 public:
  std::vector<ObjectHandle> templates;
  void OnDestroy() override {
    for (ObjectHandle& t : templates)
      if (GameObject* o = t.get()) engine::Destroy(o);
  }
};

GameObject* Make(std::string name, GameObject* parent, bool active = true) {
  GameObject* o = GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
  if (!active) o->SetActive(false);
  return o;
}

// Children by name, in order: the child indices the panels are addressed by.
void MakeChildren(GameObject* parent, std::initializer_list<const char*> names) {
  for (const char* n : names) Make(n, parent);
}

// A row holding one text label at child 0.
GameObject* MakeRow(std::string name, GameObject* parent) {
  GameObject* row = Make(std::move(name), parent);
  Make("Label", row);
  return row;
}

// Result content: 0 title, 1 stars, 2 the reward row (0/2/0), 3 the total row (0/3/0).
GameObject* MakeResultContent(std::string name, GameObject* panel) {
  GameObject* content = Make(std::move(name), panel);
  Make("Title", content);
  Make("Stars", content);
  MakeRow("RewardRow", content);
  MakeRow("TotalRow", content);
  return content;
}

GameObject* MakeCompletePanel(GameObject* canvas) {
  GameObject* panel = Make("CompletePanel", canvas, false);
  MakeResultContent("Content", panel);
  MakeResultContent("DoubleCashContent", panel);
  GameObject* buttons = Make("Buttons", panel);
  MakeChildren(buttons, {"NextBtn", "DoubleCashBtn", "MenuBtn"});
  MakeRow("CoinsBar", panel);
  return panel;
}

GameObject* MakeFailPanel(GameObject* canvas) {
  GameObject* panel = Make("FailPanel", canvas, false);
  MakeResultContent("Content", panel);  // 0/2/0 the bet, 0/3/0 coins after the bet, in the opponent scene
  GameObject* opponent = Make("AiButtons", panel);
  MakeChildren(opponent, {"AiRetryBtn"});
  GameObject* buttons = Make("Buttons", panel);
  MakeChildren(buttons, {"RestartBtn", "SkipBtn", "MenuBtn"});
  return panel;
}

GameObject* MakePausePanel(GameObject* canvas) {
  GameObject* panel = Make("PausePanel", canvas, false);
  Make("Frame", panel);
  Make("AiPauseNotification", panel);
  MakeRow("CoinsRow", panel);  // child 2 holds the coin label
  GameObject* buttons = Make("Buttons", panel);
  MakeChildren(buttons, {"ResumeBtn", "RestartBtn", "MenuBtn"});
  return panel;
}

GameObject* MakeHud(GameObject* canvas, HudManager*& hud) {
  GameObject* panel = Make("HudPanel", canvas);
  GameObject* gas = Make("GasBtn", panel);
  Make("Pedal", gas);
  Make("Glow", gas);
  Make("TutorialHint", gas, false);  // child 2: the first-level hint
  Make("BrakeBtn", panel);
  GameObject* gear = Make("GearBox", panel);
  GameObject* drive = Make("offD", gear);
  GameObject* reverse = Make("offR", gear, false);
  GameObject* pause = Make("PauseBtn", panel);
  MakeChildren(panel, {"SteeringWheel", "ArrowBtns", "ControlSwitch", "SpeedButton", "LevelPlate"});
  Make("TimeClock", panel, false);
  hud = panel->AddComponent<HudManager>();
  hud->GasBtn = gas;
  hud->offD = drive;
  hud->offR = reverse;
  hud->PauseBtn = pause;
  return panel;
}

}  // namespace

int CrashLimitFor(int buildIndex) {
  switch (buildIndex) {
    case 3: case 4: case 10: return 5;  // classic and snow: forgiving
    case 5: case 6: return 4;
    case 13: case 14: return 2;  // challenge
    default: return 3;
  }
}

std::string CheckLevelScene(int buildIndex) {
  LevelFileResult r = LoadLevelFile(LevelFileFor(buildIndex), SceneRules::ForScene(buildIndex));
  return r.error ? r.error->Text() : std::string();
}

void BuildLevelScene(int buildIndex) {
  LevelFileResult file = LoadLevelFile(LevelFileFor(buildIndex), SceneRules::ForScene(buildIndex));
  if (!file.file) {
    // The check refuses such a scene before it is left for; this covers a file changed in between.
    engine::log::Error("level scene {}: {}", buildIndex, file.error->Text());
    return;
  }
  GameObject* light = Make(kSceneLight, nullptr);
  light->transform().SetEulerAngles({50, -30, 0});

  SceneObjects sceneObjects{{kSceneLight, light->handle()}};
  GameObject* secondpoint = file.file->secondpoint ? BuildObject(*file.file->secondpoint, nullptr, false, sceneObjects)
                                                   : Make("Secondpoint", nullptr);
  secondpoint->SetActive(false);

  GameObject* canvas = Make("Canvas", nullptr);
  HudManager* hud = nullptr;
  GameObject* hudPanel = MakeHud(canvas, hud);
  GameObject* pause = MakePausePanel(canvas);
  GameObject* settings = Make("SettingsPanel", canvas, false);
  GameObject* revive = Make("RevivePanel", canvas, false);
  MakeChildren(revive, {"WatchAdBtn", "GiveUpBtn"});
  GameObject* congrats = Make("CongratsPanel", canvas, false);
  GameObject* complete = MakeCompletePanel(canvas);
  GameObject* fail = MakeFailPanel(canvas);
  GameObject* popup = Make("CrashPenaltyPopup", canvas, false);
  Make("PenaltyText", popup);
  popup->AddComponent<DeductionScript>();
  {
    // Rises and fades over a second; its end event hides the popup for the next crash.
    auto clip = std::make_shared<engine::AnimationClip>("PenaltyPopup", 1.0f);
    clip->AddPositionTrack("PenaltyText", {{0.0f, {0, 0, 0}}, {1.0f, {0, 60, 0}}});
    clip->AddEndEvent("deductionanimobjectoff", [](GameObject& o) {
      if (auto* d = o.GetComponent<DeductionScript>()) d->deductionanimobjectoff();
    });
    popup->AddComponent<engine::Animation>()->AddClip(std::move(clip));
  }
  GameObject* timerNotice = Make("TimerNotification", canvas, false);
  GameObject* noParking = Make("NoParkingWarning", canvas, false);
  GameObject* timer = Make("Timer", hudPanel);

  GameObject* controller = Make("GameManager", nullptr);
  auto* owner = controller->AddComponent<LevelTemplateOwner>();
  owner->templates = BuildLevelTemplates(*file.file, sceneObjects);
  auto* gm = controller->AddComponent<GameManager>();
  gm->HudPanel = hudPanel;
  gm->PausePanel = pause;
  gm->FailPanel = fail;
  gm->CompletePanel = complete;
  gm->SettingsPanel = settings;
  gm->RevivePanel = revive;
  gm->CongratsPanel = congrats;
  gm->collisiondeductiontext = popup;
  gm->Secondpoint = secondpoint;
  gm->TimerNotification = timerNotice;
  gm->noParkingArea = noParking;
  gm->Timer = timer;
  gm->levelsTemplate = owner->templates;
  gm->crasheAllowed = CrashLimitFor(buildIndex);
}

}  // namespace content
