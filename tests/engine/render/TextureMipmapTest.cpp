#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {
namespace {

// A black and white checker of single texels.
std::shared_ptr<Texture> Checker(int w, int h) {
  auto tex = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) tex->SetPixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
  return tex;
}

TEST(TextureMipmaps, HalveDownToOneTexelAveragingTheBlockAbove) {
  auto tex = Checker(8, 8);
  EXPECT_EQ(tex->mipmapCount(), 1);
  tex->GenerateMipmaps();
  ASSERT_EQ(tex->mipmapCount(), 4);  // 8, 4, 2, 1
  for (int level = 1; level < 4; ++level) {
    const Texture::MipLevel& m = tex->mipLevel(level);
    EXPECT_EQ(m.width, 8 >> level);
    EXPECT_EQ(m.height, 8 >> level);
    for (size_t i = 0; i < m.rgba.size(); i += 4) {
      EXPECT_NEAR(m.rgba[i], 128, 1) << "level " << level;  // a checker averages to grey
      EXPECT_EQ(m.rgba[i + 3], 255);
    }
  }
}

TEST(TextureMipmaps, OddAndFlatSizesKeepAtLeastOneTexel) {
  auto tex = Checker(6, 3);
  tex->GenerateMipmaps();
  ASSERT_EQ(tex->mipmapCount(), 3);  // 6 x 3, 3 x 1, 1 x 1
  EXPECT_EQ(tex->mipLevel(1).width, 3);
  EXPECT_EQ(tex->mipLevel(1).height, 1);
  EXPECT_EQ(tex->mipLevel(2).width, 1);
  EXPECT_EQ(tex->mipLevel(2).height, 1);
}

TEST(TextureMipmaps, TransparentTexelsDoNotDarkenTheirNeighbours) {
  // A red texel beside three transparent black ones: the level below stays red, a quarter opaque.
  auto tex = std::make_shared<Texture>(2, 2, Color(0, 0, 0, 0));
  tex->SetPixel(0, 0, Color(1, 0, 0, 1));
  tex->GenerateMipmaps();
  const auto& px = tex->mipLevel(1).rgba;
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_NEAR(px[3], 64, 1);
}

TEST(TextureMipmaps, AlphaOnlyTexturesKeepOneByteATexelAndReadAsWhite) {
  Texture tex;
  tex.Reinitialize(4, 2, TextureFormat::Alpha8);
  EXPECT_EQ(tex.pixels().size(), 8u);
  tex.SetPixel(1, 0, Color(0, 0, 0, 1));
  tex.SetPixel(0, 1, Color(1, 0, 0, 0.5f));
  // Only the alpha is kept; every texel reads white.
  EXPECT_EQ(tex.GetPixel(1, 0), Color32(255, 255, 255, 255).ToColor());
  EXPECT_EQ(tex.GetPixel(0, 1), Color32(255, 255, 255, 128).ToColor());
  EXPECT_EQ(tex.GetPixel(3, 1).a, 0.0f);
  tex.GenerateMipmaps();
  ASSERT_EQ(tex.mipmapCount(), 3);  // 4 x 2, 2 x 1, 1 x 1
  // The left 2 x 2 block: 255, 128 and two clear texels.
  EXPECT_EQ(tex.mipLevel(1).rgba.size(), 2u);
  EXPECT_NEAR(tex.mipLevel(1).rgba[0], (255 + 128) / 4, 1);
  EXPECT_EQ(tex.mipLevel(1).rgba[1], 0);
  // Resized in its own format until another is asked for.
  tex.Reinitialize(2, 2);
  EXPECT_EQ(tex.format(), TextureFormat::Alpha8);
  EXPECT_EQ(tex.pixels().size(), 4u);
  tex.Reinitialize(2, 2, TextureFormat::RGBA32);
  EXPECT_EQ(tex.pixels().size(), 16u);
}

TEST(TextureMipmaps, ApplyRebuildsTheChainFromChangedPixels) {
  auto tex = std::make_shared<Texture>(2, 2, Color::black());
  tex->GenerateMipmaps();
  EXPECT_EQ(tex->mipLevel(1).rgba[0], 0);
  const auto before = tex->version();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color::white());
  tex->Apply();
  EXPECT_EQ(tex->mipLevel(1).rgba[0], 255);
  EXPECT_GT(tex->version(), before);
}

}  // namespace
}  // namespace engine
