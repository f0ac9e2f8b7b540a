// The brain's lens lands in the render Camera on its object.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/engine/camera/CameraTestUtil.h"

namespace engine {
namespace {

// Gives a still virtual camera a lens with three values that differ from one another, runs a
// single frame with a zero blend time so that nothing is mixed in, and reads the values back from
// the Camera beside the brain.
TEST(CameraRenderTest, BrainWritesFieldOfViewAndClipPlanesIntoTheCamera) {
  Engine engine;
  CameraBrain* brain = camera_test::MakeBrain(0);
  auto* camera = brain->gameObject()->AddComponent<Camera>();
  VirtualCamera* vcam = camera_test::MakeStillCamera("Still", 10, {0, 1, 0});
  LensSettings lens;
  lens.fieldOfView = 72;
  lens.nearClipPlane = 0.1f;
  lens.farClipPlane = 500;
  vcam->SetLens(lens);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 72);
  EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.1f);
  EXPECT_FLOAT_EQ(camera->farClipPlane(), 500);
}

}  // namespace
}  // namespace engine
