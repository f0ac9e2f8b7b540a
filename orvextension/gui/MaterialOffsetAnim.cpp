/*
 * Scrolls a texture by adding to the material's offset every frame while isPlaying is set; Play
 * and Stop only switch that flag.
 */
#include "orvextension/gui/MaterialOffsetAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace OrvExtension::Animation {

void MaterialOffsetAnim::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("deltaSpeed", deltaSpeed);
}

void MaterialOffsetAnim::Update() {
  if (!isPlaying) return;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  auto material = renderer ? renderer->material() : nullptr;
  // Checked each frame, so scrolling begins once a material appears, while warned limits the
  // message to one.
  if (!material) {
    if (!warned)
      engine::Log::Warning(engine::Str("[MaterialOffsetAnim] ", gameObject()->name(),
                                       ": no MeshRenderer with a material; add one or remove this component"));
    warned = true;
    return;
  }
  // Scaled by frame time to be independent of frame rate: speed 0.5 over a 0.02 s frame adds 0.01.
  material->SetMainTextureOffset(material->mainTextureOffset() + deltaSpeed * engine::Time::deltaTime());
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::MaterialOffsetAnim)
