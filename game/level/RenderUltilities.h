// RenderUltilities: alpha of a renderer's materials through their "_BaseColor".
#pragma once

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class RenderUltilities {
 public:
  // Every material of the renderer (its own copies, so shared assets stay untouched).
  static void SetAlpha(engine::MeshRenderer* renderer, float alpha);
  // Keeps the red, green and blue of "_BaseColor" and sets its alpha.
  static void SetAlpha(engine::Material* mat, float alpha);
};

}  // namespace game
