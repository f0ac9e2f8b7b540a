// Services: how a part of the game reaches a service it does not own (ads, the store, remote
// values, screens of a higher folder). Each service interface declares a nested `Null` class
// that holds the service's defaults, written once there; Get() answers it until the app
// provides the real service, which it does in one place at launch (game/app/ServiceWiring).
// A test or a tool that provides nothing therefore runs on the defaults.
//
//   OrvExtension::Services<API::Ads::IAds>::Provide(std::make_shared<ManagerAds>());
//   OrvExtension::Service<API::Ads::IAds>().ShowBanner();
#pragma once

#include <memory>
#include <utility>

namespace OrvExtension {

template <class Service>
class Services {
 public:
  // The provided service, else the null one. Valid until the next Provide or Reset.
  static Service& Get() { return current ? *current : Null(); }
  static void Provide(std::shared_ptr<Service> service) { current = std::move(service); }
  // Back to the null service (tests, a fresh start).
  static void Reset() { current.reset(); }
  static bool IsProvided() { return current != nullptr; }

 private:
  static Service& Null() {
    static typename Service::Null null;
    return null;
  }
  static inline std::shared_ptr<Service> current;
};

// Services<S>::Get(), shorter at the call.
template <class S>
S& Service() {
  return Services<S>::Get();
}

}  // namespace OrvExtension
