/*
 * Creates the objects that carry analytics, notifications and the in-game toast, and fills in the
 * texts they use. BuildRunServices makes the objects that survive scene changes, while
 * BuildMenuServices makes the menu's own and attaches listeners to buttons it finds by name in an
 * interface built beforehand. Reminder texts are kept as constant title and body pairs and copied
 * into the parallel string lists of NotificationManager.
 */
#include "content/service_objects.h"

#include <array>
#include <string>
#include <string_view>

#include "analytics/AEMButton.h"
#include "analytics/CustomEventsManager.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "analytics/MainMenuAnalyticsManager.h"
#include "analytics/OnlineServicesInitialization.h"
#include "content/ui_style.h"
#include "notifications/MyMobileNotification.h"
#include "notifications/NotificationManager.h"
#include "notifications/NotificationToast.h"
#include "notifications/noti_destroyer.h"
#include "platform/notifications.h"
#include "platform/ui_build.h"

using namespace engine;
namespace st = content::style;

namespace content {

namespace {

constexpr int kToastLayer = 90;     // over every scene's interface
constexpr float kToastSeconds = 4;  // how long a toast stays
constexpr float kToastWidth = 1100;

// A descendant by name, anywhere below `root`.
Transform* FindDescendant(Transform& root, std::string_view name) {
  // Searches depth first: a child is compared before its own descendants, and those before its
  // next sibling. With duplicate names the first in that order wins. The root itself is never
  // compared, and null means that nothing matched.
  for (int i = 0; i < root.childCount(); ++i) {
    Transform* child = root.GetChild(i);
    if (child->gameObject()->name() == name) return child;
    if (Transform* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

// A card at the top of the screen: an icon tile, the title and the body.
void BuildToast() {
  Canvas* canvas = ui::CreateCanvas("NotificationCanvas", kToastLayer);
  // The whole canvas is kept across scene loads, so the toast can appear over any scene without
  // being built again.
  DontDestroyOnLoad(canvas->gameObject());
  auto* toast = canvas->gameObject()->AddComponent<NotificationToast>();
  UiImage* card =
      st::Card("Toast", canvas->transform(), ui::Place::At({0.5f, 1}, {0, -36}, {kToastWidth, 170}, {0.5f, 1}));
  card->raycastTarget = false;
  UiImage* icon = ui::CreateImage("Icon", card->transform(), ui::Place::At({0, 0.5f}, {30, 0}, {110, 110}, {0, 0.5f}),
                                  st::kBlue, 26);
  icon->raycastTarget = false;
  ui::CreateText("P", icon->transform(), ui::Place::Fill(), "P", 80, st::kText, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  // The text starts at 170, which is the icon's offset of 30 plus its width of 110 and a gap of
  // 30. Taking 200 off the card's width then leaves 30 free at the right: 170 + 900 = 1070 of
  // 1100.
  Text* title =
      ui::CreateText("Title", card->transform(), ui::Place::At({0, 1}, {170, -26}, {kToastWidth - 200, 56}, {0, 1}), "",
                     44, st::kText, TextAnchor::MiddleLeft, true);
  Text* body =
      ui::CreateText("Body", card->transform(), ui::Place::At({0, 0}, {170, 26}, {kToastWidth - 200, 70}, {0, 0}), "",
                     36, st::kMuted, TextAnchor::MiddleLeft);
  title->raycastTarget = false;
  body->raycastTarget = false;
  auto* hide = card->gameObject()->AddComponent<noti_destroyer>();
  hide->isfalseonly = true;
  hide->DestroyAfter = kToastSeconds;
  // Only the card is switched off. NotificationToast sits on the canvas, which stays active, so it
  // can still run while the card is hidden.
  card->gameObject()->SetActive(false);
  toast->notice = card->gameObject();
  toast->title = title;
  toast->body = body;
}

// Texts of the three reminders; a title and the body below it go together.
struct Reminder {
  const char* title;
  const char* body;
};
// The array's length is deduced from its entries, and Fill takes it as a template argument, so a
// reminder can be added without changing a count.
constexpr std::array kRetention = {
    Reminder{"Your car misses you!", "The lot is quiet without you. Come park a few today."},
    Reminder{"A new day, a new spot", "Fresh levels are waiting. Can you park them all without a scratch?"},
    Reminder{"Keys are in the ignition", "Jump back in and keep your parking streak going."},
};
constexpr std::array kReward = {
    Reminder{"Your reward is ready", "Coins are waiting for you in the garage. Come and collect them!"},
    Reminder{"Free coins inside", "Drop by to pick up today's coins and spend them on new paint."},
    Reminder{"Don't leave coins behind", "Your daily reward is ready. One tap and it's yours."},
};
constexpr std::array kHourly = {
    Reminder{"Time for a quick park?", "One level takes a minute. Squeeze one in!"},
    Reminder{"The spot is still free", "Nobody has parked there yet. Show them how it's done."},
    Reminder{"Ready for a challenge?", "Beat your last level and earn 50 coins."},
};

// Appends one title and one body per reminder, which keeps equal indexes in the two lists
// belonging together. It doesn't clear them first, so anything already in the lists stays in
// front.
template <size_t N>
void Fill(const std::array<Reminder, N>& texts, std::vector<std::string>& titles, std::vector<std::string>& bodies) {
  for (const Reminder& r : texts) {
    titles.emplace_back(r.title);
    bodies.emplace_back(r.body);
  }
}

}  // namespace

void BuildRunServices() {
  // Nothing here looks for objects from an earlier call, so call this once per run; a second call
  // would create another surviving set.
  GameObject* analytics = GameObject::Create("FirebaseManager");
  DontDestroyOnLoad(analytics);
  analytics->AddComponent<FirebaseAnalyticsManager>();
  analytics->AddComponent<CustomEventsManager>();
  analytics->AddComponent<OnlineServicesInitialization>();
  BuildToast();
}

void BuildGenericNotification() { GameObject::Create("MyMobileNotification")->AddComponent<MyMobileNotification>(); }

// Buttons are looked up by their exact object names, including the spelling "garrageBtn". A name
// that isn't found is skipped without a message, so renaming a button in the menu quietly drops
// its event or the quit note.
void BuildMenuServices(Transform& overlay) {
  GameObject* reminders = GameObject::Create("NotificationManager");
  reminders->AddComponent<LocalNotifier>();
  auto* manager = reminders->AddComponent<NotificationManager>();
  // Each group goes into its own pair of lists; titles and bodies of different groups must not be
  // mixed.
  Fill(kRetention, manager->retentionTitlesArray, manager->retentionBodiesArray);
  Fill(kReward, manager->rewardTitlesArray, manager->rewardBodiesArray);
  Fill(kHourly, manager->hourlyTitlesArray, manager->hourlyBodiesArray);

  GameObject::Create("MainMenuAnalytics")->AddComponent<MainMenuAnalyticsManager>();

  // Which of the menu's side buttons players use: one event, the button named by its parameter.
  for (auto [button, parameter] : {std::pair{"SettingsBtn", "settings"}, std::pair{"garrageBtn", "garage"},
                                   std::pair{"DailyBtn", "daily_reward"}, std::pair{"ViewBtn", "view"}})
    if (Transform* found = FindDescendant(overlay, button)) {
      // The component goes on the button's own object, and both fields are set right after it is
      // added.
      auto* event = found->gameObject()->AddComponent<AEMButton>();
      event->eventName = Events_Names::menu_button;
      event->SetParamName(parameter);
    }

  // Leaving the game schedules the thank-you note.
  if (Transform* yes = FindDescendant(overlay, "YesBtn"))
    if (auto* button = yes->gameObject()->GetComponent<Button>())
      button->onClick.AddListener(manager, [m = Handle<NotificationManager>(manager)] { m->ShortNote(); });
}

}  // namespace content
