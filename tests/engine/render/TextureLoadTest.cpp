// Image files: the size is known at load, the pixels (and mipmaps asked for at load) made
// when first asked for; a file whose header reads but whose image data does not shows
// transparent, said once.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

std::vector<std::uint8_t> ShippedPicture(std::filesystem::path& path) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(BP_SOURCE_DIR "/assets/resources/Pictures"))
    if (entry.path().extension() == ".png") {
      path = entry.path();
      std::ifstream in(path, std::ios::binary);
      return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
  return {};
}

// Width and height as the file's header states them (big-endian, after the signature).
int HeaderNumber(const std::vector<std::uint8_t>& png, size_t at) {
  return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
}

TEST(TextureLoad, SizeAtOncePixelsOnFirstUseAndABrokenBodyShowsTransparent) {
  std::filesystem::path path;
  const std::vector<std::uint8_t> png = ShippedPicture(path);
  ASSERT_GT(png.size(), 64u) << "no picture under assets/resources/Pictures";
  const int w = HeaderNumber(png, 16), h = HeaderNumber(png, 20);

  auto tex = Texture::LoadFromFile(path.string());
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), w);
  EXPECT_EQ(tex->height(), h);
  ASSERT_EQ(tex->pixels().size(), static_cast<size_t>(w) * h * 4);
  bool drawn = false;
  for (size_t i = 3; i < tex->pixels().size() && !drawn; i += 4) drawn = tex->pixels()[i] > 0;
  EXPECT_TRUE(drawn) << "every pixel of " << path << " came out transparent";
  tex->GenerateMipmaps();
  EXPECT_GT(tex->mipmapCount(), 1);

  // Changing the pixels before they were ever decoded keeps the change.
  auto drawnOver = Texture::LoadFromMemory(png.data(), png.size(), "drawn over");
  ASSERT_NE(drawnOver, nullptr);
  drawnOver->SetPixel(0, 0, Color::red());
  EXPECT_EQ(drawnOver->GetPixel(0, 0), Color::red());
  auto resized = Texture::LoadFromMemory(png.data(), png.size(), "resized");
  resized->Reinitialize(2, 2);
  EXPECT_EQ(resized->pixels(), std::vector<std::uint8_t>(16, 0));

  // The header and no more: the size reads, the image does not.
  LogCapture log;
  std::vector<std::uint8_t> cut(png.begin(), png.begin() + 40);
  auto broken = Texture::LoadFromMemory(cut.data(), cut.size(), "cut.png");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->width(), w);
  EXPECT_EQ(broken->pixels(), std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 0));
  EXPECT_EQ(broken->GetPixel(0, 0), Color::clear());
  EXPECT_EQ(log.Count("Texture cut.png: cannot decode image"), 1u);

  // Mipmaps asked for at load are built at their first use, so they decode nothing before it.
  auto lazy = Texture::LoadFromMemory(cut.data(), cut.size(), "lazy.png");
  ASSERT_NE(lazy, nullptr);
  lazy->RequestMipmaps();
  EXPECT_EQ(log.Count("Texture lazy.png: cannot decode image"), 0u);
  EXPECT_TRUE(lazy->hasMipmaps());
  EXPECT_EQ(log.Count("Texture lazy.png: cannot decode image"), 1u);
  auto chain = Texture::LoadFromMemory(png.data(), png.size(), "chain");
  chain->RequestMipmaps();
  chain->SetPixel(0, 0, Color::red());  // a change before the chain is built is in it
  auto eager = Texture::LoadFromMemory(png.data(), png.size(), "eager");
  eager->SetPixel(0, 0, Color::red());
  eager->GenerateMipmaps();
  ASSERT_GT(chain->mipmapCount(), 1);
  ASSERT_EQ(chain->mipmapCount(), eager->mipmapCount());
  EXPECT_EQ(chain->mipLevel(1).rgba, eager->mipLevel(1).rgba);
  const int levels = chain->mipmapCount();
  chain->Apply();
  EXPECT_EQ(chain->mipmapCount(), levels);
  chain->ClearMipmaps();
  EXPECT_EQ(chain->mipmapCount(), 1);

  // Not even a header: no texture, as before.
  std::vector<std::uint8_t> junk(100, 7);
  EXPECT_EQ(Texture::LoadFromMemory(junk.data(), junk.size(), "junk.png"), nullptr);
  EXPECT_EQ(Texture::LoadFromMemory(nullptr, 0, "empty.png"), nullptr);
  EXPECT_EQ(log.Count("cannot decode image"), 4u);
}

}  // namespace
}  // namespace engine
