// Meshes combined into one: points through each entry's matrix, re-indexed triangles, channels that only some
// entries carry, normals and tangents as directions (a tangent's w kept), skinning left out, and a null mesh
// refused before anything changes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/render/Renderer.h"
#include "platform/system/Exception.h"

namespace {

using namespace HalvaneEngine;

// Builds small triangles with known coordinates and drives CombineMeshes over lists of entries,
// each pairing a mesh with a matrix. The first test gives one entry bare positions and the other a
// full set of channels, so a single call shows index shifting, zero filling and direction handling
// together. The second test checks that a refused call or channel leaves the mesh as it was, and
// that a new vertex count drops old tangents.
System::Ref<Mesh> Triangle() {
  auto mesh = System::MakeRef<Mesh>();
  mesh->set_vertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)});
  mesh->set_triangles({0, 2, 1});
  return mesh;
}

CombineInstance Entry(const System::Ref<Mesh>& mesh, const Matrix4x4& matrix) {
  CombineInstance entry;
  entry.mesh = mesh;
  entry.transform = matrix;
  return entry;
}

TEST(MeshCombine, EntriesFollowOneAnotherThroughTheirMatrices) {
  auto plain = Triangle();
  auto marked = Triangle();
  marked->set_uv({Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)});
  marked->set_uv2({Vector2(7, 1), Vector2(7, 1), Vector2(7, 1)});
  marked->set_tangents(std::vector<Vector4>(3, Vector4(1, 0, 0, 5)));
  marked->set_normals(std::vector<Vector3>(3, Vector3(1, 0, 0)));
  marked->set_colors(std::vector<Color>(3, Color(1, 0, 0, 1)));
  marked->set_boneWeights(std::vector<BoneWeight>(3));
  // Scale, then turn, then move: vertex (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (0, 2,
  // 3), which is the point expected at index 4 below.
  const Matrix4x4 turn = Matrix4x4::TRS(Vector3(0, 0, 3), Quaternion::Euler(Vector3(0, 0, 90)), Vector3(2, 2, 2));

  Mesh result;
  result.CombineMeshes({Entry(plain, Matrix4x4::Translate(Vector3(5, 0, 0))), Entry(marked, turn)});
  ASSERT_EQ(result.vertexCount(), 6);
  // The second entry's indices move up by the three vertices before them, so 0, 2, 1 becomes 3, 5,
  // 4 and the winding is kept.
  EXPECT_EQ(result.triangles(), (std::vector<int32_t>{0, 2, 1, 3, 5, 4}));
  EXPECT_LT((result.vertices()[1] - Vector3(6, 0, 0)).magnitude(), 1e-5f);
  EXPECT_LT((result.vertices()[4] - Vector3(0, 2, 3)).magnitude(), 1e-5f);
  // The plain triangle had no coordinates or tangents: zeros stand for them.
  ASSERT_EQ(result.uv2().size(), 6u);
  EXPECT_EQ(result.uv2()[0], Vector2(0, 0));
  EXPECT_EQ(result.uv2()[3], Vector2(7, 1));
  EXPECT_EQ(result.uv()[4], Vector2(1, 0));
  ASSERT_EQ(result.tangents().size(), 6u);
  EXPECT_EQ(result.tangents()[0], Vector4(0, 0, 0, 0));
  const Vector4 t = result.tangents()[3];
  // The scale of 2 would leave a length of 2 if the direction were not normalised, and the move
  // along z must not reach it at all.
  EXPECT_LT((Vector3(t.x, t.y, t.z) - Vector3(0, 1, 0)).magnitude(), 1e-5f) << "turned and normalised";
  EXPECT_EQ(t.w, 5.0f);
  ASSERT_EQ(result.normals().size(), 6u);
  EXPECT_EQ(result.normals()[0], Vector3(0, 0, 0));
  EXPECT_LT((result.normals()[5] - Vector3(0, 1, 0)).magnitude(), 1e-5f) << "turned, and back to unit length";
  ASSERT_EQ(result.colors().size(), 6u);
  // Missing colours are filled with zeros too, alpha included, not with opaque white.
  EXPECT_EQ(result.colors()[2], Color(0, 0, 0, 0));
  EXPECT_EQ(result.colors()[3], Color(1, 0, 0, 1));
  EXPECT_TRUE(result.boneWeights().empty()) << "bones are not merged";
  // The bounds cover both entries: x = 6 comes from the first triangle's moved corner, y = 2 and z
  // = 3 from the second's.
  EXPECT_LT((result.bounds().max() - Vector3(6, 2, 3)).magnitude(), 1e-5f);

  Mesh unmoved;
  // The last argument switches the matrices off, so the move by 5 has no effect here.
  unmoved.CombineMeshes({Entry(plain, Matrix4x4::Translate(Vector3(5, 0, 0)))}, true, false);
  EXPECT_EQ(unmoved.vertices(), plain->vertices()) << "without matrices the points stay";
  EXPECT_TRUE(unmoved.uv2().empty()) << "no entry had the channel";
}

TEST(MeshCombine, ANullMeshOrAChannelOfTheWrongLengthChangesNothing) {
  auto keep = Triangle();
  // The valid entry stands before the null one, so a combine that wrote its result entry by entry
  // would already have altered the mesh when it threw.
  EXPECT_THROW(keep->CombineMeshes({Entry(Triangle(), Matrix4x4::identity), CombineInstance()}),
               System::ArgumentNullException);
  EXPECT_EQ(keep->vertexCount(), 3);
  EXPECT_EQ(keep->triangles(), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_THROW(keep->set_uv2({Vector2()}), System::ArgumentException);
  EXPECT_THROW(keep->set_tangents({Vector4(), Vector4()}), System::ArgumentException);
  keep->set_tangents(std::vector<Vector4>(3, Vector4(1, 0, 0, 1)));
  // Going from three vertices to one is what makes the three tangents stale.
  keep->set_vertices({Vector3()});
  EXPECT_TRUE(keep->tangents().empty()) << "a new vertex count drops what no longer fits";
}

}  // namespace
