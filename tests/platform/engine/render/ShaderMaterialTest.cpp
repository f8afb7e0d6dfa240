// Shaders by name and description, the property-id table and globals, and material values by name and id.
#include <gtest/gtest.h>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"

namespace {

using namespace HalvaneEngine;

// Exercises the path from a property name to an id, from a JSON description to a registered
// shader, and from that shader to the values a material reports. Materials answer with their own
// value first and with the shader's default when none was set. Global values are static and would
// carry over into the next test, so the fixture resets them after each one. The shaders used by
// the material test must be registered before the material is built on them.
class ShaderMaterialTest : public ::testing::Test {
protected:
  void TearDown() override { Shader::ResetGlobals(); }
  static int32_t Id(const char* name) { return Shader::PropertyToID(std::string(name)); }
};

TEST_F(ShaderMaterialTest, OneIdPerNameAndTheGlobalsReachOneSlotByNameOrId) {
  EXPECT_EQ(Id("_Glow"), Id("_Glow"));
  // Names are case sensitive, so these two get separate ids.
  EXPECT_NE(Id("_Glow"), Id("_glow"));
  EXPECT_EQ(Shader::IDToProperty(Id("_Glow")), "_Glow");
  EXPECT_THROW(Shader::PropertyToID(std::nullopt), System::ArgumentNullException);
  Shader::SetGlobalFloat(Id("_Time2"), 2.5f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Id("_Time2")), 2.5f);
  // Float and int reads share one slot, so 2.5 comes back as 2 when read as an integer.
  EXPECT_EQ(Shader::GetGlobalInt(Id("_Time2")), 2);
  Shader::SetGlobalColor(Id("_Tint"), Color(1, 0, 0, 1));
  EXPECT_EQ(Shader::GetGlobalVector(Id("_Tint")), Vector4(1, 0, 0, 1));
  // A matrix that was never set reads as zero, not as the identity.
  EXPECT_EQ(Shader::GetGlobalMatrix(Id("_Nothing")), Matrix4x4::zero);
  Shader::EnableKeyword("FOG");
  EXPECT_TRUE(Shader::IsKeywordEnabled("FOG"));
  Shader::DisableKeyword("FOG");
  EXPECT_FALSE(Shader::IsKeywordEnabled("FOG"));
}

TEST_F(ShaderMaterialTest, ShadersAreFoundByNameFromTheBuiltInsAndFromDescriptions) {
  for (const std::string& name : Shader::BuiltinNames()) EXPECT_TRUE(Shader::Find(name)) << name;
  EXPECT_FALSE(Shader::Find("No/Such"));
  // Repeated lookups give the same shader object, not a new one each time.
  EXPECT_EQ(Shader::Find("Standard"), Shader::Find("Standard"));
  System::Ref<Shader> glow = Shader::Register(ShaderDescription::FromJson(R"({
    "name": "Test/Glow", "queue": 3100, "lod": 250, "tags": {"RenderType": "Transparent"},
    "properties": [{"name": "_Glow", "type": "Range", "default": 0.75},
                   {"name": "_Color", "type": "Color", "default": [0, 1, 0, 1]},
                   {"name": "_MainTex", "type": "Texture", "default": "white"}],
    "passes": [{"name": "Base", "tags": {"LightMode": "Always"}}, {"name": "Outline"}],
    "fallback": "Standard"})"));
  EXPECT_EQ(Shader::Find("Test/Glow"), glow);
  EXPECT_EQ(glow->renderQueue(), 3100);
  EXPECT_EQ(glow->maximumLOD(), 250);
  // Each text has one flaw: empty input, an array at the top, a missing or empty name, a property
  // without a type or with an unknown one, a colour of two numbers, a queue that fits no 64-bit
  // integer, a pass without a name, and a tag that is not a string.
  const char* bad[] = {
      "", "[]", R"({"queue": 1})", R"({"name": ""})", R"({"name": "X", "properties": [{"name": "_A"}]})",
      R"({"name": "X", "properties": [{"name": "_A", "type": "Shiny"}]})",
      R"({"name": "X", "properties": [{"name": "_A", "type": "Color", "default": [1, 2]}]})",
      R"({"name": "X", "queue": 1e20})", R"({"name": "X", "passes": [{}]})", R"({"name": "X", "tags": {"a": 1}})",
  };
  for (const char* json : bad) EXPECT_THROW(ShaderDescription::FromJson(json), System::FormatException) << json;
}

TEST_F(ShaderMaterialTest, MaterialValuesByIdWithTheShadersDefaultsBehindThem) {
  Shader::Register(ShaderDescription::FromJson(R"({"name": "Test/Mat", "tags": {"Queue": "Geometry"},
    "properties": [{"name": "_Glow", "type": "Float", "default": 0.75},
                   {"name": "_Color", "type": "Color", "default": [0, 1, 0, 1]},
                   {"name": "_MainTex", "type": "Texture"}, {"name": "_Mask", "type": "Texture"}],
    "passes": [{"name": "Base"}, {"name": "Outline"}], "fallback": "Standard"})"));
  Material m(Shader::Find("Test/Mat").get());
  EXPECT_TRUE(m.HasProperty(Id("_Glow")));
  // "_Cutoff" is not among the properties declared above, so the material does not claim to have
  // it.
  EXPECT_FALSE(m.HasProperty(Id("_Cutoff")));
  EXPECT_FLOAT_EQ(m.GetFloat(Id("_Glow")), 0.75f);
  // The colour accessor works on the "_Color" property: it shows the green default here and
  // follows both ways of setting it below.
  EXPECT_EQ(m.color(), Color(0, 1, 0, 1));
  m.SetColor(Id("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(m.color(), Color(1, 0, 0, 1));
  m.set_color(Color(0, 0, 1, 1));
  EXPECT_EQ(m.GetVector(Id("_Color")), Vector4(0, 0, 1, 1));
  // An integer may be written to a float property and reads back as 3.0.
  m.SetInt(Id("_Glow"), 3);
  EXPECT_FLOAT_EQ(m.GetFloat(Id("_Glow")), 3.0f);
  // Offset and scale share "_MainTex_ST".
  m.set_mainTextureOffset(Vector2(0.25f, 0.5f));
  m.SetTextureScale(Id("_MainTex"), Vector2(2, 3));
  // Scale fills x and y, offset fills z and w. The offset was set first, so this also shows that
  // setting the scale leaves it alone.
  EXPECT_EQ(m.GetVector(Id("_MainTex_ST")), Vector4(2, 3, 0.25f, 0.5f));
  EXPECT_EQ(m.mainTextureScale(), Vector2(2, 3));
  m.set_mainTexture(Texture2D::whiteTexture());
  EXPECT_EQ(m.GetTexture(Id("_MainTex")), Texture2D::whiteTexture());
  // "_Mask" is listed although no texture was ever assigned to it, since the names come from the
  // shader's declaration.
  EXPECT_EQ(m.GetTexturePropertyNames(), (std::vector<std::string>{"_MainTex", "_Mask"}));
  // Passes, tags, queue.
  EXPECT_EQ(m.passCount(), 2);
  // Pass names are matched without regard to case, and the result is the pass's position in the
  // description.
  EXPECT_EQ(m.FindPass("outline"), 1);
  // An index past the last pass gives an empty name instead of an error.
  EXPECT_EQ(m.GetPassName(5), "");
  // The description gives no queue number, so the value comes from the "Geometry" tag.
  EXPECT_EQ(m.renderQueue(), 2000);
  EXPECT_EQ(m.GetTag("Queue", false), "Geometry");
  EXPECT_EQ(m.GetTag("RenderType", false, "none"), "none");
  // With the flag set, a tag the shader lacks is looked up in its fallback, here "Standard";
  // without it the given default is returned, as above.
  EXPECT_EQ(m.GetTag("RenderType", true), "Opaque");
  m.SetOverrideTag("Queue", "Overlay");
  EXPECT_EQ(m.GetTag("Queue", false), "Overlay");
  m.EnableKeyword("B");
  m.EnableKeyword("A");
  // Keywords come back sorted, not in the order in which they were enabled.
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"A", "B"}));

  // A copy is independent; Lerp blends what both hold.
  Material copy(&m);
  copy.SetFloat(Id("_Glow"), 5);
  EXPECT_FLOAT_EQ(m.GetFloat(Id("_Glow")), 3.0f);
  Material blended(Shader::Find("Test/Mat").get());
  // Halfway between 3 and 5 is 4. The factor 7 below is limited to 1 and gives 5, where an
  // unlimited blend would give 17.
  blended.Lerp(&m, &copy, 0.5f);
  EXPECT_FLOAT_EQ(blended.GetFloat(Id("_Glow")), 4.0f);
  blended.Lerp(&m, &copy, 7.0f);
  EXPECT_FLOAT_EQ(blended.GetFloat(Id("_Glow")), 5.0f);
  // The cast selects the constructor that takes a shader; a bare null pointer would fit the one
  // taking a material as well.
  EXPECT_THROW(Material(static_cast<Shader*>(nullptr)), System::ArgumentNullException);
  EXPECT_THROW(blended.Lerp(nullptr, &copy, 0), System::ArgumentNullException);
}

}  // namespace
