// Merging of still renderers, headless: who joins, when, with which anchor, and who leaves on
// which change.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/StaticBatches.h"

using namespace engine;
using render_detail::StaticBatches;

namespace {

// Drives the batching by hand: each test decides how many updates pass and what changes between
// them. Members are destroyed in reverse order, so statics goes first, while the engine still
// exists.
struct Statics : ::testing::Test {
  Engine engine;
  StaticBatches statics;

  MeshRenderer* Cube(const char* name, Vector3 at, const Color& color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return AddPrimitive(go, PrimitiveType::Cube, color);
  }
  // One call stands for one frame, since settling is counted in updates and not in seconds.
  void Updates(int n) {
    for (int i = 0; i < n; ++i) statics.Update(MeshRenderer::allRenderers());
  }
  // Counts source renderers, not batches, so two batches of two give 4. A disabled renderer is
  // neither counted here nor listed as loose.
  int Merged() const {
    int n = 0;
    for (const StaticBatches::Batch* b : statics.Batches()) n += b->drawn.renderers;
    return n;
  }
  // False does not prove that a renderer is merged, as it may not be drawn at all; the tests pair
  // this with Merged() where the difference matters.
  bool IsLoose(MeshRenderer* r) const {
    const auto& loose = statics.Loose();
    return std::find(loose.begin(), loose.end(), r) != loose.end();
  }
};

TEST_F(Statics, StillRenderersMergeWithTheirLookBakedIn) {
  MeshRenderer* red = Cube("Red", {1, 0, 2}, Color::red());
  MeshRenderer* green = Cube("Green", {4, 0, 2}, Color::green());
  // One update short of the threshold nothing has merged yet; the single update after it moves
  // both cubes over together.
  Updates(StaticBatches::kSettleFrames - 1);
  EXPECT_EQ(statics.Loose().size(), 2u);
  EXPECT_TRUE(statics.Batches().empty());
  Updates(1);
  EXPECT_TRUE(statics.Loose().empty());
  ASSERT_EQ(statics.Batches().size(), 1u);
  const StaticBatches::Batch& b = *statics.Batches()[0];
  EXPECT_EQ(b.drawn.renderers, 2);
  EXPECT_TRUE(b.castShadows);
  const Mesh& cube = *red->meshOf();
  // The copies lie one after the other in order of creation, so vertex 0 is Red's and vertex
  // cube.vertexCount() is Green's first.
  ASSERT_EQ(b.mesh->vertexCount(), 2 * cube.vertexCount());
  // In world space, coloured by their materials; the batch's own material is plain white.
  EXPECT_EQ(b.mesh->vertices()[0], cube.vertices()[0] + Vector3(1, 0, 2));
  EXPECT_EQ(b.mesh->colors()[0], Color::red());
  EXPECT_EQ(b.mesh->colors()[cube.vertexCount()], Color::green());
  EXPECT_EQ(b.material->color(), Color::white());
  EXPECT_TRUE(b.drawn.bounds.Contains(green->bounds().center));
}

TEST_F(Statics, AnyChangeTakesTheRendererOutInTheSameFrame) {
  MeshRenderer* a = Cube("A", {0, 0, 0}, Color::white());
  MeshRenderer* b = Cube("B", {2, 0, 0}, Color::white());
  MeshRenderer* c = Cube("C", {4, 0, 0}, Color::white());
  MeshRenderer* d = Cube("D", {6, 0, 0}, Color::white());
  MeshRenderer* e = Cube("E", {8, 0, 0}, Color::white());
  Updates(StaticBatches::kSettleFrames);
  ASSERT_EQ(Merged(), 5);

  // Each step changes one renderer and then runs a single update, so a change noticed a frame late
  // would fail here. The merged count goes from 5 to 4 for A, then to 2 once B has changed and C
  // is off.
  a->transform()->SetPosition({0, 1, 0});
  Updates(1);
  EXPECT_TRUE(IsLoose(a)) << "moved";
  EXPECT_EQ(Merged(), 4);
  b->material()->SetColor(Color::blue());
  Updates(1);
  EXPECT_TRUE(IsLoose(b)) << "its material changed";
  c->SetEnabled(false);
  Updates(1);
  EXPECT_EQ(Merged(), 2) << "switched off";
  EXPECT_FALSE(IsLoose(c));
  // Only D and E are still merged here. The engine frame lets the destruction go through before
  // the next update, which leaves E alone, and a batch of one is given up.
  Destroy(d->gameObject());
  engine.Frame();
  Updates(1);
  EXPECT_TRUE(statics.Batches().empty()) << "destroyed; the last one gains nothing from a copy";
  EXPECT_TRUE(IsLoose(e));
  // Kept still again, they join again.
  Updates(StaticBatches::kSettleFrames);
  // A, B and E: C is still disabled and D is gone. B is blue by now and joins the white ones all
  // the same, because colour is baked into the vertices.
  EXPECT_EQ(Merged(), 3);
  EXPECT_EQ(statics.Batches().size(), 1u);
}

TEST_F(Statics, TransparentOnesStayLooseAndCellsApartMakeBatchesApart) {
  MeshRenderer* glass = Cube("Glass", {0, 0, 0}, Color(1, 1, 1, 0.5f));
  // Three cells along z keep the two pairs from sharing a cell, while the cubes of a pair stand
  // only one unit apart.
  const float far = StaticBatches::kCellSize * 3;
  for (float z : {0.0f, far}) {
    Cube("Near", {1, 0, z}, Color::white());
    Cube("Nearer", {2, 0, z}, Color::white());
  }
  Updates(StaticBatches::kSettleFrames);
  // The glass stands right beside the first pair, so its alpha of 0.5, not its place, is what
  // keeps it out.
  EXPECT_EQ(statics.Loose(), (std::vector<MeshRenderer*>{glass}));
  EXPECT_EQ(statics.Batches().size(), 2u);
}

TEST_F(Statics, BatchesWithRoundPartsCarryCoarseCopies) {
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({2, 0, 0});
  // The half scale shows up twice below: coarse vertices are the twin's times 0.5 plus (2, 0, 0),
  // and the detail size is 0.5.
  ball->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  MeshRenderer* sphere = AddPrimitive(ball, PrimitiveType::Sphere, Color::red());
  MeshRenderer* cube = Cube("Box", {0, 0, 0}, Color::blue());
  // Two far boxes are needed, as one alone in its cell would stay loose and there would be no
  // batch made of cubes only.
  Cube("FarBox", {0, 0, 3 * StaticBatches::kCellSize}, Color::blue());
  Cube("FarBox2", {1, 0, 3 * StaticBatches::kCellSize}, Color::blue());
  Updates(StaticBatches::kSettleFrames);
  ASSERT_EQ(statics.Batches().size(), 2u);
  for (const StaticBatches::Batch* b : statics.Batches()) {
    // The sphere's centre tells the two batches apart, so the test does not depend on their order.
    if (!b->drawn.bounds.Contains(sphere->bounds().center)) {
      EXPECT_EQ(b->coarse[0], nullptr) << "cubes alone have nothing coarser";
      EXPECT_EQ(b->drawn.coarse[0], nullptr);
      continue;
    }
    const Mesh* twin = sphere->meshOf();
    for (int level = 0; level < kLodLevels; ++level) {
      SCOPED_TRACE(level + 1);
      // Steps one mesh coarser on each pass, so level 0 is compared with the sphere's first
      // coarser twin, not with the full sphere.
      twin = twin->coarser();
      ASSERT_NE(twin, nullptr);
      const Mesh* copy = b->coarse[level].get();
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(b->drawn.coarse[level], copy);
      // The twin takes the sphere's place; the cube, which has none, stays as it is.
      EXPECT_EQ(copy->IndexCount(), twin->IndexCount() + cube->meshOf()->IndexCount());
      EXPECT_EQ(copy->vertices()[0], twin->vertices()[0] * 0.5f + Vector3(2, 0, 0));
      EXPECT_EQ(copy->colors()[0], Color::red());
      // The ball was made before the box, so its vertices come first, and the box's begin after
      // the twin's count rather than the full sphere's.
      EXPECT_EQ(copy->colors()[twin->vertexCount()], Color::blue());
    }
    // The sphere's placed box, its longest side.
    EXPECT_NEAR(b->drawn.detailSize, 0.5f, 1e-4f);
  }
}

TEST_F(Statics, PartsStillOnAMovingParentMergeInItsSpace) {
  GameObject* bike = GameObject::Create("Bike");
  MeshRenderer* frame = AddPrimitive(bike, PrimitiveType::Cube, Color::red());
  MeshRenderer* seat = Cube("Seat", {0, 1, 0}, Color::blue());
  MeshRenderer* bar = Cube("Bar", {0, 1, 1}, Color::green());
  seat->transform()->SetParent(bike->transform(), false);
  bar->transform()->SetParent(bike->transform(), false);
  // Moves the bike before every update, so no part ever rests in world space; only the poses
  // relative to the bike hold still.
  auto ride = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      bike->transform()->Translate({0, 0, 0.5f});
      Updates(1);
    }
  };
  ride(StaticBatches::kSettleFrames);
  ASSERT_EQ(statics.Batches().size(), 1u);
  const StaticBatches::Batch* b = statics.Batches()[0];
  EXPECT_EQ(b->anchor, bike->transform());
  EXPECT_EQ(b->drawn.renderers, 3);
  // Compares addresses, not values: the batch points at the bike's own matrix, so it follows the
  // motion without its mesh being rebuilt.
  EXPECT_EQ(b->drawn.model, &bike->transform()->localToWorldMatrix());
  // The copy is in the bike's space: the seat's first corner sits one metre up, wherever the bike is.
  EXPECT_EQ(b->mesh->vertices()[frame->meshOf()->vertexCount()], seat->meshOf()->vertices()[0] + Vector3(0, 1, 0));
  // The pointer b is used again after these frames, which relies on the same batch object staying
  // in place while only the anchor moves.
  ride(5);
  EXPECT_TRUE(statics.Loose().empty()) << "the anchor's own motion keeps the batch";
  EXPECT_TRUE(b->drawn.bounds.Contains(bar->bounds().center)) << "bounds follow the anchor";

  // A part that turns on its own leaves; the others stay merged.
  bar->transform()->SetLocalEulerAngles({0, 30, 0});
  // One update is enough to let the bar go even though the bike moves in it too; the batch is then
  // fetched afresh, with 2 of its 3 parts left.
  ride(1);
  EXPECT_TRUE(IsLoose(bar));
  ASSERT_EQ(statics.Batches().size(), 1u);
  EXPECT_EQ(statics.Batches()[0]->drawn.renderers, 2);
}

}  // namespace
