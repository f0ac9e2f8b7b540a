// A headless play for the boosters and the pickups: stored settings and analytics of this
// test, physics, input and tweens, the real rider template resting on a slab, the gameplay
// manager holding him, a booster manager, and a stand-in gift popup behind the screens service.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"
#include "orvextension/gui/BaseGUI.h"
#include "tests/game/FakeGameServices.h"
#include "tests/game/data/DataTestSupport.h"

namespace game::booster_test {

// Stands in for the gift popup: keeps the offers and lets a test take or close the open one.
struct FakeGift {
  std::vector<GiftOffer> offers;
  std::function<void()> onGet;
  std::function<void()> onClosed;
  bool open = false;

  bool Open(const GiftOffer& offer, std::function<void()> get, std::function<void()> closed) {
    offers.push_back(offer);
    onGet = std::move(get);
    onClosed = std::move(closed);
    open = true;
    return true;
  }
  // As the popup does: the gift's callback once, then the close.
  void Take() {
    auto get = std::move(onGet);
    onGet = nullptr;
    if (get) get();
    Close();
  }
  void Close() {
    open = false;
    auto closed = std::move(onClosed);
    onClosed = nullptr;
    if (closed) closed();
  }
};

class BoosterPlay : public game_data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
    OrvExtension::GUI::BasePopupGUI::ResetOpeningCount();
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
    engine::TweenSystem::Install(*eng);
    eng->SetActiveScene(eng->CreateScene("Play"));

    auto* slab = engine::GameObject::Create("Slab");
    slab->AddComponent<engine::BoxCollider>()->SetSize({40, 0.5f, 200});
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Biker");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* riderObject = engine::Instantiate(prefab, {0, 0.5f, 0}, engine::Quaternion::identity());
    ASSERT_NE(riderObject, nullptr);
    rider = riderObject->GetComponent<Biker>();
    ASSERT_NE(rider, nullptr);
    rider->SetIsActivated(true);

    gameplay = engine::GameObject::Create("Gameplay")->AddComponent<GameplayManagerB>();
    gameplay->player = rider;
    boosters = engine::GameObject::Create("Boosters")->AddComponent<BoosterManagerB>();
    // No fast fall unless a test asks for one.
    boosters->fallVelocityHelp = -1000;

    ads = fake_services::Provide<API::Ads::IAds, fake_services::Ads>();
    remote = fake_services::Provide<API::RemoteConfig::IRemoteValues, fake_services::RemoteValues>();
    screens = fake_services::Provide<IGameScreens, fake_services::Screens>();
    screens->gift = [this](const GiftOffer& offer, std::function<void()> get, std::function<void()> closed) {
      return gift.Open(offer, std::move(get), std::move(closed));
    };
    stateSub = BoosterManagerB::OnUpdateBoosterState.Add([this](BoosterB* booster, bool on) {
      states.push_back((on ? "+" : "-") + booster->ID);
    });
    eng->RunFrames(30);  // the rider settles on the slab
  }
  void TearDown() override {
    BoosterManagerB::OnUpdateBoosterState.Remove(stateSub);
    eng.reset();
    OrvExtension::Services<API::Ads::IAds>::Reset();
    OrvExtension::Services<API::RemoteConfig::IRemoteValues>::Reset();
    OrvExtension::Services<IGameScreens>::Reset();
    engine::Time::SetTimeScale(1);
    DataFixture::TearDown();
  }

  template <class T>
  static std::shared_ptr<T> MakeBooster(const std::string& id, int timeUse) {
    auto booster = std::make_shared<T>();
    booster->ID = id;
    booster->Name = id + " name";
    booster->Description = id + " text";
    booster->TimeUse = timeUse;
    return booster;
  }
  // The parameters of every "use_booster" sent, as "id@placement".
  std::vector<std::string> Uses() const {
    std::vector<std::string> uses;
    for (const auto& e : events) {
      if (e.name != "use_booster") continue;
      bool wellFormed = e.params.size() == 2 && e.params[0].name == "id" && e.params[1].name == "placement";
      uses.push_back(wellFormed ? game_data_test::Text(e.params[0]) + "@" + game_data_test::Text(e.params[1])
                                : std::string("malformed"));
    }
    return uses;
  }
  void Seconds(float s) { eng->RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::unique_ptr<engine::Engine> eng;
  Biker* rider = nullptr;
  GameplayManagerB* gameplay = nullptr;
  BoosterManagerB* boosters = nullptr;
  FakeGift gift;
  std::shared_ptr<fake_services::Ads> ads;
  std::shared_ptr<fake_services::RemoteValues> remote;
  std::shared_ptr<fake_services::Screens> screens;
  std::vector<std::string> states;  // "+id" on start, "-id" on end
  engine::SubscriptionId stateSub = 0;
};

}  // namespace game::booster_test
