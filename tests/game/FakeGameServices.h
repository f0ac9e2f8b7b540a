// Fakes of the game's own service interfaces for tests (see tests/api/FakeServices.h for the
// outside services and Provide). An answer left empty falls back to the null service's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/Boosters.h"
#include "game/services/GameScreens.h"
#include "tests/api/FakeServices.h"

namespace fake_services {

struct Screens : game::IGameScreens::Null {
  std::function<bool(const game::GiftOffer&, std::function<void()>, std::function<void()>)> gift;
  std::function<OrvExtension::GUI::BaseGUI*()> nameScreen;
  bool OpenGift(const game::GiftOffer& offer, std::function<void()> onGet, std::function<void()> onClosed) override {
    return gift ? gift(offer, std::move(onGet), std::move(onClosed)) : Null::OpenGift(offer, std::move(onGet), std::move(onClosed));
  }
  OrvExtension::GUI::BaseGUI* OpenNameScreen() override { return nameScreen ? nameScreen() : Null::OpenNameScreen(); }
};

struct Boosters : game::IBoosters::Null {
  std::function<void(const std::shared_ptr<game::BoosterB>&, const std::string&)> use;
  void UseBooster(const std::shared_ptr<game::BoosterB>& booster, const std::string& placement) override {
    if (use) use(booster, placement);
    else Null::UseBooster(booster, placement);
  }
};

// Every service faked for as long as it lives (a fixture's member), then back to the nulls.
struct All {
  All()
      : ads(Provide<API::Ads::IAds, Ads>()),
        store(Provide<API::IAP::IStore, Store>()),
        remote(Provide<API::RemoteConfig::IRemoteValues, RemoteValues>()),
        screens(Provide<game::IGameScreens, Screens>()),
        boosters(Provide<game::IBoosters, Boosters>()),
        ui(Provide<OrvExtension::IUiService, Ui>()) {}
  ~All() {
    OrvExtension::Services<API::Ads::IAds>::Reset();
    OrvExtension::Services<API::IAP::IStore>::Reset();
    OrvExtension::Services<API::RemoteConfig::IRemoteValues>::Reset();
    OrvExtension::Services<game::IGameScreens>::Reset();
    OrvExtension::Services<game::IBoosters>::Reset();
    OrvExtension::Services<OrvExtension::IUiService>::Reset();
  }
  All(const All&) = delete;
  All& operator=(const All&) = delete;

  std::shared_ptr<Ads> ads;
  std::shared_ptr<Store> store;
  std::shared_ptr<RemoteValues> remote;
  std::shared_ptr<Screens> screens;
  std::shared_ptr<Boosters> boosters;
  std::shared_ptr<Ui> ui;
};

}  // namespace fake_services
