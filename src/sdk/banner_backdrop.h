// The dark backdrop drawn behind a banner at its anchor and size (the cross-promotion package's
// banner background), on a surviving canvas just under the ad network's banners.
#pragma once

#include "platform/cross_promotion.h"
#include "platform/handle.h"

namespace sdk {

class BannerBackdrop : public BannerHolder {
 public:
  void ShowBlackBg(const ads::AdSize& size, ads::AdPosition position) override;
  void HideBlackBg() override;
  bool IsShown() const;

 private:
  engine::ObjectHandle backdrop_;
};

}  // namespace sdk
