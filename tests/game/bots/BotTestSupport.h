// Bots' test fixtures: a headless engine, a small course with a gap and a link over it,
// and bots made in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/bots/AgentController.h"
#include "game/bots/ParkourArea.h"
#include "game/bots/ParkourBot.h"
#include "tests/game/GameTestEngine.h"

namespace game::bots_test {

using engine::GameObject;
using engine::Vector3;

inline GameObject* Slab(const char* name, engine::Transform* parent, Vector3 center, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetPosition(center);
  go->transform()->SetLocalScale(size);
  go->AddComponent<engine::NavMeshSource>()->SetMeshName("Cube");
  go->AddComponent<engine::BoxCollider>();
  return go;
}

// Platform A (top y 0, z -10..5), a 4 m gap, platform B (top y 0, z 9..40); a one-way link
// from z 4 to z 10 with an OffMeshLinkExtension. Two areas: 0 on A (points z -8, 0, 3.5),
// 1 on B (points z 10, 20, 30), the link in area 0, which holds it on with `holdLink`.
// Areas and their manager are filled while switched off, as a scene load would.
struct GapCourse {
  GameObject* root = nullptr;
  engine::NavMeshLink* link = nullptr;
  OffMeshLinkExtension* extension = nullptr;
  ParkourAreaManager* areas = nullptr;
  std::vector<ParkourArea*> area;

  explicit GapCourse(int firstStage = 0, bool holdLink = true) {
    root = GameObject::Create("Course");
    root->AddComponent<engine::NavMeshSurface>()->SetCollectObjects(engine::NavCollectObjects::Children);
    Slab("A", root->transform(), {0, -0.5f, -2.5f}, {6, 1, 15});
    Slab("B", root->transform(), {0, -0.5f, 24.5f}, {6, 1, 31});
    GameObject* l = GameObject::Create("Link");
    link = l->AddComponent<engine::NavMeshLink>();
    link->SetStartPoint({0, 0, 4});
    link->SetEndPoint({0, 0, 10});
    link->SetWidth(4);
    link->SetBidirectional(false);
    extension = l->AddComponent<OffMeshLinkExtension>();

    GameObject* m = GameObject::Create("Areas");
    m->SetActive(false);
    areas = m->AddComponent<ParkourAreaManager>();
    areas->startIndex = firstStage;
    const std::vector<std::vector<float>> zs = {{-8, 0, 3.5f}, {10, 20, 30}};
    for (size_t i = 0; i < zs.size(); ++i) {
      GameObject* a = GameObject::Create("Area" + std::to_string(i));
      a->SetActive(false);
      auto* pa = a->AddComponent<ParkourArea>();
      for (float z : zs[i]) {
        GameObject* p = GameObject::Create("P");
        p->transform()->SetParent(a->transform(), false);
        p->transform()->SetPosition({0, 0, z});
        pa->Points.emplace_back(p->transform());
      }
      area.push_back(pa);
      areas->areas.emplace_back(pa);
    }
    area[0]->links.emplace_back(link);
    for (ParkourArea* pa : area) pa->gameObject()->SetActive(true);
    m->SetActive(true);
    if (holdLink) area[0]->Connect();
  }
};

// A bot with an agent and a controller, facing +z at `at`. autoTraverse off, 6 m/s.
inline AgentController* MakeAgentBot(const Vector3& at, const char* name = "Bot") {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->SetAutoTraverseOffMeshLink(false);
  agent->SetSpeed(6);
  agent->SetAcceleration(30);
  auto* c = go->AddComponent<AgentController>();
  c->baseJumpTime = 0.1f;
  c->minJumpTime = 0.3f;
  c->jumpForce = 1;
  c->jumpLookSpeed = 10;
  return c;
}

}  // namespace game::bots_test
