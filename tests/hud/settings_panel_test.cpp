// The settings panel over a level and away from one: stored volumes applied to the sound
// manager, control side and kind handed to the HUD only in a level, the indicators, the engine
// sound volume when the panel closes.
#include "content/settings_panel.h"
#include "hud_fixture.h"
#include "platform/audio.h"
#include "platform/ui_build.h"
#include "platform/vehicle.h"
#include "settings/Settings.h"
#include "settings/SoundsManager.h"

using namespace hud_test;

namespace {

// Drives the settings panel by button clicks, slider input and direct calls, then checks where a
// choice lands: in PlayerPrefs, in the SoundsManager's audio sources, in the static flags of
// Settings and in the HUD. Tests start a level first, since the panel, the HUD and the car are all
// reached from it, and Open() must come before a widget is looked up by name. The control flags
// are static, so a choice made in one level, or in the menu's copy of the panel, is still there
// when the next level starts.
class SettingsTest : public HudTest {
 protected:
  Settings& settings() { return *gm().SettingsPanel->GetComponent<Settings>(); }
  // Dereferences what Find returns without a check, so the panel has to be open before this is
  // called.
  engine::Slider& Slider(std::string_view name) { return *Find(name)->GetComponent<engine::Slider>(); }
  // A mark counts as set when Find can see its dot; the tests rely on Find giving null for a dot
  // that is hidden.
  bool Marked(std::string_view dot) { return Find(dot) != nullptr; }
  SoundsManager& sounds() { return *SoundsManager::instance; }
  void Open() {
    // The ASSERT macros need a function that returns void. On failure they leave only this helper,
    // and the calling test carries on.
    ASSERT_EQ(Click("SettingsBtn"), engine::ClickResult::Clicked);
  }
  // Drags a slider's handle to the far left of its track.
  void SlideToZero(std::string_view name) {
    engine::Rect r = Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    // One pixel inside the left edge, so the press still lands on the slider. Callers then expect
    // exactly 0, not a small fraction.
    engine::Vec2 left{r.x + 1, r.center().y};
    // Down and Up happen at the same point with no Move between them, so the press alone has to
    // bring the handle there.
    ui.HandlePointer({7, engine::PointerPhase::Down, left, {}});
    ui.HandlePointer({7, engine::PointerPhase::Up, left, {}});
  }
};

}  // namespace

TEST_F(SettingsTest, AFreshInstallShowsFullVolumesAndLeftWheelControls) {
  StartLevel("ClassicMode", 2);
  Open();
  EXPECT_EQ(Slider("MusicSlider").value(), 1);
  EXPECT_EQ(Slider("SfxSlider").value(), 1);
  // The dots work in pairs: the plain one shows for the chosen option and the Anti one for the
  // option not chosen. Left and wheel therefore give four visible and four hidden dots.
  EXPECT_TRUE(Marked("LeftControlDot"));
  EXPECT_FALSE(Marked("LeftControlAntiDot"));
  EXPECT_FALSE(Marked("RiteControlDot"));
  EXPECT_TRUE(Marked("RiteControlAntiDot"));
  EXPECT_TRUE(Marked("SteeringDot"));
  EXPECT_FALSE(Marked("SteeringAntiDot"));
  EXPECT_FALSE(Marked("ArrowDot"));
  EXPECT_TRUE(Marked("ArrowAntiDot"));
}

TEST_F(SettingsTest, MusicAtZeroIsStoredSilencesTheLoopAndStaysSilentNextTime) {
  StartLevel("ClassicMode", 2);
  ASSERT_TRUE(sounds().LoopableSource->isPlaying());
  EXPECT_EQ(sounds().LoopableSource->volume, 1);
  Open();
  SlideToZero("MusicSlider");
  EXPECT_EQ(Slider("MusicSlider").value(), 0);
  // The default passed here is 1, so a volume that was never stored would read as 1 and fail.
  EXPECT_EQ(engine::PlayerPrefs::GetFloat(PrefKeys::Music, 1), 0);
  EXPECT_EQ(sounds().LoopableSource->volume, 0);
  EXPECT_EQ(sounds().SingleShotSource->volume, 1) << "effects keep their own volume";

  StartLevel("ClassicMode", 3);
  // Read before the panel is opened, which proves that starting the level applies the stored
  // volume without help from the panel.
  EXPECT_EQ(sounds().LoopableSource->volume, 0);
  Open();
  EXPECT_EQ(Slider("MusicSlider").value(), 0);
}

TEST_F(SettingsTest, EffectsVolumeGoesToTheEffectSourcesAndToTheEngineWhenThePanelCloses) {
  StartLevel("ClassicMode", 2);
  Open();
  Slider("SfxSlider").SetValue(0.3f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(PrefKeys::Sfx, 1), 0.3f);
  EXPECT_FLOAT_EQ(sounds().SingleShotSource->volume, 0.3f);
  EXPECT_FLOAT_EQ(sounds().ReverseSoundSource->volume, 0.3f);
  // The effect sources have already changed to 0.3 at this point, while the engine keeps its old
  // maximum until BackBtn closes the panel.
  EXPECT_EQ(gm().PlayerController->maxEngineSoundVolume, 1) << "the engine follows only on close";
  ASSERT_EQ(Click("BackBtn"), engine::ClickResult::Clicked);
  EXPECT_FLOAT_EQ(gm().PlayerController->maxEngineSoundVolume, 0.3f);
}

TEST_F(SettingsTest, ControlChoicesReachTheHudAtOnceInALevel) {
  StartLevel("ClassicMode", 2);
  Open();
  ASSERT_EQ(Click("ArrowsBtn"), engine::ClickResult::Clicked);
  EXPECT_FALSE(Settings::isSteering);
  EXPECT_FALSE(Shown(hud().SteeringWheel));
  EXPECT_TRUE(Shown(hud().ArrowBtns));
  EXPECT_TRUE(Marked("ArrowDot")) << "the pressed option is marked";
  Click("RightBtn");
  EXPECT_TRUE(Settings::isRight);
  // Left and right are two separate flags, so both are checked to show that choosing one clears
  // the other.
  EXPECT_FALSE(Settings::isLeft);
  // The gas button's lower anchor stands in for the whole layout: it is compared with the same
  // entry of the right-hand table.
  EXPECT_EQ(hud().GasBtn->GetComponent<engine::RectTransform>()->anchorMin, HudManager::kRightLayout.GasBtn.min);
  EXPECT_TRUE(Marked("RiteControlDot"));

  // The alternative operations: 1 chooses left and the wheel, anything else right and arrows.
  settings().SideChange(1);
  EXPECT_TRUE(Settings::isLeft);
  EXPECT_EQ(hud().GasBtn->GetComponent<engine::RectTransform>()->anchorMin, HudManager::kLeftLayout.GasBtn.min);
  settings().SideChange(0);
  EXPECT_TRUE(Settings::isRight);
  settings().ChangeSteeringArrows(1);
  EXPECT_TRUE(Settings::isSteering);
  EXPECT_TRUE(Shown(hud().SteeringWheel));
  // Uses 2 where SideChange was given 0, to show that arrows do not depend on one particular
  // number.
  settings().ChangeSteeringArrows(2);
  EXPECT_FALSE(Settings::isSteering);
}

TEST_F(SettingsTest, AwayFromALevelTheChoicesOnlySetTheFlags) {
  StartLevel("ClassicMode", 2);
  // The menu's copy of the panel, while the menu runs.
  MainMenuManager::InMenu = true;
  engine::Canvas* canvas = engine::ui::CreateCanvas("MenuCanvas");
  // The level stays loaded beside this second panel, so its HUD can be inspected for changes that
  // should not happen.
  content::SettingsPanel menu = content::BuildSettingsPanel(canvas->transform());
  menu.panel->SetActive(true);
  menu.settings->Arrows();
  menu.settings->RightSide();
  EXPECT_FALSE(Settings::isSteering);
  EXPECT_TRUE(Settings::isRight);
  EXPECT_TRUE(Shown(hud().SteeringWheel)) << "the HUD is not told";
  // isRight is already true here, yet the buttons keep the left-hand anchors: flag and layout
  // disagree until a new level starts.
  EXPECT_EQ(hud().GasBtn->GetComponent<engine::RectTransform>()->anchorMin, HudManager::kLeftLayout.GasBtn.min);
  // ... and reads them when its level starts.
  MainMenuManager::InMenu = false;
  StartLevel("ClassicMode", 3);
  EXPECT_TRUE(Shown(hud().ArrowBtns));
  EXPECT_EQ(hud().GasBtn->GetComponent<engine::RectTransform>()->anchorMin, HudManager::kRightLayout.GasBtn.min);
}

TEST_F(SettingsTest, TheBannersSwapWhileThePanelIsOpen) {
  // Records banner calls as text in one list, so a single comparison covers the order, the type
  // and the position. The bool given to the hide calls is not recorded.
  struct BannerAds : engine::ComponentOf<BannerAds, AdsManager_AdmobMediation> {
    std::vector<std::string> calls;
    void ShowBanner(BannerType type, AdPosition position) override {
      calls.push_back(fmt::format("show {} {}", int(type), int(position)));
    }
    void HideLargeBanner(bool) override { calls.push_back("hide large"); }
    void HideSmallBanner(bool) override { calls.push_back("hide small"); }
  };
  StartLevel("ClassicMode", 2);
  auto* ads = engine::GameObject::Create("Ads")->AddComponent<BannerAds>();
  // Drops whatever was recorded while the component was being added, leaving only the calls made
  // by opening and closing.
  ads->calls.clear();
  // Switches the panel object directly instead of pressing buttons, so the banner swap has to
  // follow from its activation.
  gm().SettingsPanel->SetActive(true);
  gm().SettingsPanel->SetActive(false);
  const std::string large = fmt::format("show {} {}", int(BannerType::LargeBannerType), int(AdPosition::TopRight));
  EXPECT_EQ(ads->calls, (std::vector<std::string>{large, "hide large"})) << "in a level the small banner stays as it is";
}
