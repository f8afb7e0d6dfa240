// The mesh tools: welded normals (the split cube, flat regions, area weights, faceless vertices, bad indices),
// skeleton collection, skinned combining with bone merging, marks, shells and the wrapper, the outline object,
// and grafted parts with their atlas and the restored render target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "display/scene/GameObjectTools.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/GL.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/SkinnedMeshRenderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using gameObjectFactory::GameObjectTools;
using System::MakeRef;
using System::Ref;

std::string Text(const Vector3& v) {
  // Rounds to four decimals, so 0.89443 becomes 0.8944 and small float noise vanishes. Adding 0.0f
  // turns a negative zero into a plain one, which would otherwise print as "-0" and fail the text
  // comparison.
  auto r = [](float f) { return std::round(f * 1e4f) / 1e4f + 0.0f; };
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", r(v.x), r(v.y), r(v.z));
  return buf;
}

// Without rounding, unlike the Vector3 version, so the uv values compared through it must print
// exactly with %g's six digits.
std::string Text(const Vector2& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", v.x + 0.0f, v.y + 0.0f);
  return buf;
}

// A unit cube whose six faces have their own four vertices, numbered face by face, two triangles each.
void SplitCube(std::vector<Vector3>& vertices, std::vector<int32_t>& indices) {
  const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vector3 n = axes[axis] * sign;
      // u and w span the face with cross(u, w) along the outward normal.
      const Vector3 u = axes[(axis + 1) % 3] * 0.5f;
      // w is built from n, so it flips together with the sign. cross(u, w) is therefore 0.25 * n
      // on both faces of an axis, and the one index pattern below winds all six faces outward.
      const Vector3 w = Vector3::Cross(n, u);
      const Vector3 c = n * 0.5f;
      // Taken before the insert, so it is the index of the face's first new vertex.
      const int32_t base = static_cast<int32_t>(vertices.size());
      vertices.insert(vertices.end(), {c - u - w, c + u - w, c + u + w, c - u + w});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
}

TEST(GameObjectToolsNormals, TheSplitCubeGetsCornerNormals) {
  std::vector<Vector3> vertices;
  std::vector<int32_t> indices;
  SplitCube(vertices, indices);
  ASSERT_EQ(vertices.size(), 24u);
  // The two triangles of a face share the diagonal from base to base + 2, so those corners touch
  // the face twice and the others once. The result is even only if vertices are welded by position
  // and equal normals count once; otherwise a corner on a diagonal would lean towards that face.
  const std::vector<Vector3> normals = GameObjectTools::GetNormals(vertices, indices);
  ASSERT_EQ(normals.size(), 24u);
  // Three faces of equal area meet at a corner, so the sum is (±1, ±1, ±1), and made unit each
  // component is 1 / sqrt(3), about 0.577.
  const float k = 1.0f / std::sqrt(3.0f);
  for (size_t v = 0; v < vertices.size(); ++v) {
    const Vector3 expected(vertices[v].x > 0 ? k : -k, vertices[v].y > 0 ? k : -k, vertices[v].z > 0 ? k : -k);
    EXPECT_EQ(Text(normals[v]), Text(expected)) << "vertex " << v << " at " << Text(vertices[v]);
  }
}

TEST(GameObjectToolsNormals, FlatRegionsCountOnceAndFacesWeighByArea) {
  // At O: two faces in the plane z = 0 (area 0.5 each, one normal) and one in y = 0 of area 1.
  const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 2},
                                  {5, 5, 5}, {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {1, 0, 0}};
  // Face 3 has no area; vertex 5 is in no face; vertex 9 repeats vertex 1's position.
  const std::vector<int32_t> i = {0, 1, 2, 0, 2, 3, 0, 4, 9, 6, 7, 8};
  // For vertex 0 the sum is (0, 1, 0.5) with length sqrt(1.25), about 1.118, giving 0.8944 and
  // 0.4472. Had the second z face counted too, the sum would be (0, 1, 1) and both components
  // 0.7071.
  const std::vector<Vector3> n = GameObjectTools::GetNormals(p, i);
  struct Case {
    int vertex;
    const char* expected;
  };
  const Case cases[] = {
      {0, "(0, 0.8944, 0.4472)"},  // (0, 1, 0) * 1 + (0, 0, 1) * 0.5, the second z face skipped
      {1, "(0, 0.8944, 0.4472)"},  // welded with vertex 9, so it has faces 0 and 2
      {9, "(0, 0.8944, 0.4472)"},
      {2, "(0, 0, 1)"},            // two faces of one normal: the first only
      {3, "(0, 0, 1)"},
      {4, "(0, 1, 0)"},
      {5, "(0, 0, 0)"},            // no face
      {6, "(0, 0, 0)"},            // faces of no area
      {8, "(0, 0, 0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(n[c.vertex]), c.expected) << "vertex " << c.vertex;
  EXPECT_TRUE(GameObjectTools::GetNormals({}, {}).empty());
  // Four indices do not make whole triangles. In the next two checks the count is right but an
  // index is not: p has ten points, so 10 is the first index past the end, and -1 lies before the
  // start.
  EXPECT_THROW(GameObjectTools::GetNormals(p, {0, 1, 2, 3}), System::ArgumentException);
  EXPECT_THROW(GameObjectTools::GetNormals(p, {0, 1, 10}), System::ArgumentOutOfRangeException);
  EXPECT_THROW(GameObjectTools::GetNormals(p, {0, -1, 2}), System::ArgumentOutOfRangeException);
}

// The render target and the GL drawing state are global, so they are cleared before and after a
// test; the graft tests rely on finding them empty. The three shaders are registered under the
// names the tools and tests look up.
class GameObjectToolsTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GL::Reset();
    RenderTexture::set_active(nullptr);
    for (const char* name : {"Custom/Weapon", "Custom/WeaponWithLightningMove", "Custom/Body"}) {
      ShaderDescription d;
      d.name = name;
      Shader::Register(d);
    }
  }
  void TearDown() override {
    RenderTexture::set_active(nullptr);
    GL::Reset();
    EngineFixture::TearDown();
  }

  static Ref<Texture2D> Plain(const Color& c) {
    auto t = MakeRef<Texture2D>(4, 4);
    // A 4 by 4 texture has 16 pixels, all in one colour, so a sampled atlas pixel tells which
    // texture it came from.
    t->SetPixels(std::vector<Color>(16, c));
    t->Apply();
    return t;
  }
  static Ref<Material> MaterialWith(const Ref<Texture>& texture) {
    auto m = MakeRef<Material>(Shader::Find("Standard").get());
    m->set_mainTexture(texture);
    return m;
  }
  static Ref<SceneObject> Child(const char* name, SceneObject* parent) {
    auto go = MakeRef<SceneObject>(name);
    // With false the local placement is kept as it is, so a child stays at the origin of its
    // parent unless a test moves it.
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // A triangle mesh skinned to the given bones (each with a bind pose), every vertex weighted to bones (b0, b1).
  static Ref<SceneObject> SkinnedPart(const char* name, const std::vector<Ref<Transform>>& bones,
                                      const std::vector<Matrix4x4>& bindposes, int32_t b0, int32_t b1,
                                      const Ref<Texture>& texture) {
    auto go = MakeRef<SceneObject>(name);
    auto mesh = MakeRef<Mesh>();
    mesh->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // These normals are on purpose neither unit length nor on the side of the winding, which gives
    // (0, 0, 1). A test can so tell normals that were copied from normals that were computed.
    mesh->set_normals({{0, 0, -2}, {0, 0, -2}, {0, 0, -2}});
    mesh->set_uv({{0, 0}, {1, 0}, {0, 1}});
    mesh->set_triangles({0, 1, 2});
    BoneWeight w;
    w.boneIndex0 = b0;
    w.boneIndex1 = b1;
    // Unequal weights would reveal a remapping that swaps the two bones along with their shares.
    w.weight0 = 0.75f;
    w.weight1 = 0.25f;
    mesh->set_boneWeights({w, w, w});
    mesh->set_bindposes(bindposes);
    auto skin = go->AddComponent<SkinnedMeshRenderer>();
    skin->set_sharedMesh(mesh);
    skin->set_bones(bones);
    skin->set_sharedMaterial(MaterialWith(texture));
    return go;
  }
  // Transforms of stand-alone objects with these names: a part's own rig.
  std::vector<Ref<Transform>> Rig(std::initializer_list<const char*> names) {
    std::vector<Ref<Transform>> out;
    for (const char* name : names) {
      // The object is kept in rigObjects so that the transform handed out does not lose its owner.
      // These are other objects than the skeleton's bones of the same names, so a match between
      // them can only be by name.
      rigObjects.push_back(MakeRef<SceneObject>(name));
      out.emplace_back(rigObjects.back()->transform());
    }
    return out;
  }
  std::vector<Ref<SceneObject>> rigObjects;
};

TEST_F(GameObjectToolsTest, GetTransformsWalksDepthFirstAndStripsMeshPairs) {
  auto root = Child("Root", nullptr);
  auto a = Child("A", root.get());
  auto a1 = Child("A1", a.get());
  auto b = Child("B", root.get());
  a->AddComponent<MeshFilter>();
  a->AddComponent<MeshRenderer>();
  b->AddComponent<MeshRenderer>();  // no filter: kept
  std::string names;
  // The walk itself does the stripping, so it must come before the component checks. A parent is
  // listed before its children and A's subtree before B, which later fixes the order seen by the
  // callers.
  for (const Ref<Transform>& t : GameObjectTools::GetTransforms(root.get())) names += t->sceneObject()->name() + " ";
  EXPECT_EQ(names, "Root A A1 B ");
  EXPECT_FALSE(a->GetComponent<MeshFilter>());
  EXPECT_FALSE(a->GetComponent<MeshRenderer>()) << "destroyed at once";
  EXPECT_TRUE(b->GetComponent<MeshRenderer>());
}

TEST_F(GameObjectToolsTest, CombineMeshsMergesBonesByName) {
  auto root = Child("Root", nullptr);
  auto hips = Child("Hips", root.get());
  auto spine = Child("Spine", hips.get());
  auto head = Child("Head", spine.get());
  head->AddComponent<MeshFilter>();
  head->AddComponent<MeshRenderer>();
  auto red = Plain(Color::red);
  // Part A: Hips and Spine; part B: Spine (another bind pose) and Head; the replacement: Head and an unknown Tail.
  auto partA = SkinnedPart("A", Rig({"Hips", "Spine"}),
                           {Matrix4x4::Translate(Vector3(1, 0, 0)), Matrix4x4::Translate(Vector3(2, 0, 0))}, 1, 0, red);
  // Spine comes with a translation of 9 here and 2 in part A, and Head with 3 here and 8 in the
  // replacement, so the merged bind poses show which part won.
  auto partB = SkinnedPart("B", Rig({"Spine", "Head"}),
                           {Matrix4x4::Translate(Vector3(9, 0, 0)), Matrix4x4::Translate(Vector3(3, 0, 0))}, 0, 1,
                           Plain(Color::blue));
  auto extra = SkinnedPart("Extra", Rig({"Tail", "Head"}),
                           {Matrix4x4::Translate(Vector3(7, 0, 0)), Matrix4x4::Translate(Vector3(8, 0, 0))}, 0, 1,
                           Plain(Color::green));
  // A second replacement whose weights name an index past its bone list.
  auto stray = SkinnedPart("Stray", Rig({"Neck", "Head"}), {Matrix4x4::identity, Matrix4x4::identity}, 1, 7,
                           Plain(Color::green));
  auto controller = MakeRef<RuntimeAnimatorController>("Hero", std::vector<std::string>{"Idle"});

  // The call may replace skeleton by a wrapper, so root keeps the first object for comparison.
  Ref<SceneObject> skeleton = root;
  Ref<Mesh> mesh;
  Ref<Material> material;
  // An outline of 0 adds no shell. The first flag asks for the box collider and the second, off
  // here, for recomputed normals; the next test turns both round.
  GameObjectTools::CombineMeshs(Shader::Find("Custom/Body").get(), skeleton, {partA, partB},
                                std::vector<Ref<SceneObject>>{extra, stray}, controller.get(), 0, mesh, material, true,
                                false, ShadowCastingMode::TwoSided);

  EXPECT_FALSE(head->GetComponent<MeshFilter>()) << "the skeleton's own mesh pairs are stripped";
  ASSERT_NE(skeleton.get(), root.get()) << "a skeleton without animator is wrapped";
  EXPECT_EQ(root->transform()->parent(), skeleton->transform());
  auto animator = skeleton->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  EXPECT_EQ(animator->runtimeAnimatorController(), controller.get());

  auto skin = skeleton->GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->transform()->parent(), skeleton->transform());
  EXPECT_EQ(skin->sharedMesh(), mesh);
  EXPECT_EQ(skin->sharedMaterial(), material);
  EXPECT_EQ(material->shader()->name(), "Custom/Body");
  EXPECT_EQ(material->mainTexture().get(), red.get()) << "the first part's texture";
  EXPECT_EQ(skin->shadowCastingMode(), ShadowCastingMode::TwoSided);
  EXPECT_FALSE(skin->receiveShadows());
  EXPECT_EQ(skin->lightProbeUsage(), LightProbeUsage::Off);
  EXPECT_EQ(skin->reflectionProbeUsage(), ReflectionProbeUsage::Off);

  std::string bones;
  for (const Ref<Transform>& b : skin->bones()) bones += b->sceneObject()->name() + " ";
  // Bones are gathered from the parts in order: Hips and Spine from A, then Head from B, whose
  // Spine is already there. The replacements add none, so Tail and Neck are missing.
  EXPECT_EQ(bones, "Hips Spine Head ") << "each name once, the skeleton's own transforms";
  EXPECT_EQ(skin->bones()[1].get(), spine->transform());
  ASSERT_EQ(mesh->bindposes().size(), 3u);
  EXPECT_EQ(mesh->bindposes()[1], Matrix4x4::Translate(Vector3(2, 0, 0))) << "from the first part that names it";
  EXPECT_EQ(mesh->bindposes()[2], Matrix4x4::Translate(Vector3(3, 0, 0)));

  // Two parts and two replacements with three vertices each; without a shell they simply follow
  // one another.
  ASSERT_EQ(mesh->vertexCount(), 12);
  EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  struct Case {
    int vertex;
    int32_t bone0, bone1;
    const char* uv2;
  };
  // A weight's index goes from the part's own list to a name and from there to the merged list.
  // Part B's 0 is Spine and becomes 1, its 1 is Head and becomes 2. The x of uv2 is 0 for the
  // parts and counts the replacements from 1.
  const Case cases[] = {
      {0, 1, 0, "(0, 0)"},  // A: Spine, Hips
      {3, 1, 2, "(0, 0)"},  // B: Spine, Head
      {6, 0, 2, "(1, 0)"},  // the replacement: Tail is no merged bone and keeps its own index 0
      {9, 2, 7, "(2, 0)"},  // index 7 names no bone of its part and stays
  };
  for (const Case& c : cases) {
    const BoneWeight& w = mesh->boneWeights()[c.vertex];
    EXPECT_EQ(w.boneIndex0, c.bone0) << c.vertex;
    EXPECT_EQ(w.boneIndex1, c.bone1) << c.vertex;
    EXPECT_FLOAT_EQ(w.weight0, 0.75f);
    EXPECT_FLOAT_EQ(w.weight1, 0.25f);
    EXPECT_EQ(w.boneIndex2, 0);
    EXPECT_EQ(w.weight2, 0);
    EXPECT_EQ(Text(mesh->uv2()[c.vertex]), c.uv2) << c.vertex;
  }
  EXPECT_EQ(Text(mesh->normals()[0]), "(0, 0, -2)") << "the parts' normals, as they are";

  auto box = skin->sceneObject()->GetComponent<BoxCollider>();
  ASSERT_TRUE(box) << "the box collider of the least physics";
  // The box has the bounds of the combined mesh: the triangle spans 1 in x and y and is flat in z.
  EXPECT_EQ(box->size(), Vector3(1, 1, 0));
}

TEST_F(GameObjectToolsTest, CombineMeshsShellsAndKeepsAnAnimatedSkeleton) {
  auto root = Child("Root", nullptr);
  auto hips = Child("Hips", root.get());
  // With an animator already on the root no wrapper is needed, so skeleton must come back as the
  // same object.
  root->AddComponent<Animator>();
  auto part = SkinnedPart("A", Rig({"Hips"}), {Matrix4x4::identity}, 0, 0, Plain(Color::red));
  Ref<SceneObject> skeleton = root;
  Ref<Mesh> mesh;
  Ref<Material> material;
  GameObjectTools::CombineMeshs(Shader::Find("Custom/Body").get(), skeleton, {part}, std::nullopt, nullptr, 0.5f, mesh,
                                material, false, true, ShadowCastingMode::Off);
  EXPECT_EQ(skeleton.get(), root.get());
  EXPECT_EQ(root->GetComponent<Animator>()->runtimeAnimatorController(), nullptr);
  EXPECT_FALSE(root->GetComponentInChildren<SkinnedMeshRenderer>()->sceneObject()->GetComponent<BoxCollider>());
  // The three vertices of the part come first and their shell copies after them, so the copy of
  // vertex v is v + 3.
  ASSERT_EQ(mesh->vertexCount(), 6);
  EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{3, 5, 4, 0, 1, 2})) << "the reversed shell first";
  // The fixed normals, cross(p0 - p2, p1 - p2), replace the parts' (0, 0, -2); the shell stands 0.5 out along them.
  EXPECT_EQ(Text(mesh->normals()[0]), "(0, 0, 1)");
  // Shell vertices are marked by a zero normal, a zero uv and a 1 in the y of uv2. Their positions
  // are pushed out along the normal: vertex 4 copies (1, 0, 0) and adds 0.5 * (0, 0, 1).
  EXPECT_EQ(Text(mesh->normals()[3]), "(0, 0, 0)");
  EXPECT_EQ(Text(mesh->vertices()[4]), "(1, 0, 0.5)");
  EXPECT_EQ(Text(mesh->uv()[1]), "(1, 0)");
  EXPECT_EQ(Text(mesh->uv()[4]), "(0, 0)");
  EXPECT_EQ(Text(mesh->uv2()[4]), "(0, 1)");
  // The shell must follow the same bones as the surface, or it would come apart from it in motion.
  EXPECT_EQ(mesh->boneWeights()[4], mesh->boneWeights()[1]);
}

TEST_F(GameObjectToolsTest, CombineMeshsChecksItsPartsBeforeChangingAnything) {
  auto root = Child("Root", nullptr);
  auto head = Child("Head", root.get());
  head->AddComponent<MeshFilter>();
  auto bare = MakeRef<SceneObject>("Bare");
  Ref<SceneObject> skeleton = root;
  Ref<Mesh> mesh;
  Ref<Material> material;
  // The lambda works on the same skeleton, mesh and material in all attempts, so the checks at the
  // end would notice a change left by any one of them.
  auto combine = [&](const std::vector<Ref<SceneObject>>& parts) {
    GameObjectTools::CombineMeshs(Shader::Find("Custom/Body").get(), skeleton, parts, std::nullopt, nullptr, 0, mesh,
                                  material, false, false, ShadowCastingMode::On);
  };
  EXPECT_THROW(combine({}), System::ArgumentException);
  EXPECT_THROW(combine({bare}), System::ArgumentException);
  EXPECT_THROW(combine({Ref<SceneObject>()}), System::ArgumentNullException);
  // Two bones with one bind pose: the second bone could not be given a pose in the merged mesh.
  auto few = SkinnedPart("Few", Rig({"Head", "Neck"}), {Matrix4x4::identity}, 0, 0, Plain(Color::red));
  EXPECT_THROW(combine({few}), System::ArgumentException) << "fewer bind poses than bones";
  EXPECT_TRUE(head->GetComponent<MeshFilter>());
  EXPECT_EQ(skeleton.get(), root.get());
  EXPECT_FALSE(mesh);
}

TEST_F(GameObjectToolsTest, MeshAddOutlineBuildsTheWeaponObject) {
  auto weapon = MakeRef<SceneObject>("Sword");
  auto source = MakeRef<Mesh>();
  source->set_vertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  // The winding of this triangle points to -z, while its normals point to +z with length 3. The
  // results below are (0, 0, 1), so the outline takes the mesh's own normals and makes them unit.
  source->set_normals({{0, 0, 3}, {0, 0, 3}, {0, 0, 3}});
  source->set_uv({{0, 0}, {0, 1}, {1, 0}});
  source->set_triangles({0, 1, 2});
  weapon->AddComponent<MeshFilter>()->set_sharedMesh(source);
  auto texture = Plain(Color::white);
  weapon->AddComponent<MeshRenderer>()->set_sharedMaterial(MaterialWith(texture));

  Ref<Mesh> mesh;
  Ref<SceneObject> obj;
  Ref<Material> material;
  GameObjectTools::MeshAddOutline(weapon.get(), nullptr, 0.25f, mesh, obj, material, false);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetComponent<MeshFilter>()->sharedMesh(), mesh);
  auto renderer = obj->GetComponent<MeshRenderer>();
  EXPECT_EQ(renderer->sharedMaterial(), material);
  EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
  EXPECT_FALSE(renderer->receiveShadows());
  EXPECT_EQ(material->shader()->name(), "Custom/Weapon");
  EXPECT_EQ(material->mainTexture().get(), texture.get());
  ASSERT_EQ(mesh->vertexCount(), 6);
  EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{3, 5, 4, 0, 1, 2}));
  // Vertex 5 is the shell copy of (1, 0, 0), moved by 0.25 along the unit normal. With the length
  // of 3 left in, it would stand at 0.75.
  EXPECT_EQ(Text(mesh->vertices()[5]), "(1, 0, 0.25)");
  EXPECT_EQ(Text(mesh->normals()[0]), "(0, 0, 1)");
  EXPECT_EQ(Text(mesh->normals()[5]), "(0, 0, 0)");
  EXPECT_EQ(Text(mesh->uv()[1]), "(0, 1)");
  EXPECT_EQ(Text(mesh->uv()[4]), "(0, 0)");
  EXPECT_EQ(Text(mesh->uv2()[1]), "(0, 0)");
  EXPECT_EQ(Text(mesh->uv2()[4]), "(0, 1)");
  // The weapon is a rigid mesh, so no bone weights may appear in the result.
  EXPECT_TRUE(mesh->boneWeights().empty());

  // No outline: a copy with unit normals; a lightning texture picks the other shader and is set on the material.
  auto lightning = Plain(Color::yellow);
  // The same output variables are used again, so the call must replace what the first one left in
  // them. With an outline of 0 there is no shell and the vertex count stays at 3.
  GameObjectTools::MeshAddOutline(weapon.get(), lightning.get(), 0, mesh, obj, material, false);
  EXPECT_EQ(mesh->vertexCount(), 3);
  EXPECT_EQ(mesh->triangles(), source->triangles());
  EXPECT_EQ(Text(mesh->normals()[2]), "(0, 0, 1)");
  EXPECT_EQ(Text(mesh->uv2()[2]), "(0, 0)");
  EXPECT_EQ(material->shader()->name(), "Custom/WeaponWithLightningMove");
  EXPECT_EQ(material->GetTexture(Shader::PropertyToID(std::string("_LightningTex"))).get(), lightning.get());
  EXPECT_EQ(source->vertexCount(), 3) << "the source mesh is untouched";

  auto bare = MakeRef<SceneObject>("Bare");
  EXPECT_THROW(GameObjectTools::MeshAddOutline(bare.get(), nullptr, 1, mesh, obj, material, false),
               System::ArgumentException);
}

// The body's bones are Root (0) and Hand (1). Joint hangs under Hand, one unit up, and is itself
// no bone: it marks where a part goes, and its parent is the bone that carries the part.
class CombinePartTest : public GameObjectToolsTest {
protected:
  void SetUp() override {
    GameObjectToolsTest::SetUp();
    body = Child("Body", nullptr);
    auto rootBone = Child("Root", body.get());
    hand = Child("Hand", rootBone.get());
    auto joint = Child("Joint", hand.get());
    joint->transform()->set_localPosition(Vector3(0, 1, 0));
    auto skinObject = Child("Skin", body.get());
    auto mesh = MakeRef<Mesh>();
    mesh->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->set_triangles({0, 1, 2});
    mesh->set_bindposes({Matrix4x4::identity, Matrix4x4::identity});
    skin = skinObject->AddComponent<SkinnedMeshRenderer>();
    skin->set_sharedMesh(mesh);
    // This order gives the bone indices, so grafted vertices on the hand are expected with index
    // 1.
    skin->set_bones({Ref<Transform>(rootBone->transform()), Ref<Transform>(hand->transform())});
    skin->set_sharedMaterial(MaterialWith(Plain(Color::red)));
  }
  Ref<SceneObject> Part(const char* name, const Ref<Texture>& texture) {
    auto go = MakeRef<SceneObject>(name);
    auto mesh = MakeRef<Mesh>();
    // The vertices lie one unit along x, one along z and at the origin, so scale and offset can be
    // read off separately.
    mesh->set_vertices({{1, 0, 0}, {0, 0, 1}, {0, 0, 0}});
    mesh->set_normals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh->set_uv({{1, 1}, {0, 0}, {0.5f, 0.5f}});
    mesh->set_triangles({0, 1, 2});
    go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(MaterialWith(texture));
    return go;
  }
  Ref<SceneObject> body, hand;
  Ref<SkinnedMeshRenderer> skin;
};

TEST_F(CombinePartTest, PartsAreGraftedAtTheirJointsWithAnAtlas) {
  auto earlier = MakeRef<RenderTexture>(8, 8);
  RenderTexture::set_active(earlier.get());
  // A drawing matrix of its own, with a right edge of 8, gives the test something to recognise
  // after the atlas has been drawn with another one.
  GL::LoadPixelMatrix(0, 8, 0, 8);
  auto blue = Plain(Color::blue);
  GameObjectTools::CombinePart(body.get(), {Part("Sword", blue), Part("Shield", blue)}, {"Joint", "Joint"}, {2, 1});

  EXPECT_EQ(RenderTexture::active(), earlier.get()) << "the earlier render target is back";
  EXPECT_TRUE(GL::Current().loaded);
  EXPECT_EQ(GL::Current().right, 8) << "and so is the drawing matrix";

  const Mesh& mesh = *skin->sharedMesh();
  // Three vertices of the body, then Sword at 3 to 5 and Shield at 6 to 8.
  ASSERT_EQ(mesh.vertexCount(), 9);
  EXPECT_EQ(mesh.triangles(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // At the joint, (0, 1, 0) in the hand's space, scaled by 2 for the first part.
  EXPECT_EQ(Text(mesh.vertices()[3]), "(2, 1, 0)");
  // The second part has scale 1: its vertex (0, 0, 1) only moves up by the joint's (0, 1, 0).
  EXPECT_EQ(Text(mesh.vertices()[7]), "(0, 1, 1)");
  EXPECT_EQ(Text(mesh.normals()[3]), "(2, 0, 0)") << "directions are not made unit again";
  // Both parts share one texture: slot 0, u 0.75..1 and v 0.25..0.5.
  EXPECT_EQ(Text(mesh.uv()[3]), "(1, 0.5)");
  // Half of a slot that is a quarter wide and high: 0.75 + 0.5 * 0.25 = 0.875 and 0.25 + 0.5 *
  // 0.25 = 0.375.
  EXPECT_EQ(Text(mesh.uv()[8]), "(0.875, 0.375)");
  // The -1 in the x of uv2 sets grafted vertices apart from the body's, which keep 0.
  EXPECT_EQ(Text(mesh.uv2()[3]), "(-1, 0)");
  EXPECT_EQ(Text(mesh.uv2()[0]), "(0, 0)");
  EXPECT_EQ(mesh.boneWeights()[3].boneIndex0, 1) << "the joint's parent bone";
  EXPECT_FLOAT_EQ(mesh.boneWeights()[3].weight0, 1);
  // Parts hang on a bone the body already has, so no bind pose is added; the part's vertices are
  // placed in that bone's space instead.
  EXPECT_EQ(mesh.bindposes().size(), 2u);

  const Ref<Texture> main = skin->material()->mainTexture();
  auto* atlas = dynamic_cast<RenderTexture*>(main.get());
  ASSERT_NE(atlas, nullptr);
  // Slot 0 in pixels follows from this size: 0.75 * 512 = 384 for its left edge, and 0.25 * 256 =
  // 64 to 0.5 * 256 = 128 for its height.
  EXPECT_EQ(atlas->width(), 512);
  EXPECT_EQ(atlas->height(), 256);
  // Region 0 is x 384..512 and, counted from the bottom, y 64..128.
  EXPECT_EQ(atlas->surface().At(400, 100), Color::blue);
  // Two rows above the slot the body's red is still there, so the part's texture did not spill
  // over. The red at the other points shows that the body's texture fills the rest of the atlas.
  EXPECT_EQ(atlas->surface().At(400, 130), Color::red);
  EXPECT_EQ(atlas->surface().At(400, 30), Color::red) << "slot 1 stays empty";
  EXPECT_EQ(atlas->surface().At(10, 10), Color::red);
}

TEST_F(CombinePartTest, AFailedGraftLeavesTheBodyAndTheRenderTarget) {
  // Comparing with this mesh shows that a failed graft did not put a new one on the body.
  const Ref<Mesh> before = skin->sharedMesh();
  struct Case {
    std::vector<const char*> joints;
    int textures;
    const char* why;
  };
  // The atlas has two slots for part textures, so three different ones cannot fit. Root's parent
  // is Body, which is not in the bone list, so there is no bone to bind the part to.
  const Case cases[] = {
      {{"Joint", "Joint", "Joint"}, 3, "a third texture"},
      {{"Nowhere"}, 1, "an unknown joint"},
      {{"Root"}, 1, "a joint whose parent is no bone"},
      {{}, 1, "a part without a joint name"},
  };
  const Color colours[] = {Color::blue, Color::green, Color::yellow};
  for (const Case& c : cases) {
    std::vector<Ref<SceneObject>> parts;
    // Each call of Plain makes a new texture object, so three parts need three slots; parts that
    // share one texture, as in the test above, take a single slot.
    for (int t = 0; t < c.textures; ++t) parts.push_back(Part("P", Plain(colours[t])));
    std::vector<std::string> joints(c.joints.begin(), c.joints.end());
    EXPECT_ANY_THROW(GameObjectTools::CombinePart(body.get(), parts, joints, {1, 1, 1})) << c.why;
    EXPECT_EQ(skin->sharedMesh(), before) << c.why;
    // The fixture cleared the active target, so null is the earlier value that must be back even
    // when the graft throws partway.
    EXPECT_EQ(RenderTexture::active(), nullptr) << c.why;
    EXPECT_FALSE(GL::Current().loaded) << c.why;
  }
  // The table above accepts any exception; this repeats the third texture to fix its type.
  EXPECT_THROW(GameObjectTools::CombinePart(body.get(), {Part("A", Plain(Color::blue)), Part("B", Plain(Color::green)),
                                                         Part("C", Plain(Color::yellow))},
                                            {"Joint", "Joint", "Joint"}, {1, 1, 1}),
               System::IndexOutOfRangeException);
  // Below Hand there is only Joint and no skinned renderer, so there is no mesh to graft onto,
  // even with nothing to graft.
  EXPECT_THROW(GameObjectTools::CombinePart(hand.get(), {}, {}, {}), System::ArgumentException) << "no body";
}

}  // namespace
