/*
 * Exercises the reflection layer through JSON and through the component registry. A record with
 * many field kinds is written and read back, then fed hand-written JSON to pin down the accepted
 * short forms, the error texts and the defaults kept after a refusal. The last test creates a
 * component by its registered name and runs frames to see its Update called. The registrations at
 * the top have to be in place before that lookup by name.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/JsonUtility.h"
#include "tests/engine/core/ReflectTestTypes.h"

namespace reflect_test {
// Registration sits in this source file and not in the shared header, which several test files
// include.
ENGINE_REGISTER_COMPONENT(TestSpinner)
ENGINE_REGISTER_COMPONENT(TestLinks)
ENGINE_REGISTER_DATA_ASSET(TestTheme)
ENGINE_REGISTER_DATA_ASSET(TestLevel)
}  // namespace reflect_test

namespace {

using namespace engine;
using reflect_test::Jump;
using reflect_test::LevelMode;

// Holds one field for each kind under test. The defaults differ from the values the round trip
// writes, so a field that was skipped shows up as a mismatch.
struct Record {
  bool flag = false;
  uint8_t small = 0;
  int64_t big = 0;
  uint32_t count = 0;
  LevelMode mode = LevelMode::Ride;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion q = Quaternion::identity();
  Color color;
  // A std::vector<bool> hands out proxy objects instead of bool references, so its elements cannot
  // be visited like those of other vectors.
  std::vector<bool> bits;
  std::vector<std::string> words;
  std::vector<Jump> jumps;
  // One function serves both directions: the visitor either writes the member or fills it, and the
  // name given here is the JSON key.
  void Reflect(FieldVisitor& v) {
    v("flag", flag);
    v("small", small);
    v("big", big);
    v("count", count);
    v("mode", mode);
    v("ratio", ratio);
    v("precise", precise);
    v("text", text);
    v("v2", v2);
    v("v3", v3);
    v("v4", v4);
    v("q", q);
    v("color", color);
    v("bits", bits);
    v("words", words);
    v("jumps", jumps);
  }
};

TEST(ReflectTest, EveryFieldKindSurvivesWriteThenRead) {
  Record a;
  a.flag = true;
  // 200 does not fit a signed 8-bit type, so a detour through one would change it.
  a.small = 200;
  // This is -1099511627776, far outside 32 bits, which catches narrowing on either the write or
  // the read.
  a.big = -(int64_t(1) << 40);
  // Above 2147483647, the largest signed 32-bit value, yet within the unsigned range.
  a.count = 4000000000u;
  a.mode = LevelMode::Trial;
  a.ratio = 0.25f;
  // A third has no finite decimal form, so the text must carry enough digits to restore the
  // double.
  a.precise = 1.0 / 3.0;
  a.text = "say \"hi\"";
  a.v2 = {1, 2};
  a.v3 = {3, 4, 5};
  a.v4 = {6, 7, 8, 9};
  a.q = Quaternion::Euler(10, 20, 30);
  a.color = {0.1f, 0.2f, 0.3f, 0.4f};
  a.bits = {true, false, true};
  a.words = {"a", "b/c"};
  a.jumps = {{1.5f}, {2.5f}};

  std::string text = JsonUtility::ToJson(a);
  Record b;
  LogCapture log;
  ASSERT_TRUE(JsonUtility::FromJson(text, b)) << text;
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(b.flag, true);
  EXPECT_EQ(b.small, 200);
  EXPECT_EQ(b.big, a.big);
  EXPECT_EQ(b.count, a.count);
  EXPECT_EQ(b.mode, LevelMode::Trial);
  EXPECT_FLOAT_EQ(b.ratio, 0.25f);
  EXPECT_DOUBLE_EQ(b.precise, a.precise);
  EXPECT_EQ(b.text, a.text);
  EXPECT_EQ(b.v2.y, 2);
  EXPECT_EQ(b.v3.z, 5);
  EXPECT_EQ(b.v4.w, 9);
  EXPECT_FLOAT_EQ(b.q.x, a.q.x);
  EXPECT_FLOAT_EQ(b.q.w, a.q.w);
  EXPECT_FLOAT_EQ(b.color.a, 0.4f);
  EXPECT_EQ(b.bits, a.bits);
  EXPECT_EQ(b.words, a.words);
  ASSERT_EQ(b.jumps.size(), 2u);
  EXPECT_FLOAT_EQ(b.jumps[1].height, 2.5f);
}

TEST(ReflectTest, AuthoringFormsAndBadValues) {
  struct Case {
    const char* json;
    bool ok;
    const char* logged;  // substring of the logged line ("" for none)
  };
  // Positions in malformed JSON count from 1: in the last case the comma is column 14, and the
  // brace reported after it is column 15.
  const Case cases[] = {
      {R"({"q": [0, 90, 0]})", true, ""},                  // Euler degrees
      {R"({"color": "#FF8000"})", true, ""},               // hex colour
      {R"({"v3": {"y": 2}})", true, ""},                   // named components
      {R"({"small": 300})", false, "/small: field 'small' of rec: value 300 is out of range [0, 255]"},
      {R"({"count": -1})", false, "out of range"},
      {R"({"flag": 1})", false, "/flag: field 'flag' of rec: expects true or false, got an integer"},
      {R"({"jumps": [{"height": "up"}]})", false, "/jumps/0/height: field 'jumps[0].height'"},
      {R"({"v3": [1, 2]})", false, "expects [x, y, z]"},
      {R"({"color": "#GG0000"})", false, "not a colour"},
      {R"({"flag": true,})", false, "malformed JSON at line 1, column 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Record r;
    // Set to something other than the default 0, so the case that offers 300 can show that the old
    // value stays.
    r.small = 7;
    LogCapture log;
    EXPECT_EQ(JsonUtility::FromJson(c.json, r, "rec"), c.ok);
    // An empty expectation skips the log check.
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
    EXPECT_EQ(r.small, 7);  // a refused value keeps the default
  }
  Record r;
  ASSERT_TRUE(JsonUtility::FromJson(R"({"q": [0, 90, 0], "color": "#FF8000", "v3": {"y": 2}})", r));
  EXPECT_NEAR(r.q.eulerAngles().y, 90, 1e-3);
  // The hex pair 80 is 128, giving about 0.502 on the 0 to 1 scale.
  EXPECT_FLOAT_EQ(r.color.g, 128 / 255.0f);
  EXPECT_EQ(r.v3.y, 2);
  EXPECT_EQ(r.v3.x, 0);

  LogCapture log;
  // An unknown key is only a warning: the read still succeeds.
  EXPECT_TRUE(JsonUtility::FromJson(R"({"flagg": true})", r, "rec"));
  EXPECT_TRUE(log.Contains("rec: /flagg: rec has no field 'flagg'", LogLevel::Warning));
}

TEST(ReflectTest, RegistryCreatesByName) {
  Engine e;
  GameObject* go = GameObject::Create("Holder");
  Component* c = ComponentRegistry::Create("TestSpinner", go);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->TypeName(), "TestSpinner");
  EXPECT_EQ(go->GetComponent<reflect_test::TestSpinner>(), c);
  // Creation by name attaches the component and wakes it before returning, with no frame run in
  // between.
  EXPECT_TRUE(c->HasAwoken());
  EXPECT_EQ(ComponentRegistry::Create("Nope", go), nullptr);
  auto names = ComponentRegistry::Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "TestLinks"), names.end());
  // The registered hook mask makes Update run.
  e.RunFrames(2);
  EXPECT_EQ(static_cast<reflect_test::TestSpinner*>(c)->turned, 0);  // speed 0
  static_cast<reflect_test::TestSpinner*>(c)->speed = 1;
  e.RunFrames(2);
  // The earlier frames added 0 each; two more at speed 1 bring the sum to 2.
  EXPECT_EQ(static_cast<reflect_test::TestSpinner*>(c)->turned, 2);
}

}  // namespace
