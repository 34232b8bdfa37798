#include "content/ad_hooks.h"
#include "content/level_scene.h"

#include <initializer_list>
#include <string_view>

#include "camera/ParkingViews.h"
#include "content/CarHeadlights.h"
#include "content/LevelScenery.h"
#include "content/chase_camera.h"
#include "content/level_hud.h"
#include "content/level_look.h"
#include "content/level_panels.h"
#include "content/level_setting.h"
#include "content/level_templates.h"
#include "content/opponent_scene.h"
#include "content/scene_references.h"
#include "content/settings_panel.h"
#include "content/sound_setup.h"
#include "content/ui_style.h"
#include "level/AiManager.h"
#include "level/BestTime.h"
#include "level/GameManager.h"
#include "level/HidesDrivingControls.h"
#include "level/HudManager.h"
#include "level/LevelRating.h"
#include "level/ParkingAids.h"
#include "level/TyreTracks.h"
#include "menu/MainMenuManager.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui_build.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/StopsGameClock.h"

using engine::GameObject;
using engine::ObjectHandle;
using engine::Transform;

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

// What the look adds round the car: headlights at night; on snow, falling flakes round the camera and
// tracks behind the wheels.
void AddLookEffects(const LevelLook& look) {
  if (look.night()) Make("Headlights", nullptr)->AddComponent<CarHeadlights>()->Build();
  if (look.setting != Setting::Winter) return;
  Make("TyreTracks", nullptr)->AddComponent<TyreTracks>();
  if (GameObject* camera = GameObject::FindWithTag("MainCamera")) {
    GameObject* snow = Make("Snowfall", camera);
    snow->transform().SetLocalPosition({0, 4, 8});
    auto* p = snow->AddComponent<engine::ParticleSystem>();
    engine::ParticleSystem::ConfigureRain(*p, {26, 12, 26});
    p->rateOverTime = 420;
    p->maxParticles = 2200;
    p->startLifetimeMin = 3.5f, p->startLifetimeMax = 4.5f;
    p->startSpeedMin = 1.2f, p->startSpeedMax = 2.0f;
    p->startDirection = {0.15f, -1, 0.05f};
    p->directionSpread = 0.25f;
    p->startSizeMin = 0.035f, p->startSizeMax = 0.06f;
    p->startColors = {engine::Color{1, 1, 1, 0.9f}};
    p->gravity = {0, -0.2f, 0};
    p->look = engine::ParticleSystem::Look::Soft;
  }
}

// The Quick mode's clock under the level plate: the time so far and the level's best. On the canvas,
// not the HUD, so it stays up as the car parks and shows the time it parked in.
void BuildBestTimeChip(Transform& canvas) {
  namespace ui = engine::ui;
  namespace st = content::style;
  // Under the level plate, and moved with it.
  engine::Transform* plate = canvas.Find("HudPanel/LevelBadge");
  engine::UiImage* chip = ui::CreateImage("BestTime", plate ? *plate : canvas,
                                          plate ? ui::Place::At({0.5f, 0}, {0, -14}, {440, 80}, {0.5f, 1})
                                                : ui::Place::At({0.5f, 1}, {0, -150}, {440, 80}),
                                          st::kHudButton, 40);
  chip->raycastTarget = false;
  engine::Text* running = ui::CreateText("Running", chip->transform(), ui::Place::Anchors({0.04f, 0}, {0.44f, 1}), "0.0s", 48, st::kText,
                                         engine::TextAnchor::MiddleCenter, true);
  engine::Text* best = ui::CreateText("Best", chip->transform(), ui::Place::Anchors({0.46f, 0}, {0.96f, 1}), "BEST --", 40, st::kGold,
                                      engine::TextAnchor::MiddleCenter, true);
  engine::Text* record = ui::CreateText("NewBest", chip->transform(), ui::Place::At({0.5f, 0}, {0, -40}, {440, 60}), "NEW BEST!", 44, st::kGold,
                                        engine::TextAnchor::MiddleCenter, true);
  for (engine::Text* t : {running, best, record}) t->raycastTarget = false;
  auto* clock = chip->gameObject()->AddComponent<BestTime>();
  clock->runningLabel = running->gameObject();
  clock->bestLabel = best->gameObject();
  clock->newBest = record->gameObject();
}

bool IsQuickScene(int buildIndex) {
  const ModeEntry* quick = LevelRules::FindMode(ModeNames::QuickMode);
  return quick && (buildIndex == quick->firstScene || buildIndex == quick->secondScene);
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

std::string CheckLevelScene(int buildIndex) { return CheckLevelScene(buildIndex, MainMenuManager::currentLevel); }

std::string CheckLevelScene(int buildIndex, int level) {
  LevelFileResult r =
      LoadPlayedLevel(LevelFileFor(buildIndex), SceneRules::ForScene(buildIndex), LevelRules::TemplateIndex(level));
  return r.error ? r.error->Text() : std::string();
}

void BuildLevelScene(int buildIndex) {
  int index = LevelRules::TemplateIndex(MainMenuManager::currentLevel);
  LevelFileResult file = LoadPlayedLevel(LevelFileFor(buildIndex), SceneRules::ForScene(buildIndex), index);
  if (!file.file) {
    // The check refuses such a scene before it is left for; this covers a file changed in between.
    engine::log::Error("level scene {}: {}", buildIndex, file.error->Text());
    return;
  }
  // The scene dresses everything in the look of the level it plays.
  const ObjectDesc* played = index >= 0 && index < int(file.file->levels.size()) ? &file.file->levels[size_t(index)] : nullptr;
  SetCurrentLevelLook(LookOf(played && played->look ? &*played->look : nullptr, engine::PlayerPrefs::GetString(PrefKeys::Mode)));
  GameObject* light = Make(kSceneLight, nullptr);
  light->transform().SetEulerAngles({50, -30, 0});
  light->AddComponent<engine::Light>();
  ParkingViews* views = BuildChaseCameraRig()->GetComponentInChildren<ParkingViews>(true);
  AddLookEffects(CurrentLevelLook());

  SceneObjects sceneObjects{{kSceneLight, light->handle()}};
  GameObject* secondpoint = file.file->secondpoint ? BuildObject(*file.file->secondpoint, nullptr, false, sceneObjects)
                                                   : Make("Secondpoint", nullptr);
  secondpoint->SetActive(false);

  // The interface: the HUD, then the notices, then the modal panels, the settings panel on top.
  engine::Canvas* canvas = engine::ui::CreateCanvas("Canvas");
  Transform& ui = canvas->transform();
  LevelHud hud = BuildLevelHud(ui, buildIndex);
  // Parts of the HUD built after the panels (they need the panels' handles) are moved here, under them.
  int hudLayers = ui.childCount();
  auto drawUnderPanels = [&](int firstBuilt) {
    for (int i = firstBuilt; i < ui.childCount(); ++i) ui.GetChild(i)->SetSiblingIndex(hudLayers++);
  };
  LevelPanels panels;
  BuildLevelNotices(ui, panels);
  const ComponentDesc* limit = played ? played->FindComponent("MyTime") : nullptr;
  BuildLevelModals(ui, buildIndex, panels, limit ? limit->params.value("levelTime", 0.0f) : 0.0f);
  for (GameObject* result : {panels.congrats, panels.revive, panels.fail, panels.complete})
    result->AddComponent<HidesDrivingControls>()->hud = hud.panel;
  SettingsPanel settings = BuildSettingsPanel(ui);
  // The game stands still under a level's settings, and under the opponent mode's pause: an ad
  // that closes meanwhile leaves it still.
  settings.panel->AddComponent<StopsGameClock>();
  if (buildIndex == LevelRules::kOpponentScene) panels.pause->AddComponent<StopsGameClock>();
  int laterHud = ui.childCount();
  if (IsQuickScene(buildIndex)) BuildBestTimeChip(ui);
  BuildSoundsManager(MusicOf(SettingOfMode(engine::PlayerPrefs::GetString(PrefKeys::Mode))));
  if (buildIndex == LevelRules::kOpponentScene) {
    BuildOpponentSetUp(ui, panels.noCoin);
  }
  drawUnderPanels(laterHud);

  GameObject* controller = Make("GameManager", nullptr);
  auto* owner = controller->AddComponent<LevelTemplateOwner>();
  // Only the played level's layout is built: no other is played in this scene (the next level, a
  // restart and the menu all load a scene anew). The other slots stay empty.
  owner->templates.resize(file.file->levels.size());
  if (played) {
    ObjectHandle& layout = owner->templates[size_t(index)];
    layout = BuildObject(*played, nullptr, true, sceneObjects)->handle();
    AddLevelScenery(*layout);
  }
  auto* gm = controller->AddComponent<GameManager>();
  gm->HudPanel = hud.panel;
  gm->PausePanel = panels.pause;
  gm->FailPanel = panels.fail;
  gm->CompletePanel = panels.complete;
  gm->SettingsPanel = settings.panel;
  gm->RevivePanel = panels.revive;
  gm->CongratsPanel = panels.congrats;
  gm->collisiondeductiontext = panels.penaltyPopup;
  gm->FailCrashPicture = panels.failCrashPicture;
  gm->FailClockPicture = panels.failClockPicture;
  gm->Secondpoint = secondpoint;
  gm->TimerNotification = panels.timerNotice;
  gm->noParkingArea = panels.noParking;
  gm->Timer = hud.timer;
  gm->levelsTemplate = owner->templates;
  gm->crasheAllowed = CrashLimitFor(buildIndex);
  gm->tyreFriction = file.file->tyreFriction;
  PlaceLevelAdHooks(*gm);

  // Beside the rules: the parking aids and the rating.
  GameObject* aidsObject = Make("ParkingAids", nullptr);
  auto* aids = aidsObject->AddComponent<ParkingAids>();
  aids->bars = hud.bars;
  aids->pointer = hud.pointer;
  aids->showMeButton = panels.showMe;
  aids->flyoverHint = hud.flyoverHint;
  aids->views = views;
  engine::ui::OnClick(hud.viewButton, views, &ParkingViews::Cycle);
  auto* rating = aidsObject->AddComponent<LevelRating>();
  for (GameObject* row : panels.starRows) rating->starRows.push_back(row);
  rating->subtitle = panels.congratsSubtitle;
  SetLevelSceneLook();
}

}  // namespace content
