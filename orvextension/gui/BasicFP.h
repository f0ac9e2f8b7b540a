// BasicFP: the plain world-point follower with a TransformFollowerUI.
#pragma once

#include "orvextension/gui/UIFollowPoint.h"

namespace OrvExtension::GUI {

class BasicFP : public UIFollowPoint<TransformFollowerUI> {
 public:
  ENGINE_COMPONENT(BasicFP)
};

}  // namespace OrvExtension::GUI
