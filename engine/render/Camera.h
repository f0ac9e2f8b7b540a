// Camera: a perspective view from its Transform (looking down its forward, +Z).
// Screen points are pixels from the bottom-left with z the distance along the view.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  ENGINE_COMPONENT(Camera)
  ~Camera() override;
  void Reflect(FieldVisitor& v) override {
    v("fieldOfView", fov);
    v("nearClipPlane", nearPlane);
    v("farClipPlane", farPlane);
    v("backgroundColor", background);
    v("clearFlags", clear);
    v("depth", cameraDepth);
    v("cullingMask", mask);
  }

  // The enabled camera tagged "MainCamera", else the first enabled one drawing to the
  // screen; null for none.
  static Camera* main();
  // Enabled cameras in creation order.
  static const std::vector<Camera*>& allCameras();

  float fieldOfView() const { return fov; }
  void SetFieldOfView(float degrees) { fov = degrees; }
  float nearClipPlane() const { return nearPlane; }
  void SetNearClipPlane(float d) { nearPlane = d; }
  float farClipPlane() const { return farPlane; }
  void SetFarClipPlane(float d) { farPlane = d; }
  Color backgroundColor() const { return background; }
  void SetBackgroundColor(const Color& c) { background = c; }
  CameraClearFlags clearFlags() const { return clear; }
  void SetClearFlags(CameraClearFlags f) { clear = f; }
  // Cameras draw in ascending depth.
  float depth() const { return cameraDepth; }
  void SetDepth(float d) { cameraDepth = d; }

  // Layers this camera draws (bit n for layer n); all by default.
  int cullingMask() const { return mask; }
  void SetCullingMask(int m) { mask = m; }
  bool DrawsLayer(int layer) const { return layer < 0 || layer > 31 || (mask >> layer) & 1; }

  // With a target the camera draws into it, before the screen's cameras, every frame;
  // null draws to the screen.
  const std::shared_ptr<RenderTexture>& targetTexture() const { return target; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> t) { target = std::move(t); }

  // Width over height of the target texture, else of the screen.
  float aspect() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // x, y in pixels from the bottom-left; z the distance in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // Unit direction from the camera through a screen point.
  Vector3 ScreenPointToDirection(const Vector3& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float fov = 60.0f;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Color background{0.19f, 0.3f, 0.47f, 1.0f};
  CameraClearFlags clear = CameraClearFlags::Skybox;
  float cameraDepth = 0.0f;
  int mask = -1;
  std::shared_ptr<RenderTexture> target;
};

}  // namespace engine
