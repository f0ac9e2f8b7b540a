/*
 * Update asks for a check every frame, and isRequesting lets only one coroutine run at a time. The
 * coroutine sends the request, waits for its result, clears the flag and sets the popup, after
 * which a later frame can begin the next check.
 */
#include "api/connectivity/NoInternetGUI.h"

#include <memory>
#include <optional>

#include "engine/core/Time.h"

namespace API::Connectivity {

ENGINE_REGISTER_COMPONENT(NoInternetGUI)

namespace {
// A function-local static is built on first use, so the address is ready whatever the order of
// static initialisation.
std::string& Address() {
  static std::string address = NoInternetGUI::kDefaultCheckAddress;
  return address;
}
}  // namespace

void NoInternetGUI::SetCheckAddress(std::string url) {
  Address() = url.empty() ? std::string(kDefaultCheckAddress) : std::move(url);
}
const std::string& NoInternetGUI::CheckAddress() { return Address(); }

bool NoInternetGUI::IsConnectionError(const engine::WebResponse& response) {
  return !response.error.empty() && response.status == 0;
}

void NoInternetGUI::Start() {
  if (auto* p = popup.get()) p->SetActive(false);
}

void NoInternetGUI::Update() { PingInternet(); }

void NoInternetGUI::OnDisable() { isRequesting = false; }

void NoInternetGUI::PingInternet() {
  if (isRequesting || engine::Time::time() < kStartDelay) return;
  StartCoroutine(IEPingInternet());
}

engine::Routine NoInternetGUI::IEPingInternet() {
  isRequesting = true;
  // Shared with the answer, which may come after this routine has been stopped.
  auto result = std::make_shared<std::optional<engine::WebResponse>>();
  engine::WebRequest::Get(
      CheckAddress(), [result](const engine::WebResponse& r) { *result = r; }, kRequestTimeout);
  // With a delay of 1, an answer that takes 0.2 s is read after about 1 s, and one that takes 3 s
  // after about 3 s.
  co_await engine::WaitForSeconds(timeDelay);
  auto answered = [result] { return result->has_value(); };
  co_await engine::WaitUntil(answered);
  isRequesting = false;
  if (auto* p = popup.get()) p->SetActive(IsConnectionError(**result));
}

}  // namespace API::Connectivity
