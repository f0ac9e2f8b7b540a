// NoInternetGUI: keeps checking whether the internet can be reached and shows `popup` while it
// cannot (in the shipped template a small notice that takes no touches, so play goes on). A check is a secure GET of a public page; only a failed connection (no answer at all)
// counts as offline, so a server answering with an error status still proves connectivity.
// Checks start once 5.5 s of game time have passed and follow one another about once per
// `timeDelay` seconds of game time, one request at a time; a pause (time scale 0) holds them.
// A plain scene component, placed with its popup by the template "GUI/NoInternetGUI".
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/services/web/WebRequest.h"

namespace API::Connectivity {

class NoInternetGUI : public engine::Component {
 public:
  ENGINE_COMPONENT(NoInternetGUI)
  void Reflect(engine::FieldVisitor& v) override {
    v("popup", popup);
    v("timeDelay", timeDelay);
  }

  engine::Ref<engine::GameObject> popup;
  // Least game time between sending a request and reading its result.
  float timeDelay = 1;
  bool isRequesting = false;

  // The page checked (an address setting, not a field): the secure front page of an
  // always-available public site by default.
  static void SetCheckAddress(std::string url);
  static const std::string& CheckAddress();
  static constexpr const char* kDefaultCheckAddress = "https://example.com/";
  // Game seconds from start before the first check.
  static constexpr float kStartDelay = 5.5f;
  // A transfer gets this long (real seconds) before it counts as failed.
  static constexpr float kRequestTimeout = 10.0f;

  // The result means the device is offline: the exchange failed without any answer.
  static bool IsConnectionError(const engine::WebResponse& response);

  void Start() override;
  void Update() override;
  // A routine stopped by disabling leaves no check marked as under way.
  void OnDisable() override;

 private:
  void PingInternet();
  engine::Routine IEPingInternet();
};

}  // namespace API::Connectivity
