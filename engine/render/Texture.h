// Texture: RGBA8 pixels on the CPU, uploaded to the GPU by the RenderSystem when one
// exists (lazily, on first use, and again after Apply()). Safe to create headless.
// An image file is decoded when its pixels are first asked for (its size is read at once):
// the many interface pictures that a headless run never draws cost no decoding.
// Image files loaded as resources carry a mipmap chain (built on the CPU, so every GL
// flavour gets the same levels, and only when first asked for, so it does not force the
// decoding); the renderer samples it trilinearly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
// How texels are kept: RGBA32 in four bytes (red, green, blue, alpha); Alpha8 in one byte of
// alpha over white (glyph coverage), a quarter of the memory here and on the GPU.
enum class TextureFormat { RGBA32, Alpha8 };
enum class TextureWrapMode { Repeat, Clamp };

// An Asset: Resources::Load<Texture>("Textures/Grid") reads Textures/Grid.png (or .jpg).
class Texture : public Asset {
 public:
  Texture() = default;
  // width x height pixels of `fill`.
  Texture(int width, int height, const Color& fill = Color::white());

  // PNG (or anything stb_image reads). On failure logs the path and the reason and
  // returns nullptr.
  static std::shared_ptr<Texture> LoadFromFile(const std::string& path);
  static std::shared_ptr<Texture> LoadFromMemory(const std::uint8_t* data, std::size_t size,
                                                 const std::string& context);
  // Row-major RGBA8, top row first; rgba.size() must be width * height * 4 (else logs
  // and returns nullptr).
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // Shared 1 x 1 white texture (the "no texture" binding).
  static std::shared_ptr<Texture> White();

  int width() const { return w; }
  int height() const { return h; }
  const std::string& name() const { return texName; }
  void SetName(std::string n) { texName = std::move(n); }

  TextureFormat format() const { return texFormat; }
  int bytesPerTexel() const { return texFormat == TextureFormat::Alpha8 ? 1 : 4; }

  // x from the left, y from the top. Out-of-range reads give clear.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Row-major, top row first, bytesPerTexel() bytes a texel.
  const std::vector<std::uint8_t>& pixels() const {
    Decode();
    return rgba;
  }
  std::vector<std::uint8_t>& mutablePixels() {
    Decode();
    return rgba;
  }
  // Resizes (contents cleared to transparent), keeping the format or taking `format`.
  void Reinitialize(int width, int height);
  void Reinitialize(int width, int height, TextureFormat format);
  // Marks the pixels changed so the GPU copy is refreshed (and the mipmaps rebuilt, when
  // the texture has them).
  void Apply();

  // Builds the chain of half-size levels down to 1 x 1 from the pixels (each texel the
  // alpha-weighted mean of the 2 x 2 texels above it, so transparent texels do not darken
  // their neighbours). Level 0 is the texture itself. Levels keep the texture's format.
  void GenerateMipmaps();
  // The same chain, built when it is first asked for (hasMipmaps, mipmapCount, mipLevel).
  void RequestMipmaps();
  void ClearMipmaps();
  bool hasMipmaps() const {
    EnsureMipmaps();
    return !mips.empty();
  }
  // 1 without mipmaps; otherwise 1 + floor(log2(max(width, height))).
  int mipmapCount() const {
    EnsureMipmaps();
    return 1 + static_cast<int>(mips.size());
  }
  struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  // Level `level` >= 1 of the chain (level 0 is pixels()); valid until the next change.
  const MipLevel& mipLevel(int level) const {
    EnsureMipmaps();
    return mips[static_cast<size_t>(level - 1)];
  }

  FilterMode filterMode() const { return filter; }
  void SetFilterMode(FilterMode f) { filter = f; ++texVersion; }
  TextureWrapMode wrapMode() const { return wrap; }
  void SetWrapMode(TextureWrapMode m) { wrap = m; ++texVersion; }

  std::uint64_t version() const { return texVersion; }
  // Owned by the renderer (GPU texture); empty when no RenderSystem exists.
  mutable std::shared_ptr<void> gpuCache;

 private:
  // Decodes `encoded` into the pixels, once; a file that fails here (its header read well)
  // is logged and left transparent.
  void Decode() const {
    if (!encoded.empty()) DecodeNow();
  }
  void DecodeNow() const;
  void EnsureMipmaps() const {
    if (mipsPending) BuildMipmaps();
  }
  void BuildMipmaps() const;

  int w = 0;
  int h = 0;
  mutable std::vector<std::uint8_t> rgba;
  mutable std::vector<std::uint8_t> encoded;  // the file's bytes until decoded
  std::string source;                         // where they came from, for the log
  mutable std::vector<MipLevel> mips;
  bool mipsWanted = false;           // rebuilt after Apply()
  mutable bool mipsPending = false;  // wanted and not built yet
  std::string texName;
  FilterMode filter = FilterMode::Bilinear;
  TextureWrapMode wrap = TextureWrapMode::Repeat;
  TextureFormat texFormat = TextureFormat::RGBA32;
  std::uint64_t texVersion = 1;
};

}  // namespace engine
