/*
 * Clears the re-open flag on the shared events manager first, even when the link is then refused,
 * and leaves the decision and the opening to the promotion catalogue.
 */
#include "ads/InhouseLinks.h"

#include "analytics/CustomEventsManager.h"
#include "platform/cross_promotion.h"

bool InhouseLinks::OpenUrl(const std::string& URL) {
  if (CustomEventsManager* events = CustomEventsManager::_Instance()) events->isReOpenSwitchCounter = false;
  Vexa_Handler* promotions = Vexa_Handler::Instance();
  if (!promotions) {
    engine::log::Warning("'{}' is not opened: without the promotion catalogue no link is trusted", URL);
    return false;
  }
  return promotions->OpenStorePage(URL);
}
