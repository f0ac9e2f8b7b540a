// Bounds on JSON: nesting and size limits at parse time, and the loaders' bound on how deep
// objects may nest, each refusal naming the file and the depth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"

namespace {

using namespace engine;

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']'); }

// {"root": {"children": [{"children": [...]}]}} with `depth` objects in the chain.
std::string Chain(int depth) {
  std::string text = "{\"root\": ";
  for (int i = 1; i < depth; ++i) text += "{\"name\": \"n\", \"children\": [";
  text += "{\"name\": \"leaf\"}";
  for (int i = 1; i < depth; ++i) text += "]}";
  return text + "}";
}

TEST(JsonLimitsTest, NestingIsCountedOutsideStringsAndComments) {
  struct Case {
    const char* text;
    bool comments;
    int depth;
  };
  for (const Case& c : {Case{"1", false, 0}, Case{"[[1], {\"a\": [2]}]", false, 3},
                        Case{"[\"[[[[\", \"\\\"[[\"]", false, 1}, Case{"// [[[\n[1] /* {{{ */", true, 1},
                        Case{"{\"a\": \"}}}\"}", false, 1}, Case{"]]]][", false, 1}})
    EXPECT_EQ(JsonNestingDepth(c.text, c.comments, 100), c.depth) << c.text;
  // The scan stops once past the bound.
  EXPECT_EQ(JsonNestingDepth(Nested(47600), false, 64), 65);
}

TEST(JsonLimitsTest, TextFromOutsideIsRefusedOverItsLimitsWithTheSourceNamed) {
  std::string error;
  // 95 KB nested 47,600 levels deep: it crashed the serializer once parsed.
  EXPECT_FALSE(ParseOutsideJson("{\"k\": " + Nested(47600) + "}", "remote document", &error));
  EXPECT_NE(error.find("remote document: refused: nested more than 64 levels deep"), std::string::npos) << error;
  EXPECT_FALSE(ParseOutsideJson(std::string(2u << 20, ' ') + "1", "cache", &error));
  EXPECT_NE(error.find("cache: refused: 2097153 bytes"), std::string::npos) << error;
  EXPECT_FALSE(ParseOutsideJson("[1] // no comments from outside", "stored record", &error));
  EXPECT_NE(error.find("stored record: malformed JSON"), std::string::npos) << error;
  auto within = ParseOutsideJson(Nested(64), "ok", &error);
  ASSERT_TRUE(within);
  EXPECT_FALSE(ParseOutsideJson(Nested(3), "tight", &error, JsonLimits{100, 2}));

  // Shipped assets: comments allowed, a far higher bound, still one.
  EXPECT_TRUE(ParseJson("// fine\n" + Nested(200), "asset.json"));
  LogCapture log;
  EXPECT_FALSE(ParseJson(Nested(40000), "deep.json"));
  EXPECT_TRUE(log.Contains("deep.json: refused: nested more than 256 levels deep", LogLevel::Error));
}

TEST(JsonLimitsTest, TemplatesAndScenesNestedTooDeepAreRefusedWithTheFileAndDepth) {
  Engine engine;
  {
    // 20,000 nested children: refused by the parser, before any loader walks it.
    LogCapture log;
    EXPECT_FALSE(ParseJson(Chain(20000), "Prefabs/Deep.json"));
    EXPECT_TRUE(log.Contains("Prefabs/Deep.json: refused: nested more than", LogLevel::Error));
  }
  {
    // Within the parser's bound but past the loaders'.
    LogCapture log;
    auto document = ParseJson(Chain(100), "Prefabs/Tall.json");
    ASSERT_TRUE(document);
    EXPECT_EQ(Prefab::FromDocument({std::move(*document)}, "Prefabs/Tall.json"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Tall.json: objects nest deeper than 64 levels (at depth 65", LogLevel::Error));
    auto fits = ParseJson(Chain(64), "Prefabs/Fits.json");
    ASSERT_TRUE(fits);
    EXPECT_NE(Prefab::FromDocument({std::move(*fits)}, "Prefabs/Fits.json"), nullptr);
  }
  const auto folder = std::filesystem::temp_directory_path() / ("bp-json-limits-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string scene = Chain(70);
  scene.replace(0, std::string("{\"root\": ").size(), "{\"objects\": [");
  scene.back() = ']';
  scene += "}";
  std::ofstream(folder / "Tall.json") << scene;
  SceneManager::SetScenesFolder(folder.string());
  LogCapture log;
  EXPECT_EQ(SceneManager::LoadScene("Tall"), nullptr);
  EXPECT_TRUE(log.Contains("Tall.json: objects nest deeper than 64 levels (at depth 65", LogLevel::Error));
  SceneManager::SetScenesFolder("");
  std::filesystem::remove_all(folder);
}

}  // namespace
