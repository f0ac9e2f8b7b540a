// RenderTexture: a colour + depth target a Camera draws into (see Camera::SetTargetTexture).
// It is a Texture, so anything that draws textures (a RawImage, a material) can show it.
// The GPU side is made by the RenderSystem on first use; headless it stays a plain
// texture of the given size and nothing is drawn into it.
#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  // width x height pixels (at least 1 x 1).
  RenderTexture(int width, int height);

  static std::shared_ptr<RenderTexture> Create(int width, int height) {
    return std::make_shared<RenderTexture>(width, height);
  }

  // Copies what the GPU holds into pixels() (top row first), so GetPixel reads the last
  // rendered image. False, with a log line, when nothing is rendered yet or headless.
  bool ReadPixels();

  // Frames rendered into this texture so far.
  int renderCount() const { return renders; }
  void MarkRendered() { ++renders; }

 private:
  int renders = 0;
};

}  // namespace engine
