/*
 * Holds an image as bytes on the CPU and puts off the costly work until it is needed. A loaded
 * image keeps its compressed bytes, with only its size read, until pixel access decodes them; mip
 * levels are likewise marked as wanted and built later from the decoded texels. Apply and the
 * calls that change size or mipmaps raise texVersion, but SetPixel does not, so a batch of edits
 * ends with Apply.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>

#include <stb_image.h>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, const Color& fill) {
  w = std::max(0, width);
  h = std::max(0, height);
  rgba.resize(static_cast<size_t>(w) * h * 4);
  std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, rgba.begin() + i);
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path) {
  bool opened = false;
  auto bytes = ReadFileBytes(path, &opened);
  if (!bytes) {
    if (opened) Log::Error(Str("Texture: cannot read '", path, "'"));
    else Log::Error(Str("Texture: cannot open '", path, "'; check the path (relative to the working folder)"));
    return nullptr;
  }
  auto tex = LoadFromMemory(bytes->data(), bytes->size(), path);
  if (tex) {
    size_t slash = path.find_last_of('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "art/bike.png" gives the name "bike"; without a dot, find_last_of returns npos and the whole
    // base name is kept.
    tex->SetName(base.substr(0, base.find_last_of('.')));
  }
  return tex;
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const std::uint8_t* data, std::size_t size,
                                                 const std::string& context) {
  int x = 0, y = 0, n = 0;
  // stb takes the length as an int, so the range is checked before the cast.
  const bool known = size > 0 && size <= static_cast<std::size_t>(INT32_MAX) &&
                     stbi_info_from_memory(data, static_cast<int>(size), &x, &y, &n) && x > 0 && y > 0;
  if (!known) {
    Log::Error(Str("Texture ", context, ": cannot decode image (", size == 0 ? "empty" : stbi_failure_reason(),
                   "); texture not loaded"));
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->w = x;
  tex->h = y;
  // Decoding happens after this returns, so the texture needs its own copy of the caller's bytes.
  tex->encoded.assign(data, data + size);
  tex->source = context;
  return tex;
}

// Const because reading a pixel can trigger it. Success or failure, it leaves w * h * 4 bytes in
// rgba, so callers can index without a further check, and it drops the compressed bytes.
void Texture::DecodeNow() const {
  int x = 0, y = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &x, &y, &n, 4);
  if (px && x == w && y == h) {
    rgba.assign(px, px + static_cast<size_t>(x) * y * 4);
  } else {
    Log::Error(Str("Texture ", source, ": cannot decode image (", px ? "its size changed" : stbi_failure_reason(),
                   "); shown transparent"));
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  }
  if (px) stbi_image_free(px);
  encoded.clear();
  encoded.shrink_to_fit();
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> pixels) {
  // The size must match exactly: 2 x 3 pixels need 24 bytes.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
    Log::Error(Str("Texture::FromPixels: ", pixels.size(), " bytes do not make ", width, " x ", height,
                   " RGBA pixels; texture not created"));
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->w = width;
  tex->h = height;
  tex->rgba = std::move(pixels);
  return tex;
}

std::shared_ptr<Texture> Texture::White() {
  // One texture is shared by all callers, so an edit to it shows everywhere.
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1, Color::white());
    t->SetName("White");
    return t;
  }();
  return white;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w || y >= h) return Color::clear();
  Decode();
  // Alpha8 stores one byte per texel, so the index is not multiplied by 4; the colour reads as
  // white.
  if (texFormat == TextureFormat::Alpha8) return Color32(255, 255, 255, rgba[static_cast<size_t>(y) * w + x]).ToColor();
  const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  return Color32(p[0], p[1], p[2], p[3]).ToColor();
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  Decode();
  if (texFormat == TextureFormat::Alpha8) {
    rgba[static_cast<size_t>(y) * w + x] = ToByte(c.a);
    return;
  }
  std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Texture::Reinitialize(int width, int height) { Reinitialize(width, height, texFormat); }

void Texture::Reinitialize(int width, int height, TextureFormat format) {
  // Compressed bytes left here could later be decoded over the new texels.
  encoded.clear();
  texFormat = format;
  w = std::max(0, width);
  h = std::max(0, height);
  rgba.assign(static_cast<size_t>(w) * h * bytesPerTexel(), 0);
  mips.clear();
  mipsWanted = mipsPending = false;
  ++texVersion;
}

void Texture::Apply() {
  if (mipsWanted) {
    // Levels built from the old texels are stale, so they are dropped and marked for rebuilding.
    mips.clear();
    mipsPending = true;
  }
  ++texVersion;
}

void Texture::ClearMipmaps() {
  mips.clear();
  mipsWanted = mipsPending = false;
  ++texVersion;
}

void Texture::RequestMipmaps() {
  mips.clear();
  mipsWanted = mipsPending = true;
  ++texVersion;
}

void Texture::GenerateMipmaps() {
  RequestMipmaps();
  BuildMipmaps();
}

// Halves the image until it is 1 x 1, each level made from the one before: 8 x 2 gives 4 x 1, 2 x
// 1 and 1 x 1. A 1 x 1 image gets no levels.
void Texture::BuildMipmaps() const {
  mipsPending = false;
  Decode();
  mips.clear();
  const std::vector<std::uint8_t>* src = &rgba;
  // With 4 bytes per texel, alpha is byte 3 after three colours; with 1 byte it is byte 0 and the
  // colour loops do nothing.
  const int bpp = bytesPerTexel(), colours = bpp - 1, alphaAt = bpp - 1;
  int sw = w, sh = h;
  while (sw > 1 || sh > 1) {
    MipLevel next;
    next.width = std::max(1, sw / 2);
    next.height = std::max(1, sh / 2);
    next.rgba.resize(static_cast<size_t>(next.width) * next.height * bpp);
    for (int y = 0; y < next.height; ++y) {
      for (int x = 0; x < next.width; ++x) {
        // The 2 x 2 block above; a side of length 1 repeats its single texel.
        float sum[3] = {0, 0, 0}, alpha = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            int sx = std::min(x * 2 + dx, sw - 1), sy = std::min(y * 2 + dy, sh - 1);
            const std::uint8_t* p = &(*src)[(static_cast<size_t>(sy) * sw + sx) * bpp];
            float a = p[alphaAt] / 255.0f;
            // Colours are weighted by alpha so that clear texels do not tint the edges. One opaque
            // red texel and three clear ones give red 255 with alpha 64, not a darkened red.
            for (int c = 0; c < colours; ++c) sum[c] += p[c] * a;
            alpha += a;
          }
        }
        std::uint8_t* out = &next.rgba[(static_cast<size_t>(y) * next.width + x) * bpp];
        for (int c = 0; c < colours; ++c) {
          float v = alpha > 0 ? sum[c] / alpha : 0.0f;
          out[c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
        }
        out[alphaAt] = static_cast<std::uint8_t>(std::clamp(alpha / 4.0f * 255.0f + 0.5f, 0.0f, 255.0f));
      }
    }
    mips.push_back(std::move(next));
    // Taken again after each push_back, which may move the stored levels and has emptied next.
    src = &mips.back().rgba;
    sw = mips.back().width;
    sh = mips.back().height;
  }
}

namespace {
// Initialising this constant is what registers the loader; its value carries no information.
const bool registered = [] {
  // Loaded images are drawn at every distance (tiled ground, pictures scaled down), so
  // they get mipmaps, built at their first upload: a headless run decodes none of them.
  Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg", ".tga"}, [](const std::string& file) {
    auto tex = Texture::LoadFromFile(file);
    if (tex) tex->RequestMipmaps();
    return tex;
  });
  return true;
}();
}  // namespace

}  // namespace engine
