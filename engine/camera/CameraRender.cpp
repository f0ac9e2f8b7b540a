// The brain's lens goes into the Camera on its object: installed when engine_render is linked.
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

void WriteLens(CameraBrain& brain, const LensSettings& lens) {
  Camera* camera = brain.GetComponent<Camera>();
  if (camera == nullptr) return;
  camera->SetFieldOfView(lens.fieldOfView);
  camera->SetNearClipPlane(lens.nearClipPlane);
  camera->SetFarClipPlane(lens.farClipPlane);
}

struct Installer {
  Installer() { CameraBrain::SetLensWriter(&WriteLens); }
};
const Installer installer;

}  // namespace
}  // namespace engine
