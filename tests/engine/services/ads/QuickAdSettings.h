// A local ad network for tests that answers at once: it starts and loads without delay, never
// fails, always fills, lets an ad close after 1 s and rewards after 2 s, and refreshes no banner.
#pragma once

#include "engine/services/ads/LocalAdNetwork.h"

namespace bptest {

inline engine::LocalAdNetworkSettings QuickAdSettings() {
  engine::LocalAdNetworkSettings s;
  s.initDelay = 0;
  s.loadDelay = 0;
  s.failureRate = 0;
  s.fillRate = 1;
  s.closeDelay = 1;
  s.rewardedDuration = 2;
  s.bannerRefresh = 0;
  return s;
}

}  // namespace bptest
