// Collision avoidance against real colliders through the physics layer.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/engine/camera/CameraTestUtil.h"

namespace engine {
namespace {

using camera_test::ExpectNear;
using camera_test::MakeBrain;
using camera_test::MakeChaseCamera;
using camera_test::RigidBody;

class CameraPhysicsTest : public ::testing::Test {
 protected:
  GameObject* Box(const char* name, const Vector3& position, const Vector3& size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  Engine engine;
};

TEST_F(CameraPhysicsTest, WallBetweenTargetAndCameraPullsCameraInFrontOfIt) {
  // The rider's own collider around the pivot must not count as an obstacle.
  GameObject* rider = Box("Rider", {0, 0, 0}, {1, 2, 1});
  rider->SetTag("Player");
  // Part of the rider sticking out behind the pivot, in the sweep's way.
  Box("Bike", {0, 0, -1.5f}, {1, 1, 1})->SetTag("Player");
  GameObject* wall = Box("Wall", {0, 0, -4}, {6, 6, 1});  // near face at z = -3.5
  CameraBrain* brain = MakeBrain();
  VirtualCamera* cam = MakeChaseCamera("Chase", rider->transform(), RigidBody(10));
  auto* collision = cam->gameObject()->AddComponent<CameraCollision>();
  collision->SetCameraRadius(0.3f);

  engine.RunFrames(2);
  ExpectNear(brain->transform()->position(), {0, 0, -3.5f + 0.3f}, 0.05f);

  // On a layer the camera does not collide against, the wall is seen through.
  wall->SetLayer(8);
  collision->SetCollideAgainst(~(1 << 8));
  collision->SetDampingFromCollision(0);
  engine.RunFrames(2);
  ExpectNear(brain->transform()->position(), {0, 0, -10}, 1e-3f);
}

// A trigger volume on a trigger layer keeps the camera out of it: where the camera would sit
// inside one, it is pulled in front of it. One the view only looks across (a pickup the rider
// has just ridden through) leaves the camera where it is, as do triggers on other layers and
// a volume the tracked point is inside.
TEST_F(CameraPhysicsTest, TriggersOnTheTriggerLayersKeepTheCameraOutOfThem) {
  GameObject* rider = Box("Rider", {0, 0, 0}, {1, 2, 1});
  rider->SetTag("Player");
  GameObject* pickup = Box("Pickup", {0, 0, -10}, {2, 2, 2}, 10);  // round the camera, near face at z = -9
  pickup->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* zone = Box("Zone", {0, 0, -2}, {8, 8, 1}, 2);  // a big trigger on another layer
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  CameraBrain* brain = MakeBrain();
  VirtualCamera* cam = MakeChaseCamera("Chase", rider->transform(), RigidBody(10));
  auto* collision = cam->gameObject()->AddComponent<CameraCollision>();
  collision->SetCameraRadius(0.3f);
  collision->SetDampingFromCollision(0);

  engine.RunFrames(2);
  ExpectNear(brain->transform()->position(), {0, 0, -10}, 1e-3f);  // triggers pass by default

  collision->SetCollideAgainstTriggers(1 << 10);
  struct Case {
    const char* what;
    Vector3 pickupAt;
    Vector3 cameraAt;
  };
  for (const Case& c : {
           Case{"the camera would sit inside it", {0, 0, -10}, {0, 0, -9.0f + 0.3f}},
           Case{"the camera's sphere would touch it", {0, 0, -11.2f}, {0, 0, -10.2f + 0.3f}},
           Case{"the view looks across it", {0, 0, -5}, {0, 0, -10}},
           Case{"the rider rides through it", {0, 0, 0}, {0, 0, -10}},
       }) {
    SCOPED_TRACE(c.what);
    pickup->transform()->SetPosition(c.pickupAt);
    engine.RunFrames(2);
    ExpectNear(brain->transform()->position(), c.cameraAt, 0.05f);
  }
}

}  // namespace
}  // namespace engine
