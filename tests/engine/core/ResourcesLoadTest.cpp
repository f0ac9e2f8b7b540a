/*
 * Drives resource loading against fixture files: synchronous and asynchronous loads, loads of a
 * whole folder, and a loader registered for a new asset kind. The tests compare pointers to show
 * that a path leads to one shared object, whichever way it was requested. Failed loads give null,
 * with the file and the place inside it in the log. The fixture sets the resource root before each
 * test, since the paths used here are relative to it.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "tests/engine/core/ReflectTestTypes.h"

namespace {

using namespace engine;
using reflect_test::LevelMode;
using reflect_test::TestLevel;
using reflect_test::TestTheme;

class ResourcesLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetRoot(reflect_test::FixtureRoot() + "/resources"); }
  Engine engine;
};

TEST_F(ResourcesLoadTest, DataAssetWithAReferenceLoadsOnceByPath) {
  auto level = Resources::Load<TestLevel>("Data/Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->stages, (std::vector<int>{3, 1, 4}));
  EXPECT_EQ(level->mode, LevelMode::Trial);
  // Differs from the default -9.81, so the number must have come from the file.
  EXPECT_DOUBLE_EQ(level->tuning.gravity, -9.5);
  ASSERT_EQ(level->tuning.jumps.size(), 2u);
  EXPECT_FLOAT_EQ(level->tuning.jumps[1].height, 3);
  ASSERT_NE(level->theme, nullptr);
  EXPECT_EQ(level->theme->title, "Night");
  EXPECT_FLOAT_EQ(level->theme->tint.b, 0.8f);
  EXPECT_EQ(level->resourcePath(), "Data/Level");
  EXPECT_EQ(level->name(), "Level");

  EXPECT_EQ(Resources::Load<TestLevel>("Data/Level"), level);
  // The theme inside the level was resolved through the same cache, so loading it directly finds
  // the same object instead of a second one.
  EXPECT_EQ(Resources::Load<TestTheme>("Data/Theme"), level->theme);
  // Asking for the base type is allowed and yields the same object; asking for an unrelated type
  // below is refused, even though the asset is already loaded.
  EXPECT_EQ(Resources::Load<DataAsset>("Data/Level"), level);

  LogCapture log;
  EXPECT_EQ(Resources::Load<TestTheme>("Data/Level"), nullptr);
  EXPECT_TRUE(log.Contains("'Data/Level' is a TestLevel, not a TestTheme", LogLevel::Error));
  EXPECT_TRUE(Resources::Exists("Data/Theme"));
  EXPECT_FALSE(Resources::Exists("Data/Nothing"));
}

TEST_F(ResourcesLoadTest, AsyncLoadCompletesOnALaterFrameWithTheCachedAsset) {
  auto request = Resources::LoadAsync<TestLevel>("Data/Level");
  // This relies on the level not being cached by an earlier test, because a cached asset makes a
  // request complete at once.
  EXPECT_FALSE(request->isDone());
  // The request finishes only as frames run; the limit of 200 makes a stuck load fail the test
  // instead of hanging it.
  ASSERT_TRUE(engine.RunUntil([&] { return request->isDone(); }, 200));
  ASSERT_TRUE(request->succeeded());
  ASSERT_NE(request->asset(), nullptr);
  EXPECT_EQ(request->asset()->theme->title, "Night");
  EXPECT_EQ(Resources::Load<TestLevel>("Data/Level"), request->asset());

  // Cached now: a second request is done at once with the same asset.
  auto again = Resources::LoadAsync<TestLevel>("Data/Level");
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(again->asset(), request->asset());

  LogCapture log;
  auto missing = Resources::LoadAsync<TestLevel>("Data/Gone");
  // A missing file also ends the request: it becomes done without having succeeded, so waiting
  // code must check both.
  engine.RunUntil([&] { return missing->isDone(); }, 10);
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_EQ(missing->asset(), nullptr);
  EXPECT_TRUE(log.Contains("Gone.json does not exist", LogLevel::Error));
}

TEST_F(ResourcesLoadTest, BrokenAssetsAnswerNullWithTheirPlace) {
  // The flag chooses the type to load, template or data asset; each listed text must appear within
  // an error line.
  struct Case {
    const char* path;
    bool isTemplate;
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {"Bad/Malformed", false, {"Bad/Malformed.json: malformed JSON at line 3, column 10"}},
      {"Bad/Missing", false, {"Bad/Missing.json does not exist"}},
      {"Bad/WrongType", false,
       {"Bad/WrongType.json: /fields/speed: field 'speed' of data asset TestTheme: expects a number, got a string"}},
      {"Bad/UnknownType", false, {"Bad/UnknownType.json: /type: unknown data asset type 'NoSuchRecord'"}},
      {"Bad/UnknownComponent", true,
       {"Bad/UnknownComponent.json: /root/children/0/components/0/type: unknown component type 'Hoverboard'"}},
      {"Bad/BadPath", true,
       {"Bad/BadPath.json: /root/components/0/fields/wheel: field 'wheel' of component TestLinks: no object at path "
        "'Body/Whee1' in this file"}},
      {"Bad/WrongField", true,
       {"Bad/WrongField.json: /root/components/0/fields/speed: field 'speed' of component TestSpinner: expects a "
        "number, got an array"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh capture per case keeps a message from one file from satisfying the expectation of
    // the next.
    LogCapture log;
    if (c.isTemplate) {
      EXPECT_EQ(Resources::Load<Prefab>(c.path), nullptr);
    } else {
      EXPECT_EQ(Resources::Load<DataAsset>(c.path), nullptr);
    }
    for (const std::string& line : c.logged)
      EXPECT_TRUE(log.Contains(line, LogLevel::Error)) << (log.Lines().empty() ? "(nothing logged)" : log.Lines()[0].text);
  }
  LogCapture log;
  // The same malformed file through the asynchronous route must report the parse position too.
  auto request = Resources::LoadAsync<DataAsset>("Bad/Malformed");
  engine.RunUntil([&] { return request->isDone(); }, 200);
  EXPECT_FALSE(request->succeeded());
  EXPECT_TRUE(log.Contains("malformed JSON at line 3", LogLevel::Error));
  // The failed load hands null to Instantiate, which passes the null on, so the two calls can be
  // chained.
  EXPECT_EQ(Instantiate(Resources::Load<Prefab>("Bad/WrongField")), nullptr);
}

TEST_F(ResourcesLoadTest, UnknownFieldWarnsAndLoadAllFiltersByType) {
  LogCapture log;
  auto extra = Resources::Load<TestTheme>("Data/Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->title, "Dawn");
  // The file's misspelt key matched nothing, so speed keeps its default of 1.
  EXPECT_EQ(extra->speed, 1);
  EXPECT_TRUE(log.Contains("Data/Extra.json: /fields/speeed: data asset TestTheme has no field 'speeed'",
                           LogLevel::Warning));
  auto themes = Resources::LoadAll<TestTheme>("Data");
  // The folder also holds the level, which the type filter drops. The results come with Extra
  // ahead of Theme, and the first is the object already loaded above.
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_EQ(themes[0], extra);
  EXPECT_EQ(themes[1]->title, "Night");
}

// An asset kind without reflected fields, so it needs a loader of its own.
class TextBlob : public Asset {
 public:
  std::string text;
};

TEST_F(ResourcesLoadTest, RegisteredLoaderServesItsKind) {
  // The loader receives the file to read, found by the registered extension, since the path given
  // to Load has none. Returning null reports that the text could not be read.
  Resources::RegisterLoader<TextBlob>({".txt"}, [](const std::string& file) -> std::shared_ptr<TextBlob> {
    auto text = ReadTextFile(file);
    if (!text) return nullptr;
    auto blob = std::make_shared<TextBlob>();
    blob->text = *text;
    return blob;
  });
  auto blob = Resources::Load<TextBlob>("Notes/Readme");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->text, "plain text asset\n");
  EXPECT_EQ(Resources::Load<TextBlob>("Notes/Readme"), blob);
  auto request = Resources::LoadAsync<TextBlob>("Notes/Readme");
  // No frame has to run here because the synchronous load above already cached the blob.
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->asset(), blob);
}

}  // namespace
