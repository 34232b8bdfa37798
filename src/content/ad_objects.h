// The ad objects of the first scene, kept for the whole run: the ad manager with its configuration
// and its children (child 0 the loading cover "loadingAdBG", child 1 the reward countdown
// "RewardedTimer"), and the ads set-up object.
#pragma once

class AdsManager_AdmobMediation;

namespace content {

// Builds them in the active scene, unless a live ad manager exists already; returns the manager.
AdsManager_AdmobMediation* BuildAdObjects();

}  // namespace content
