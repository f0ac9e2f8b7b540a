// Navigation: bake of a small course, cache, queries, pieces switched on and off, agents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Core.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/BuiltinMeshes.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

// Gives a test its own empty data folder, so bakes cached by one test cannot serve another. As a
// fixture member it outlives the engines, which are locals of the test bodies.
class TempData {
 public:
  TempData() {
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and afterwards
    // pattern holds the name of the folder it made. If it fails, path stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "bp-nav-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    DataFolder::Set(path);
  }
  ~TempData() {
    DataFolder::Set({});
    // The error_code overload reports failure without throwing, which matters because an exception
    // leaving a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

GameObject* Box(const char* name, Transform* parent, Vector3 center, Vector3 size, const char* mesh = "Cube") {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetPosition(center);
  go->transform()->SetLocalScale(size);
  go->AddComponent<NavMeshSource>()->SetMeshName(mesh);
  return go;
}

// Platform A (top y 0, z -5..5), a ramp up to platform B (top y 2, z 13..23), a 3 m gap,
// platform C (top y 2, z 26..36) on a surface of its own, and a link over the gap.
struct Course {
  // Plain pointers that Course never deletes. The tests create the Engine before the Course.
  NavMeshSurface* main = nullptr;
  NavMeshSurface* far = nullptr;
  NavMeshLink* link = nullptr;
  GameObject* platformA = nullptr;

  Course() {
    GameObject* m = GameObject::Create("Main");
    main = m->AddComponent<NavMeshSurface>();
    // Each surface gathers just its own children: A, the ramp and B belong to main, C to far. That
    // split lets a test switch C off without touching the rest.
    main->SetCollectObjects(NavCollectObjects::Children);
    platformA = Box("A", m->transform(), {0, -0.5f, 0}, {10, 1, 10});
    // Centre z 9 and length 8 give z 5..13, which joins A's edge at 5 to B's at 13 while rising
    // from y 0 to 2.
    Box("Ramp", m->transform(), {0, 1, 9}, {4, 2, 8}, "Ramp");
    Box("B", m->transform(), {0, 1.5f, 18}, {10, 1, 10});
    GameObject* f = GameObject::Create("Far");
    far = f->AddComponent<NavMeshSurface>();
    far->SetCollectObjects(NavCollectObjects::Children);
    Box("C", f->transform(), {0, 1.5f, 31}, {10, 1, 10});
    GameObject* l = GameObject::Create("GapLink");
    l->transform()->SetPosition({0, 2, 24.5f});
    link = l->AddComponent<NavMeshLink>();
    // The points are relative to the link's object at z 24.5, so the ends lie at z 22.5 on B and
    // 26.5 on C, half a metre in from each brink.
    link->SetStartPoint({0, 0, -2});
    link->SetEndPoint({0, 0, 2});
    // An area of its own lets a query leave the link out through its area mask.
    link->SetArea(NavMesh::kJumpArea);
  }
};

// The start is on A and the goal on C, 38 m apart along z, so a complete path needs both the ramp
// and the link.
const Vector3 kStart{0, 0, -4};
const Vector3 kGoal{0, 2, 34};

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsoleEnabled(false); }
  void TearDown() override { Log::SetConsoleEnabled(true); }
  TempData data;
};

// Looks for one step between neighbouring corners that begins before B's edge at 23 and ends
// beyond C's at 26, such as 22.5 to 26.5. Just the direction from B to C counts, and a path with
// fewer than two corners gives false.
bool CrossesGap(const NavMeshPath& path) {
  for (size_t i = 1; i < path.corners.size(); ++i)
    if (path.corners[i - 1].z < 23 && path.corners[i].z > 26) return true;
  return false;
}

TEST_F(NavTest, PathOverRampAndLinkAndItsSwitches) {
  Engine e;
  Course course;
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(Vector3::Distance(path.corners.front(), kStart), 0, 0.3f);
  EXPECT_NEAR(Vector3::Distance(path.corners.back(), kGoal), 0, 0.3f);
  EXPECT_TRUE(CrossesGap(path));
  EXPECT_GT(path.Length(), 37.0f);
  // Read after the first query, which has built the mesh by then, so the comparison at the end
  // covers nothing but the switching.
  const int bakes = NavMesh::BakeCount();

  // Without the jump area the link is out of reach.
  NavMeshPath walkOnly;
  // Areas are indexes while masks are bit sets, hence the shift.
  NavMesh::CalculatePath(kStart, kGoal, 1 << NavMesh::kWalkableArea, walkOnly);
  EXPECT_EQ(walkOnly.status, NavMeshPathStatus::PathPartial);

  // A link switched off is never crossed: the path stops on B.
  course.link->SetEnabled(false);
  // A partial path still returns true, so the status has to be read to learn whether the goal was
  // reached.
  ASSERT_TRUE(NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_FALSE(CrossesGap(path));
  EXPECT_LT(path.corners.back().z, 23.1f);
  // The object goes inactive before the component is enabled again, which leaves an enabled link
  // on an inactive object.
  course.link->gameObject()->SetActive(false);
  course.link->SetEnabled(true);
  NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path);
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "an inactive object's link is off too";
  course.link->gameObject()->SetActive(true);
  NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path);
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

  // A surface switched off disappears from samples and paths, and comes back.
  NavMeshHit hit;
  course.far->SetEnabled(false);
  // Without C the nearest mesh is on B, about 11 m from the goal and far beyond the 1 m reach.
  EXPECT_FALSE(NavMesh::SamplePosition(kGoal, hit, 1.0f, NavMesh::AllAreas));
  // The goal has no mesh under it now, so the path is invalid, unlike the partial one above, whose
  // goal was on the mesh but out of reach.
  EXPECT_FALSE(NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  course.far->SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition(kGoal, hit, 1.0f, NavMesh::AllAreas));
  ASSERT_TRUE(NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_EQ(NavMesh::BakeCount(), bakes) << "switching pieces must not bake";
}

TEST_F(NavTest, QueriesSnapRayAndEdge) {
  Engine e;
  Course course;
  // One sampling query and its answer; expected is read just for the cases with found set.
  struct Case {
    Vector3 point;
    float maxDistance;
    bool found;
    Vector3 expected;
  };
  const Case cases[] = {
      {{1, 3, 0}, 5, true, {1, 0, 0}},         // above A: straight down
      {{1, 3, 0}, 2, false, {}},               // A is 3 m below, out of reach
      {{0, 2.3f, 18}, 1, true, {0, 2, 18}},    // on B
      {{0, 1, 9}, 1.5f, true, {0, 1, 9}},      // on the ramp's slope, half-way up
      {{60, 0, 0}, 5, false, {}},              // far from everything
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, NavMesh::AllAreas), c.found)
        << c.point.x << "," << c.point.y << "," << c.point.z;
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.2f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.2f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.2f);
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkableArea);
  }
  NavMeshHit hit;
  // The point is on walkable ground, but the mask asks for the jump area alone.
  EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 0}, hit, 1, 1 << NavMesh::kJumpArea)) << "area mask";

  // The mesh ends an agent radius inside A's edge at x = 5.
  EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {20, 0, 0}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 4.5f, 0.3f);
  // The normal points away from the edge, back towards the ray's start.
  EXPECT_NEAR(hit.normal.x, -1.0f, 0.1f);
  // Raycast returns true when something blocks the way. An open ray returns false and reports its
  // end point as the position.
  EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {3, 0, 2}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 3, 0.05f);

  // From x = 3.5 the mesh edge near 4.5 is 1 m away, while those near z = 4.5 and -4.5 are much
  // farther.
  ASSERT_TRUE(NavMesh::FindClosestEdge({3.5f, 0, 0}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.distance, 1.0f, 0.3f);
  EXPECT_NEAR(hit.position.x, 4.5f, 0.3f);
}

// Sources without a mesh name take theirs from the lookup (the render layer's MeshFilter).
TEST_F(NavTest, MeshLookupFeedsUnnamedSources) {
  Engine e;
  GameObject* lookedUp = nullptr;
  // The lookup is static and the lambda holds a reference to the local lookedUp, so it has to be
  // cleared again before this test returns.
  NavMeshSource::SetMeshLookup([&](GameObject* go) -> std::shared_ptr<const Mesh> {
    lookedUp = go;
    return BuiltinMeshes::Get(PrimitiveType::Plane);
  });
  // This surface keeps its default collection setting, and Floor, which is not its child, is still
  // found.
  GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<NavMeshSource>()->SetMeshName("");
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({2, 0.5f, 2}, hit, 1, NavMesh::AllAreas));
  EXPECT_EQ(lookedUp, floor);
  NavMeshSource::SetMeshLookup(nullptr);
}

TEST_F(NavTest, CacheServesTheSecondLoadAndChangesBakeAgain) {
  // The counters are static and keep running from test to test, so the checks compare with the
  // values read here.
  const int bakes = NavMesh::BakeCount();
  const int loads = NavMesh::CacheLoadCount();
  {
    // The inner scope destroys this engine and its world, so the next load has just the cache file
    // to work from.
    Engine e;
    Course course;
    NavMesh::EnsureBuilt();
    EXPECT_TRUE(NavMesh::HasMesh());
  }
  EXPECT_EQ(NavMesh::BakeCount(), bakes + 1);
  EXPECT_TRUE(std::filesystem::exists(data.path / "navcache"));

  NavMeshPath cachedPath;
  {
    Engine e;
    Course course;
    // One frame is enough to get the mesh in place, without any query asking for it.
    e.RunFrames(1);
    EXPECT_EQ(NavMesh::BakeCount(), bakes + 1) << "the second load of the same world must not bake";
    EXPECT_EQ(NavMesh::CacheLoadCount(), loads + 1);
    ASSERT_TRUE(NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, cachedPath));
    EXPECT_EQ(cachedPath.status, NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(CrossesGap(cachedPath)) << "links and their owners survive the cache";

    // Moved geometry is another input: it bakes.
    course.platformA->transform()->SetPosition({0, -0.5f, -1});
    EXPECT_TRUE(course.main->BuildNavMesh());
    EXPECT_EQ(NavMesh::BakeCount(), bakes + 2);
    NavMeshHit hit;
    // A now covers z -6..4. The old mesh ended near -4.5, out of the 0.3 m reach from -5.2, so a
    // hit proves that the new geometry is in use.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, -5.2f}, hit, 0.3f, NavMesh::AllAreas));
  }

  // Damaged cache files are refused with a warning and baked again.
  for (const auto& entry : std::filesystem::directory_iterator(data.path / "navcache")) {
    // Opening for both reading and writing keeps the existing contents, so just the eight bytes at
    // offset 200 are replaced. Every cached file is damaged, as either bake could otherwise be
    // loaded.
    std::fstream f(entry.path(), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(200);
    f.write("garbage!", 8);
  }
  // Capturing has to start before the engine loads the cache, or the warning would be missed.
  LogCapture log;
  {
    Engine e;
    Course course;
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(kStart, kGoal, NavMesh::AllAreas, path));
  }
  // The three bakes are the first load, the moved platform and the damaged cache; the load from
  // the intact cache adds none.
  EXPECT_EQ(NavMesh::BakeCount(), bakes + 3);
  EXPECT_TRUE(log.Contains("unusable", LogLevel::Warning));
}

TEST_F(NavTest, AgentWaitsOnLinkReportsOwnerAndGoesOnAfterCompletion) {
  // Completed after a wait, and at once (as a bot does that jumps the gap itself); sent off
  // from right beside the link, the crowd takes the link in its first step.
  struct Case {
    int wait;
    bool besideLink;
  };
  // Each case builds a fresh engine and course, so no agent or link state carries over.
  for (Case c : {Case{60, false}, Case{0, false}, Case{0, true}}) {
    SCOPED_TRACE(c.wait);
    SCOPED_TRACE(c.besideLink);
    const int wait = c.wait;
    Engine e;
    Course course;
    GameObject* bot = GameObject::Create("Bot");
    const Vector3 toStart = (kStart - course.link->WorldStart()).normalized();
    // Half a metre from the link's start, on the side the agent would come from.
    bot->transform()->SetPosition(c.besideLink ? course.link->WorldStart() + toStart * 0.5f : kStart);
    auto* agent = bot->AddComponent<NavMeshAgent>();
    // With automatic crossing off, the agent stops at the link until CompleteOffMeshLink is
    // called.
    agent->SetAutoTraverseOffMeshLink(false);
    agent->SetSpeed(6);
    ASSERT_TRUE(agent->SetDestination(kGoal));
    EXPECT_TRUE(agent->isOnNavMesh());

    ASSERT_TRUE(e.RunUntil([&] { return agent->isOnOffMeshLink(); }, 60 * 20));
    // Copied now because the end points are still needed after the agent has left the link.
    const OffMeshLinkData link = agent->currentOffMeshLinkData();
    EXPECT_EQ(link.owner.get(), course.link);
    EXPECT_TRUE(link.activated);
    EXPECT_NEAR(Vector3::Distance(link.endPos, course.link->WorldEnd()), 0, 0.01f);
    EXPECT_NEAR(Vector3::Distance(link.startPos, course.link->WorldStart()), 0, 0.01f);
    EXPECT_LT(Vector3::Distance(bot->transform()->position(), link.startPos), 1.5f);

    // It waits there.
    const Vector3 parked = bot->transform()->position();
    e.RunFrames(wait);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_NEAR(Vector3::Distance(bot->transform()->position(), parked), 0, 1e-4f);
    EXPECT_TRUE(agent->hasPath());

    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->isOnOffMeshLink());
    // No frame has run since the call, so completing the link must itself move the object to the
    // far end.
    EXPECT_NEAR(Vector3::Distance(bot->transform()->position(), course.link->WorldEnd()), 0, 0.3f);
    // From the far end on: never back over the gap.
    const float across = Vector3::Distance(link.startPos, link.endPos);
    float nearestToStart = 1e9f;
    ASSERT_TRUE(e.RunUntil([&] {
      nearestToStart = std::min(nearestToStart, Vector3::Distance(bot->transform()->position(), link.startPos));
      return Vector3::Distance(bot->transform()->position(), kGoal) < 0.5f;
    }, 60 * 10));
    EXPECT_GT(nearestToStart, across - 0.5f) << "the crossing played again after the link was completed";
    e.RunFrames(30);
    EXPECT_LT(agent->velocity().magnitude(), 0.5f);
    EXPECT_LT(agent->remainingDistance(), 0.5f);
  }
}

TEST_F(NavTest, AgentCrossesLinkByItselfAndReportsItsOwner) {
  Engine e;
  Course course;
  GameObject* bot = GameObject::Create("Bot");
  bot->transform()->SetPosition(kStart);
  auto* agent = bot->AddComponent<NavMeshAgent>();
  agent->SetSpeed(6);
  // The agent may halt up to 1 m short, which is why arrival is tested with 1.2 m below.
  agent->SetStoppingDistance(1.0f);
  ASSERT_TRUE(agent->SetDestination(kGoal));
  e.RunFrames(1);
  EXPECT_TRUE(agent->hasPath());
  // The remaining distance includes the part beyond the link, not just the way to it.
  EXPECT_GT(agent->remainingDistance(), 37.0f);
  EXPECT_GT(agent->path().corners.size(), 2u);

  NavMeshLink* seen = nullptr;
  const bool reached = e.RunUntil(
      [&] {
        // The agent is on the link for part of the run, so the owner is noted whenever the
        // condition is checked; null at the end means that it was never reported.
        if (agent->isOnOffMeshLink()) seen = agent->currentOffMeshLinkData().owner.get();
        return Vector3::Distance(bot->transform()->position(), kGoal) < 1.2f;
      },
      60 * 20);
  EXPECT_TRUE(reached);
  EXPECT_EQ(seen, course.link);
  EXPECT_GT(bot->transform()->position().z, 26.0f);
  // Facing its last direction of travel (+Z).
  EXPECT_GT(bot->transform()->forward().z, 0.9f);
}

TEST_F(NavTest, AgentGoesAroundObstacleAndObstacleSwitchRebakes) {
  Engine e;
  GameObject* ground = GameObject::Create("Ground");
  ground->AddComponent<NavMeshSurface>();
  Box("Floor", ground->transform(), {0, -0.5f, 0}, {20, 1, 20});
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({0, 1, 0});
  auto* obstacle = wall->AddComponent<NavMeshObstacle>();
  // The wall covers x -4..4 and z -0.5..0.5, right across the straight line between the query
  // points. A way round needs a corner with |x| above 4.
  obstacle->SetSize({8, 2, 1});

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  bool around = false;
  for (const Vector3& c : path.corners) around |= std::fabs(c.x) > 4.0f;
  EXPECT_TRUE(around);

  GameObject* bot = GameObject::Create("Bot");
  bot->transform()->SetPosition({0, 0, -5});
  auto* agent = bot->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
  float widest = 0;
  EXPECT_TRUE(e.RunUntil(
      [&] {
        Vector3 p = bot->transform()->position();
        // Measured just while the agent is level with the wall's thickness, since being far out
        // elsewhere would prove nothing.
        if (std::fabs(p.z) < 0.5f) widest = std::max(widest, std::fabs(p.x));
        return Vector3::Distance(p, {0, 0, 5}) < 0.3f;
      },
      60 * 15));
  EXPECT_GT(widest, 4.0f) << "it went through the wall";

  const int bakes = NavMesh::BakeCount();
  obstacle->SetEnabled(false);
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.corners.size(), 2u);
  // An obstacle is part of the bake's input, so switching it costs a bake, unlike switching a link
  // or a surface. The next query triggers it.
  EXPECT_EQ(NavMesh::BakeCount(), bakes + 1);
  obstacle->SetEnabled(true);
  NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path);
  EXPECT_GT(path.corners.size(), 2u);
  EXPECT_EQ(NavMesh::BakeCount(), bakes + 1) << "the first state comes from the cache";
  EXPECT_TRUE(agent->isOnNavMesh()) << "agents survive a rebuild";
}

TEST_F(NavTest, CrossingAgentsKeepApart) {
  Engine e;
  GameObject* ground = GameObject::Create("Ground");
  ground->AddComponent<NavMeshSurface>()->SetVoxelSize(0.25f);
  Box("Floor", ground->transform(), {0, -0.5f, 0}, {60, 1, 60});
  std::vector<NavMeshAgent*> agents;
  constexpr float kRadius = 0.4f;
  for (int i = 0; i < 100; ++i) {
    const bool west = i < 50;
    const int k = i % 50;
    // Two blocks of 50 face each other, each five columns by ten rows. The integer division picks
    // the column: k = 49 gives column 4, x = -21 on the west side, and z = 9. The closest spacing
    // is 1.5 m, so no agents overlap at the start.
    const float x = west ? -15.0f - (k / 10) * 1.5f : 15.0f + (k / 10) * 1.5f;
    const float z = -9.0f + (k % 10) * 2.0f;
    GameObject* go = GameObject::Create("Agent");
    go->transform()->SetPosition({x, 0, z});
    auto* a = go->AddComponent<NavMeshAgent>();
    a->SetRadius(kRadius);
    a->SetSpeed(3.5f);
    agents.push_back(a);
  }
  for (int i = 0; i < 100; ++i) {
    const Vector3 p = agents[i]->transform()->position();
    // The goal is the start mirrored through the origin, so (-15, -9) heads for (15, 9), where an
    // agent of the other block began. This drives both blocks through the middle.
    ASSERT_TRUE(agents[i]->SetDestination({-p.x, 0, -p.z}));
  }
  float worst = 1e9f;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    e.Frame();
    for (int i = 0; i < 100; ++i)
      for (int j = i + 1; j < 100; ++j) {
        // Each pair is compared once per frame, on the ground plane alone, so height differences
        // cannot hide an overlap.
        const Vector3 d = agents[i]->transform()->position() - agents[j]->transform()->position();
        worst = std::min(worst, std::sqrt(d.x * d.x + d.z * d.z));
      }
  }
  // Two radii make 0.8 m; a tenth of a radius is allowed as overlap, so the limit is 0.76 m.
  EXPECT_GE(worst, 2 * kRadius - 0.1f * kRadius);
  int arrived = 0;
  // A few may stay boxed in by those already standing at their goals.
  for (auto* a : agents) arrived += a->remainingDistance() < 1.0f;
  EXPECT_GT(arrived, 90);
}

// The same kind of course written as a template, the way world scenes describe it.
TEST_F(NavTest, CourseFromTemplateFieldsReachTheBake) {
  // A covers z -5..5 and B z 9..19, and the link at z 7 spans 4.5 to 9.5 across the 4 m between
  // them. The pillar stands on B over x -1.5..1.5 and z 12.5..15.5. B's source names no mesh and
  // relies on the default.
  const char* text = R"({"root": {"name": "World", "components": [
      {"type": "NavMeshSurface", "fields": {"agentRadius": 0.5, "agentSlope": 40, "collectObjects": 1}}],
    "children": [
      {"name": "A", "position": [0, -0.5, 0], "scale": [10, 1, 10], "components": [{"type": "NavMeshSource", "fields": {"mesh": "Cube"}}]},
      {"name": "B", "position": [0, -0.5, 14], "scale": [10, 1, 10], "components": [{"type": "NavMeshSource"}]},
      {"name": "Pillar", "position": [0, 1, 14], "scale": [3, 2, 3], "components": [{"type": "NavMeshSource", "fields": {"area": 1}}]},
      {"name": "Link", "position": [0, 0, 7], "components": [{"type": "NavMeshLink",
        "fields": {"startPoint": [0, 0, -2.5], "endPoint": [0, 0, 2.5], "bidirectional": false, "area": 2, "width": 2}}]},
      {"name": "Bot", "position": [0, 0, -3], "components": [{"type": "NavMeshAgent",
        "fields": {"speed": 5, "autoTraverseOffMeshLink": false, "stoppingDistance": 0.5}}]}]}})";
  auto prefab = Prefab::FromText(text, "course.json");
  ASSERT_TRUE(prefab);
  Engine e;
  GameObject* world = Instantiate(prefab);
  ASSERT_TRUE(world);
  auto* agent = world->transform()->Find("Bot")->gameObject()->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent);
  EXPECT_EQ(agent->speed(), 5);
  EXPECT_FALSE(agent->autoTraverseOffMeshLink());

  NavMeshHit hit;
  // The pillar's nearest side is 1.5 m from this point, so the 0.3 m reach finds no floor beside
  // it.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 14}, hit, 0.3f, NavMesh::AllAreas)) << "the pillar blocks walking";
  NavMeshPath back;
  NavMesh::CalculatePath({3, 0, 14}, {0, 0, -3}, NavMesh::AllAreas, back);
  EXPECT_EQ(back.status, NavMeshPathStatus::PathPartial) << "a one-way link is not walked backwards";

  ASSERT_TRUE(agent->SetDestination({3, 0, 16}));
  ASSERT_TRUE(e.RunUntil([&] { return agent->isOnOffMeshLink(); }, 600));
  EXPECT_EQ(agent->currentOffMeshLinkData().owner.get(),
            world->transform()->Find("Link")->gameObject()->GetComponent<NavMeshLink>());
  agent->CompleteOffMeshLink();
  // The pending check keeps a distance read before a new path is ready from counting as arrival.
  EXPECT_TRUE(e.RunUntil([&] { return agent->remainingDistance() <= 0.5f && !agent->pathPending(); }, 600));
  // The stopping distance of 0.5 lets the agent halt early; the rest is tolerance.
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), {3, 0, 16}), 0.8f);
}

TEST_F(NavTest, AgentStopWarpSwitchAndOutsideMoves) {
  Engine e;
  Course course;
  GameObject* bot = GameObject::Create("Bot");
  bot->transform()->SetPosition(kStart);
  auto* agent = bot->AddComponent<NavMeshAgent>();
  // This goal is on B, so the route uses the ramp and needs no link.
  ASSERT_TRUE(agent->SetDestination({0, 2, 20}));
  e.RunFrames(30);
  EXPECT_GT(agent->velocity().magnitude(), 1.0f);

  agent->SetIsStopped(true);
  // The first 60 frames let the agent brake; the position is taken after that, so the next ten
  // measure holding still.
  e.RunFrames(60);
  const Vector3 held = bot->transform()->position();
  e.RunFrames(10);
  EXPECT_LT(Vector3::Distance(held, bot->transform()->position()), 0.01f);
  EXPECT_TRUE(agent->hasPath());
  agent->SetIsStopped(false);
  e.RunFrames(30);
  EXPECT_GT(Vector3::Distance(held, bot->transform()->position()), 1.0f);

  // Warping off the mesh fails; onto it snaps and drops the path.
  EXPECT_FALSE(agent->Warp({60, 0, 0}));
  EXPECT_FALSE(agent->isOnNavMesh());
  // The point is 0.4 m above B, whose top is at y = 2, and the agent is put down onto it.
  EXPECT_TRUE(agent->Warp({1, 2.4f, 18}));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_NEAR(bot->transform()->position().y, 2, 0.2f);
  EXPECT_LT(agent->velocity().magnitude(), 1e-4f);

  // Moving the object from outside carries the agent along, path kept.
  ASSERT_TRUE(agent->SetDestination({0, 2, 22}));
  bot->transform()->SetPosition({-3, 0, 0});
  e.RunFrames(1);
  EXPECT_LT(Vector3::Distance(agent->nextPosition(), {-3, 0, 0}), 0.2f);
  // Either answer is accepted because the agent may be planning again from its new place.
  EXPECT_TRUE(agent->hasPath() || agent->pathPending());

  // Switched off it leaves the crowd; on again it is placed where it stands.
  agent->SetEnabled(false);
  // Leaving the crowd takes effect at once, with no frame in between.
  EXPECT_FALSE(agent->isOnNavMesh());
  LogCapture log;
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  EXPECT_TRUE(log.Contains("disabled agent", LogLevel::Warning));
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  // Enabling puts the agent back on the mesh but does not restore its former destination.
  EXPECT_FALSE(agent->hasPath());
}

}  // namespace
}  // namespace engine
