// AdsRemoteSetting: the numbers of the ad rules. Ships with the scene's values, is replaced
// by the remote JSON record and kept in the stored settings ("Settings") for the next start.
// Its JSON form has one member per field, under the field's name.
#pragma once

#include "engine/core/Reflect.h"

namespace API::Ads {

struct AdsRemoteSetting {
  bool IsShowBanner = true;
  bool IsBannerInStart = true;
  int MaxClickBanner = 3;
  int TimeBetweenShowFull = 20;  // seconds of real time between full-screen ads
  int MaxClickFull = 3;
  int MaxClickVideo = 3;
  bool IsShowAOA = true;
  float MaxTimeLoadAOAInStart = 10;  // seconds
  int TimeBetweenRefocusShow = 5;    // wall-clock seconds
  bool IsRefocusShowAds = true;
  bool SkipAOAInFirstTimeLogin = false;

  void Reflect(engine::FieldVisitor& v) {
    v("IsShowBanner", IsShowBanner);
    v("IsBannerInStart", IsBannerInStart);
    v("MaxClickBanner", MaxClickBanner);
    v("TimeBetweenShowFull", TimeBetweenShowFull);
    v("MaxClickFull", MaxClickFull);
    v("MaxClickVideo", MaxClickVideo);
    v("IsShowAOA", IsShowAOA);
    v("MaxTimeLoadAOAInStart", MaxTimeLoadAOAInStart);
    v("TimeBetweenRefocusShow", TimeBetweenRefocusShow);
    v("IsRefocusShowAds", IsRefocusShowAds);
    v("SkipAOAInFirstTimeLogin", SkipAOAInFirstTimeLogin);
  }
};

}  // namespace API::Ads
