// The interface sprites the picture tool draws: the committed files are what the tool draws
// today (a change to the tool without running it again fails here), icons are anti-aliased
// and stay inside their box, and the title band's edge lies on the card's visible edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Texture.h"
#include "tools/pictures/InterfaceSprites.h"

namespace pictures {
namespace {

std::string Resources() { return std::string(BP_SOURCE_DIR) + "/assets/resources/"; }

int Byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

float Alpha(const Canvas& c, int x, int y) { return c.Get(x, y).a; }

TEST(InterfaceSprites, CommittedFilesAreWhatTheToolDraws) {
  auto pictures = Icons();
  for (auto& p : PanelKit()) pictures.push_back(std::move(p));
  ASSERT_GE(pictures.size(), 20u);
  for (const InterfacePicture& p : pictures) {
    SCOPED_TRACE(p.path);
    auto committed = engine::Texture::LoadFromFile(Resources() + p.path + ".png");
    ASSERT_NE(committed, nullptr) << "not committed: run picturegen --badges";
    ASSERT_EQ(committed->width(), p.picture.width());
    ASSERT_EQ(committed->height(), p.picture.height());
    const auto& px = committed->pixels();
    int differing = 0;
    for (int y = 0; y < p.picture.height(); ++y)
      for (int x = 0; x < p.picture.width(); ++x) {
        const engine::Color c = p.picture.Get(x, y);
        const size_t i = (static_cast<size_t>(y) * p.picture.width() + x) * 4;
        // Colour under no alpha is not kept by every writer; compare what shows.
        if (std::abs(px[i + 3] - Byte(c.a)) > 1 || (c.a > 0.02f && (std::abs(px[i] - Byte(c.r)) > 1 ||
                                                                      std::abs(px[i + 1] - Byte(c.g)) > 1 ||
                                                                      std::abs(px[i + 2] - Byte(c.b)) > 1)))
          ++differing;
      }
    EXPECT_EQ(differing, 0) << "the committed picture is stale: run picturegen --badges";
    std::ifstream side(Resources() + p.path + ".sprite");
    std::stringstream text;
    text << side.rdbuf();
    EXPECT_EQ(text.str(), p.slicing) << "slicing file";
  }
}

TEST(InterfaceSprites, IconsAreAntiAliasedAndKeepInsideTheirBox) {
  for (const InterfacePicture& icon : Icons()) {
    SCOPED_TRACE(icon.path);
    const Canvas& c = icon.picture;
    int solid = 0, edge = 0, outside = 0;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) {
        const float a = Alpha(c, x, y);
        solid += a > 0.98f;
        edge += a > 0.02f && a <= 0.98f;
        const bool rim = x < 4 || y < 4 || x >= c.width() - 4 || y >= c.height() - 4;
        outside += rim && a > 0.02f;
      }
    const double area = double(c.width()) * c.height();
    EXPECT_GT(solid / area, 0.1) << "too faint to read at phone size";
    EXPECT_LT(solid / area, 0.75) << "a blob, not a picture";
    EXPECT_GT(edge, solid / 50) << "hard, aliased edges";
    EXPECT_EQ(outside, 0) << "runs into the edge of its box";
  }
}

TEST(InterfaceSprites, TitleBandMeetsTheCardsVisibleEdgeAndBothAreSliced) {
  const auto kit = PanelKit();
  const InterfacePicture *card = nullptr, *band = nullptr;
  for (const auto& p : kit) {
    if (p.path == "Pictures/Panel/Card") card = &p;
    if (p.path == "Pictures/Panel/TitleBand") band = &p;
    if (p.path != "Pictures/Panel/Round") {
      EXPECT_NE(p.slicing.find("\"border\""), std::string::npos) << p.path;
    }
  }
  ASSERT_TRUE(card && band);
  // The first column that is more card than shadow, at a row below the corners.
  auto edge = [](const Canvas& c, int y) {
    for (int x = 0; x < c.width(); ++x)
      if (Alpha(c, x, y) > 0.5f && c.Get(x, y).r > 0.9f) return x;
    return -1;
  };
  // A row just below the top corners, where both edges run straight.
  auto belowCorners = [](const InterfacePicture& p) {
    float left = 0, bottom = 0, right = 0, top = 0;
    EXPECT_EQ(std::sscanf(p.slicing.c_str(), "{\"border\": [%f, %f, %f, %f]", &left, &bottom, &right, &top), 4);
    return static_cast<int>(top) + 2;
  };
  const int cardEdge = edge(card->picture, belowCorners(*card));
  EXPECT_GT(cardEdge, 10) << "the card keeps a rim for its shadow";
  EXPECT_EQ(edge(band->picture, belowCorners(*band)), cardEdge);
  // The rim holds a shadow below the card, and it fades out before the picture ends.
  const Canvas& cc = card->picture;
  const float below = Alpha(cc, cc.width() / 2, cc.height() - 28);
  EXPECT_GT(below, 0.05f);
  EXPECT_LT(below, 0.5f);
  EXPECT_LT(Alpha(cc, cc.width() / 2, cc.height() - 1), 0.01f);
}

}  // namespace
}  // namespace pictures
