#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

// The GPU side (and ReadPixels) lives in detail/GpuResources.cpp, next to the rest of the GL copies.
RenderTexture::RenderTexture(int width, int height) : Texture(std::max(1, width), std::max(1, height), Color::clear()) {
  SetWrapMode(TextureWrapMode::Clamp);
}

}  // namespace engine
