// Indexed pictures as the engine reads them back: exact when the colours fit the palette,
// close on a picture of many more, alpha kept, and the same file each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tools/pictures/PalettePng.h"

namespace pictures {
namespace {

using engine::test::FreshTestPath;
using engine::test::ReadBytes;

TEST(PalettePng, FewColoursComeBackExactlyWithTheirAlpha) {
  const int w = 40, h = 30;
  std::vector<std::uint8_t> rgba(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    const int c = i % 200;  // 200 colours with every kind of alpha, see-through ones among them
    const std::uint8_t px[4] = {std::uint8_t(c * 7), std::uint8_t(255 - c), std::uint8_t(c * 13), std::uint8_t(c % 5 == 0 ? 0 : c % 5 == 1 ? 255 : c)};
    std::copy(px, px + 4, rgba.begin() + i * 4);
  }
  const std::string path = FreshTestPath("palette", ".png").string();
  ASSERT_TRUE(WritePalettePng(path, w, h, rgba));
  auto back = engine::Texture::LoadFromFile(path);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width(), w);
  ASSERT_EQ(back->height(), h);
  const auto& px = back->pixels();
  int wrong = 0;
  for (int i = 0; i < w * h * 4; i += 4) {
    if (px[i + 3] != rgba[i + 3]) ++wrong;
    else if (rgba[i + 3] > 0 && !std::equal(rgba.begin() + i, rgba.begin() + i + 3, px.begin() + i)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  std::filesystem::remove(path);
}

TEST(PalettePng, ManyColoursStayCloseAndTheFileIsSmallAndTheSameEachTime) {
  // A sky-like gradient with a textured band: thousands of colours.
  const int w = 256, h = 128;
  std::vector<std::uint8_t> rgba(w * h * 4);
  unsigned noise = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int grain = y > h / 2 ? int(noise >> 28) - 8 : 0;
      std::uint8_t* p = &rgba[(y * w + x) * 4];
      p[0] = std::uint8_t(std::clamp(40 + x / 3 + grain, 0, 255));
      p[1] = std::uint8_t(std::clamp(90 + y + grain, 0, 255));
      p[2] = std::uint8_t(std::clamp(230 - y / 2 + grain, 0, 255));
      p[3] = 255;
    }
  const std::string first = FreshTestPath("palette", "-a.png").string(), second = FreshTestPath("palette", "-b.png").string();
  ASSERT_TRUE(WritePalettePng(first, w, h, rgba));
  ASSERT_TRUE(WritePalettePng(second, w, h, rgba));
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
  EXPECT_LT(ReadBytes(first).size(), rgba.size() / 4) << "no smaller than one byte a pixel";
  auto back = engine::Texture::LoadFromFile(first);
  ASSERT_NE(back, nullptr);
  const auto& px = back->pixels();
  // Dithered: a pixel may stray, what the eye averages over a few pixels may not.
  double total = 0, worstBlock = 0;
  for (int by = 0; by < h; by += 4)
    for (int bx = 0; bx < w; bx += 4)
      for (int k = 0; k < 4; ++k) {
        double block = 0;
        for (int y = by; y < by + 4; ++y)
          for (int x = bx; x < bx + 4; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4 + k;
            block += int(px[i]) - int(rgba[i]);
            total += std::abs(int(px[i]) - int(rgba[i]));
          }
        worstBlock = std::max(worstBlock, std::abs(block / 16));
      }
  EXPECT_LT(worstBlock, 8.0);  // about 3%: no visible step
  EXPECT_LT(total / (w * h * 4), 3.0);
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

TEST(PalettePng, AnUnwritablePathIsRefused) {
  EXPECT_FALSE(WritePalettePng("/proc/no/such/picture.png", 2, 2, std::vector<std::uint8_t>(16, 255)));
}

}  // namespace
}  // namespace pictures
