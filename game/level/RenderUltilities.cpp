/*
 * Applies one alpha to a renderer's materials: the renderer overload passes them one by one to the
 * material overload, and null pointers are skipped in both.
 */
#include "game/level/RenderUltilities.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void RenderUltilities::SetAlpha(engine::MeshRenderer* renderer, float alpha) {
  if (!renderer) return;
  for (const auto& mat : renderer->materials()) SetAlpha(mat.get(), alpha);
}

void RenderUltilities::SetAlpha(engine::Material* mat, float alpha) {
  if (!mat) return;
  engine::Color c = mat->GetColor("_BaseColor");
  c.a = alpha;
  mat->SetColor("_BaseColor", c);
}

}  // namespace game
