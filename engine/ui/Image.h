// Image: a sprite (or plain colour when it has none), drawn simple, nine-sliced or filled.
#pragma once

#include "engine/core/Reflect.h"
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Holds what to draw and how; the mesh is built from these fields whenever PopulateMesh is called,
// so a setter only stores its value and has nothing to rebuild.
class Image : public Graphic {
 public:
  ENGINE_COMPONENT(Image)
  void Reflect(FieldVisitor& v) override {
    ReflectGraphic(v);
    v("sprite", spriteValue);
    v("type", type);
    v("preserveAspect", preserveAspect);
    v("fillMethod", fillMethod);
    v("fillAmount", fill);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
  }

  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
  // fillOrigin values per method.
  enum OriginHorizontal { Left = 0, Right = 1 };
  enum OriginVertical { Bottom = 0, Top = 1 };
  // The values index the table of start angles in AddFilled, so their order must match it: bottom
  // -90, right 0, top 90, left 180 degrees.
  enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

  const std::shared_ptr<Sprite>& sprite() const { return spriteValue; }
  void SetSprite(std::shared_ptr<Sprite> s) { spriteValue = std::move(s); }

  Type type = Type::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount() const { return fill; }
  void SetFillAmount(float v) { fill = Mathf::Clamp01(v); }
  // Read according to fillMethod: 1 means right, top or right again for Horizontal, Vertical and
  // Radial360. Changing the method keeps the number but may change the side.
  int fillOrigin = 0;
  bool fillClockwise = true;

  // Sizes the rectangle to the sprite's size (nothing without a sprite).
  void SetNativeSize();

  void PopulateMesh(UIMesh& mesh) override;
  const Texture* mainTexture() const override;

 private:
  void AddSimple(UIMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const;
  void AddSliced(UIMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const;
  void AddFilled(UIMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const;

  std::shared_ptr<Sprite> spriteValue;
  // Share of the image shown; 0 draws nothing in Filled mode, and the other types ignore it.
  float fill = 1.0f;
};

}  // namespace engine
