// Mesh vertex channels (their lengths, a new vertex count, copies), the skinned renderer's bones in clones, and
// textures drawn through the drawing matrix with its stack.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Rect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/GL.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SkinnedMeshRenderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using System::MakeRef;
using System::Ref;

// Checks per-vertex mesh data, the bones of cloned skinned renderers, and texture drawing into a
// small render target whose pixels are read back. The mesh test passes one mesh through accepted,
// refused and resized states and copies it while every channel is filled. The clone test compares
// transforms by identity, and the drawing test relies on the active render target and the GL
// matrix stack. Both of those are static state, so the fixture puts them back after each test
// before the base teardown runs.
class MeshSkinningTest : public EngineTest::EngineFixture {
protected:
  void TearDown() override {
    RenderTexture::set_active(nullptr);
    GL::Reset();
    EngineFixture::TearDown();
  }
};

TEST_F(MeshSkinningTest, VertexChannelsHoldOneEntryPerVertex) {
  Mesh mesh;
  mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh.set_normals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  mesh.set_uv2({{1, 0}, {1, 0}, {1, 0}});
  BoneWeight w;
  w.boneIndex1 = 2;
  w.weight1 = 0.5f;
  mesh.set_boneWeights({w, w, w});
  mesh.set_bindposes({Matrix4x4::Translate(Vector3(1, 2, 3))});
  // Both directions are refused against three vertices: one normal is too few, four coordinates
  // are too many.
  EXPECT_THROW(mesh.set_normals({{0, 0, 1}}), System::ArgumentException);
  EXPECT_THROW(mesh.set_uv2({{0, 0}, {0, 0}, {0, 0}, {0, 0}}), System::ArgumentException);
  EXPECT_THROW(mesh.set_boneWeights({w}), System::ArgumentException);
  EXPECT_EQ(mesh.normals().size(), 3u) << "a refused channel leaves the old one";
  mesh.set_normals({});
  EXPECT_TRUE(mesh.normals().empty()) << "empty is always allowed";
  // The normals are filled again because the copy and the vertex count checks below need a channel
  // that is present.
  mesh.set_normals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});

  // The copy is taken before the vertex count changes, so all four channels can be compared by
  // value.
  auto copy = System::StaticRefCast<Mesh>(EngineObject::Instantiate(&mesh));
  EXPECT_EQ(copy->normals(), mesh.normals());
  EXPECT_EQ(copy->uv2(), mesh.uv2());
  EXPECT_EQ(copy->boneWeights(), mesh.boneWeights());
  EXPECT_EQ(copy->bindposes(), mesh.bindposes());

  // Replacing positions without changing their number is not a reason to drop data, unlike the
  // change from three to two vertices that follows.
  mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(mesh.normals().size(), 3u) << "the same count keeps the channels";
  mesh.set_vertices({{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(mesh.normals().empty());
  EXPECT_TRUE(mesh.uv2().empty());
  EXPECT_TRUE(mesh.boneWeights().empty());
  EXPECT_EQ(mesh.bindposes().size(), 1u) << "bind poses belong to the bones, not the vertices";
}

TEST_F(MeshSkinningTest, ClonedSkinnedRenderersUseTheClonedBones) {
  auto root = MakeRef<SceneObject>("Root");
  auto bone = MakeRef<SceneObject>("Bone");
  bone->transform()->SetParent(root->transform());
  auto outside = MakeRef<SceneObject>("Outside");
  auto skin = root->AddComponent<SkinnedMeshRenderer>();
  auto mesh = MakeRef<Mesh>();
  skin->set_sharedMesh(mesh);
  // One bone lies under the root that gets cloned and one does not, so the clone has to remap the
  // first and keep the second.
  skin->set_bones({Ref<Transform>(bone->transform()), Ref<Transform>(outside->transform())});
  skin->set_rootBone(bone->transform());

  auto clone = System::StaticRefCast<SceneObject>(EngineObject::Instantiate(root.get()));
  auto cloned = clone->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(cloned);
  EXPECT_EQ(cloned->sharedMesh(), mesh);
  ASSERT_EQ(cloned->bones().size(), 2u);
  // "Bone" is the root's one child, so child 0 of the clone is its counterpart. The mesh, by
  // contrast, is shared and not copied.
  EXPECT_EQ(cloned->bones()[0].get(), clone->transform()->GetChild(0));
  EXPECT_EQ(cloned->bones()[1].get(), outside->transform()) << "a bone outside the clone stays";
  EXPECT_EQ(cloned->rootBone(), clone->transform()->GetChild(0));
}

TEST_F(MeshSkinningTest, TexturesAreDrawnThroughThePixelMatrix) {
  // The 2 x 2 picture is stretched over 4 x 2 pixels, so each texel covers two columns and one
  // row.
  auto target = MakeRef<RenderTexture>(8, 4, 0);
  auto picture = MakeRef<Texture2D>(2, 2);
  // Rows from the bottom: red, green / blue, white.
  picture->SetPixels({Color::red, Color::green, Color::blue, Color::white});
  picture->Apply();
  RenderTexture::set_active(target.get());

  // Pixels, y up: the lower left quarter of the target, the texture's top edge at the rectangle's y.
  Graphics::DrawTexture(Rect(0, 0, 4, 2), picture.get());
  const PixelSurface& s = target->surface();
  // With y up, the texture's top row (blue, white) lands on the target's row 0, so the picture
  // stands upside down there.
  EXPECT_EQ(s.At(0, 0), Color::blue);
  EXPECT_EQ(s.At(3, 0), Color::white);
  EXPECT_EQ(s.At(0, 1), Color::red);
  EXPECT_EQ(s.At(3, 1), Color::green);
  EXPECT_EQ(s.At(4, 0), Color::clear) << "nothing outside the rectangle";

  // A matrix with y down from the top: the same picture lands upright in the upper right quarter.
  GL::PushMatrix();
  // Bottom is 4 and top is 0, so y = 0 is the upper edge of the target. The rectangle's y from 0
  // to 2 covers surface rows 3 down to 2, with white at the top right and red at the lower left.
  GL::LoadPixelMatrix(0, 8, 4, 0);
  Graphics::DrawTexture(Rect(4, 0, 4, 2), picture.get());
  EXPECT_EQ(s.At(4, 2), Color::red);
  EXPECT_EQ(s.At(7, 3), Color::white);
  GL::PopMatrix();
  // The pop brings back the state from before the push, in which no matrix had been loaded.
  EXPECT_FALSE(GL::Current().loaded);
  GL::PopMatrix();
  EXPECT_FALSE(GL::Current().loaded) << "a pop without a push changes nothing";

  // Rectangles wholly or partly off the target, and nothing to draw, are harmless.
  Graphics::DrawTexture(Rect(-100, -100, 50, 50), picture.get());
  // Each texel is now 50 pixels wide and high, so the two pixels that remain on the target both
  // fall in the first one, which is blue. Pixel (7, 3) was white before, so the change shows that
  // the visible part was drawn.
  Graphics::DrawTexture(Rect(6, 3, 100, 100), picture.get());
  EXPECT_EQ(s.At(7, 3), Color::blue) << "the rectangle's first row and column, cut off the target";
  Graphics::DrawTexture(Rect(0, 0, 8, 4), nullptr);
  Graphics::DrawTexture(Rect(0, 0, 0, 4), picture.get());
  // Blue is left from the first draw: neither the missing texture nor the rectangle of zero width
  // wrote over it.
  EXPECT_EQ(s.At(0, 0), Color::blue);
}

}  // namespace
