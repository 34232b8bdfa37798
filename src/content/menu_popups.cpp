// The main menu's popups.
#include "content/menu_sections.h"

#include "content/menu_scene.h"
#include "menu/DailyRewardHandler.h"
#include "menu/MainMenuManager.h"
#include "menu/QuitPanelManager.h"
#include "menu/RandomAvatat.h"
#include "menu/UiAnimation.h"

namespace content::menu_ui {

// Builds the menu's popups under m.popups and hands them on in two ways: through the menu record,
// for panels that buttons of other sections open, and through fields of the MainMenuManager. It
// needs m.popups and m.manager set beforehand, and has to run before BuildTopBar and
// BuildMainPanel, which copy the settings and daily panels into their click handlers. Clicks wired
// here either hide a popup's root or call a component through a Handle that is tested first, so a
// click after the component is gone does nothing.
void BuildPopups(Menu& m) {
  Popup less = MakePopup("LessCoinsPopup", *m.popups, "NOT ENOUGH COINS", "Finish levels to earn 50 coins each.");
  HideOnClick(PopupButton(less, "OkBtn", "OK", kGreen, 0), Owner(m), less.root);
  m.manager->LessCoinsPopup = less.root;

  Popup noBet = MakePopup("NoCoinAiPanel", *m.popups, "NOT ENOUGH COINS",
                          "Your coins do not cover this bet. Choose a smaller bet or earn coins in the other modes.");
  HideOnClick(PopupButton(noBet, "OkBtn", "OK", kGreen, 0), Owner(m), noBet.root);
  m.manager->NoCoinAiPanel = noBet.root;

  m.settingsPanel = BuildMenuSettingsPanel(*m.popups);

  // The daily-reward strip.
  Popup daily = MakePopup("DailyRewardPanel", *m.popups, "DAILY REWARD", "", {1500, 620});
  daily.message->gameObject()->SetActive(false);
  m.dailyPanel = daily.root;
  auto* strip = daily.root->AddComponent<DailyRewardHandler>();
  RectTransform* days = ui::CreateRect("Day", *daily.card, ui::Place::At({0.5f, 0.5f}, {0, 20}, {1400, 240}));
  for (int d = 0; d < 7; ++d) {
    // Tiles are placed from the left edge of the 1400-wide row in seven steps of 200, each 190
    // wide and inset by 5. Day 7 (d = 6) runs from 1205 to 1395, 5 short of the row's end, so
    // another number of days needs a new step or row width.
    UiImage* tile = Box("Day" + std::to_string(d + 1), days->transform(),
                        ui::Place::At({0, 0.5f}, {float(d) * 200 + 5, 0}, {190, 230}, {0, 0.5f}), kPanelLight, 24);
    Label("Name", tile->transform(), {{0, 1}, {1, 1}, {0, -12}, {0, 50}, {0.5f, 1}}, "DAY " + std::to_string(d + 1),
          34);
    UiImage* gift =
        Box("Gift", tile->transform(), ui::Place::At({0.5f, 0.5f}, {0, -20}, {90, 80}), d == 6 ? kGold : kPurple, 12);
    Box("Ribbon", gift->transform(), ui::Place::Anchors({0.42f, 0}, {0.58f, 1}), kGold, 0);
    Box("Lid", gift->transform(), {{0, 1}, {1, 1}, {0, 6}, {14, 22}, {0.5f, 1}}, d == 6 ? kGold : kPurple, 6);
    UiImage* border = Box("YellowBorder", tile->transform(), ui::Place::Fill(-8), {1, 0.8f, 0.2f, 0.35f}, 30);
    border->gameObject()->SetActive(false);
    UiImage* clock =
        Box("TimerClock", tile->transform(), ui::Place::At({1, 0}, {-10, 10}, {56, 56}, {1, 0}), kText, 28);
    UiImage* hand = Box("Hand", clock->transform(), ui::Place::At({0.5f, 0.5f}, {0, 8}, {6, 22}), kPanel, 3);
    hand->transform().SetLocalEulerAngles({0, 0, -30});
    Box("Hub", clock->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {10, 10}), kPanel, 5);
    clock->gameObject()->SetActive(false);
    // Both lists get one entry per tile in day order, so index d in either belongs to day d + 1.
    // Skipping a push for one tile would shift the later days. The objects go in hidden.
    strip->YellowBorders.push_back(border->gameObject());
    strip->TimerClocks.push_back(clock->gameObject());
  }
  strip->Day = days->gameObject();
  Button* claim = PopupButton(daily, "ClaimBtn", "CLAIM", kGreen, -190);
  claim->gameObject()->AddComponent<UiAnimation>()->pulse = true;
  strip->rewardBtn = claim->gameObject();
  OnClick(claim, Owner(m), [h = Handle<DailyRewardHandler>(strip)] {
    if (h) h->claimReward();
  });
  HideOnClick(PopupButton(daily, "CloseBtn", "CLOSE", kPanelLight, 190), Owner(m), daily.root);

  // The opponent search, shown while the opponent level loads.
  Popup search = MakePopup("AiloadingPanel", *m.popups, "FINDING AN OPPONENT", "", {900, 600});
  search.message->gameObject()->SetActive(false);
  UiImage* avatar = Box("Avatar", *search.card, ui::Place::At({0.5f, 0.5f}, {0, 10}, {200, 200}), kText, 100);
  auto* random = avatar->gameObject()->AddComponent<RandomAvatat>();
  Label("AiName", avatar->transform(), ui::Place::At({0.5f, 0}, {0, -20}, {600, 60}, {0.5f, 1}), "", 44);
  UiImage* stake =
      Box("Stake", *search.card, ui::Place::At({0.5f, 0}, {0, 50}, {360, 80}, {0.5f, 0}), {0, 0, 0, 0.5f}, 40);
  Coin(stake->transform(), ui::Place::At({0, 0.5f}, {10, 0}, {60, 60}, {0, 0.5f}));
  Text* betText = Label("BettingText", stake->transform(), ui::Place::Fill(), "0", 44);
  // The left inset of 76 clears the coin, which spans 10 to 70 in the stake box.
  betText->GetComponent<RectTransform>()->Stretch(76, 0, 16, 0);
  random->BettingText = betText;
  random->Ainames = {"ACE", "BLAZE", "NOVA", "RIDER", "TURBO", "VIPER", "ZED", "ORBIT", "DRIFT", "MAVERICK"};
  for (int i = 0; i < 8; ++i) {
    // Simple face pictures: a coloured disc with two eyes.
    auto face = std::make_shared<Image>(64, 64, Rgba8{0, 0, 0, 0});
    // The factors and remainders spread the colours over the faces while each channel fits a byte:
    // green stays below 210 and blue below 220. Face i = 7 gets 225, 90 + 259 % 120 = 109 and 60 +
    // 371 % 160 = 111. Red has no remainder, so with more than ten faces it would pass 255 and
    // wrap.
    Rgba8 skin{uint8_t(120 + i * 15), uint8_t(90 + (i * 37) % 120), uint8_t(60 + (i * 53) % 160), 255};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // 31.5 is the middle of pixels 0 to 63, which keeps the disc symmetric. With radius 31 the
        // outermost rows and columns stay transparent, as do the corners.
        float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
        if (dx * dx + dy * dy < 31 * 31) face->SetPixel(x, y, skin);
        // Painted after the disc so the eyes overwrite the skin; their centres lie 11.5 pixels
        // either side of the middle.
        for (float ex : {20.0f, 43.0f})
          if ((float(x) - ex) * (float(x) - ex) + (float(y) - 26) * (float(y) - 26) < 16)
            face->SetPixel(x, y, {20, 20, 30, 255});
        // The mouth fills rows 41 to 44, higher numbers than the eyes' row 26, so the face is
        // upright only where row 0 is the top of the picture.
        if (y > 40 && y < 45 && x > 20 && x < 44) face->SetPixel(x, y, {60, 20, 20, 255});
      }
    face->MarkChanged();
    random->avatars.push_back(face);
  }
  m.manager->AiloadingPanel = search.root;

  // The quit panel.
  Popup quit = MakePopup("QuitPanel", *m.popups, "QUIT GAME?", "Your coins and progress are saved.");
  quit.root->AddComponent<QuitPanelManager>();
  OnClick(PopupButton(quit, "YesBtn", "YES", kRed, -190), Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->Endgame();
  });
  OnClick(PopupButton(quit, "NoBtn", "NO", kGreen, 190), Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->noArkamkiGamechalnydo();
  });
  m.manager->quitPanel = quit.root;

  // The opponent search and the quit panel are not in this list; the manager has them only through
  // AiloadingPanel and quitPanel.
  for (GameObject* o : {less.root, noBet.root, m.settingsPanel, daily.root})
    m.manager->backClosesFirst.push_back(o);
}

}  // namespace content::menu_ui
