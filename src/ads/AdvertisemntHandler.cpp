/*
 * Defines the class-wide large-banner flag, initially false, and passes it to RunStateReset.
 */
#include "ads/AdvertisemntHandler.h"

#include "state/RunState.h"

bool AdvertisemntHandler::hasLargeBanner = false;
const RunStateReset AdvertisemntHandler::runStateReset_(hasLargeBanner);
