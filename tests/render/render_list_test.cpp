// The frame's render list, without a GPU: what the camera cannot see is left out (unless it casts a
// shadow), opaque pieces come front to back and transparent ones back to front, and renderers that
// stand still are merged per material into static batches that break up again when one moves.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/render.h"
#include "runtime/engine.h"
#include "runtime/render_list.h"

namespace {

using engine::RenderItem;
using engine::RenderList;
using engine::Vec3;

struct RenderListTest : ::testing::Test {
  engine::Engine engine;
  RenderList list;
  long long frame = 0;
  engine::MaterialPtr stone = engine::MakeMaterial("Stone", {0.5f, 0.5f, 0.5f, 1});
  engine::MaterialPtr glass = [] {
    auto m = engine::MakeMaterial("Glass", {0.6f, 0.8f, 1, 0.4f});
    m->transparent = true;
    return m;
  }();

  engine::MeshRenderer* Box(const char* name, Vec3 at, const engine::MaterialPtr& material, bool casts = false) {
    auto* o = engine::GameObject::Create(name);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<engine::MeshRenderer>(engine::meshes::Box(), std::vector<engine::MaterialPtr>{material});
    r->castShadows = casts;
    return r;
  }
  // A camera at the origin looking along +Z, 60° high, 16:9.
  void Collect() {
    engine::Mat4 flip = glm::scale(engine::Mat4(1), Vec3(1, 1, -1));
    engine::Mat4 viewProj = glm::perspective(glm::radians(60.0f), 16 / 9.0f, 0.3f, 1000.0f) * flip;
    list.Collect(viewProj, {0, 0, 0}, {0, 0, 1}, ++frame);
  }
};

TEST_F(RenderListTest, CullsAndSortsWhatTheCameraSees) {
  Box("Near", {0, 0, 5}, stone);
  Box("Far", {1, 0, 40}, stone);
  Box("Mid", {-1, 0, 20}, stone);
  Box("Behind", {0, 0, -10}, stone);
  Box("BehindCaster", {0, 0, -12}, stone, true);
  Box("GlassNear", {0, 1, 8}, glass);
  Box("GlassFar", {0, 1, 30}, glass);
  Box("GlassBehind", {0, 1, -8}, glass, true);
  Collect();
  // Opaque by far side: 5.5, 20.5, 40.5; transparent by centre, farthest first.
  std::vector<float> depths;
  for (const RenderItem& i : list.opaque())
    if (i.seen()) depths.push_back(i.depth);
  EXPECT_EQ(depths, (std::vector<float>{5.5f, 20.5f, 40.5f}));
  std::vector<float> glassDepths;
  for (const RenderItem& i : list.transparent()) glassDepths.push_back(i.depth);
  EXPECT_EQ(glassDepths, (std::vector<float>{30, 8}));
  // The caster behind the camera stays in the list for the shadow pass only; the rest behind it is
  // gone, transparent casters included.
  ASSERT_EQ(list.opaque().size(), 4u);
  EXPECT_FALSE(list.opaque().front().seen());
  EXPECT_TRUE(list.opaque().front().castShadows);
  EXPECT_EQ(list.culled(), 3);
}

TEST_F(RenderListTest, StillRenderersMergeIntoABatchPerMaterialUntilOneMoves) {
  engine::MeshRenderer* a = Box("A", {0, 0, 10}, stone, true);
  Box("B", {2, 0, 12}, stone, true);
  Box("C", {-2, 0, 14}, glass);
  for (long long i = 0; i < RenderList::kSettleFrames; ++i) {
    Collect();
    EXPECT_EQ(list.batchCount(), 0u) << "frame " << frame;
  }
  Collect();
  ASSERT_EQ(list.batchCount(), 2u);
  ASSERT_EQ(list.opaque().size(), 1u) << "one stone batch";
  ASSERT_EQ(list.transparent().size(), 1u) << "one glass batch, drawn with the transparent pieces";
  const RenderItem& stoneBatch = list.opaque()[0];
  EXPECT_TRUE(stoneBatch.isStatic);
  EXPECT_EQ(stoneBatch.material, stone.get());
  EXPECT_EQ((*stoneBatch.mesh)->vertexCount(), 2 * engine::meshes::Box()->vertexCount());
  // The static shadow: the stone boxes' box, and a signature that follows them.
  ASSERT_TRUE(list.hasStaticCasters());
  EXPECT_NEAR(list.staticCasterBounds().min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(list.staticCasterBounds().max.z, 12.5f, 1e-5f);
  uint64_t signature = list.staticCasterSignature();
  Collect();
  EXPECT_EQ(list.staticCasterSignature(), signature) << "nothing moved";
  // A moves: it is drawn alone again, and the batch and the signature are made without it.
  a->transform().SetPosition({0, 0, 11});
  Collect();
  ASSERT_EQ(list.opaque().size(), 2u);
  size_t alone = 0;
  for (const RenderItem& i : list.opaque()) alone += !i.isStatic;
  EXPECT_EQ(alone, 1u);
  EXPECT_EQ(list.batchCount(), 2u) << "B alone in the stone batch, C in the glass one";
  EXPECT_NE(list.staticCasterSignature(), signature);
  EXPECT_NEAR(list.staticCasterBounds().min.x, 1.5f, 1e-5f);
}

}  // namespace
