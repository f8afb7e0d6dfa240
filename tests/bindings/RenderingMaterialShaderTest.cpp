// HalvaneEngine.Material and HalvaneEngine.Shader from scripts: construction, values by name or id reaching one
// slot, overload choice between names and ids, copies of returned values, and the dispatch errors.
#include <gtest/gtest.h>

#include "tests/bindings/RenderingBindingFixture.h"

namespace {

using RenderingBindingTest::RenderingBindingFixture;

// Gives the script cases a shared starting point: the shader found as 'Standard' in std, and a
// material built from it in mat. GoogleTest calls SetUp before each test, so settings made on mat
// in one test do not reach the other, while the rows inside one test share it.
class RenderingMaterialShaderTest : public RenderingBindingFixture {
protected:
  void SetUp() override {
    RenderingBindingFixture::SetUp();
    // Runs after the base SetUp because the script uses H, which nothing in this class defines.
    // Both objects go on globalThis so that later case expressions can read them. The shader is
    // looked up, since new H.Shader is an error in scripts.
    Run("globalThis.std = H.Shader.Find('Standard'); globalThis.mat = new H.Material(std);");
  }
};

// Writes through one form of key and reads through the other, to show that a name and its id lead
// to one slot: 0.25 stored under '_Glow' is read back through its id, then 2 goes the opposite
// way. The overload follows the script type and not the text, so '12' is a name and 12 an id, and
// the values 7 and 9 stay apart.
TEST_F(RenderingMaterialShaderTest, ShaderStaticsAndGlobalsByNameOrId) {
  // Null gets through overload selection for GetGlobalFloat and then raises ArgumentNullException,
  // whereas true, a texture or a wrong argument count matches no overload. The matrix and texture
  // setters accept null, which reads back as a zero first row and as null. Assigning renderQueue
  // or isSupported throws nothing and leaves 2000 and true in place.
  const Case cases[] = {
      {"std === H.Shader.Find('Standard') && std instanceof System.Object", "true"},
      {"H.Shader.Find('No/Such')", "null"},
      {"new H.Shader()", "error: Shader no constructor available."},
      {"new H.Shader('Standard')", "error: Shader no constructor available."},
      {"H.Shader.PropertyToID('_Glow') === H.Shader.PropertyToID('_Glow')", "true"},
      {"(H.Shader.SetGlobalFloat('_Glow', 0.25), H.Shader.GetGlobalFloat(H.Shader.PropertyToID('_Glow')))", "0.25"},
      {"(H.Shader.SetGlobalFloat(H.Shader.PropertyToID('_Glow'), 2), H.Shader.GetGlobalFloat('_Glow'))", "2"},
      {"(H.Shader.SetGlobalInt('12', 7), H.Shader.SetGlobalInt(12, 9),"
       "  H.Shader.GetGlobalInt('12') + ',' + H.Shader.GetGlobalInt(12))",
       "7,9"},
      {"H.Shader.SetGlobalFloat(true, 1)", "error: arguments not match."},
      {"H.Shader.SetGlobalFloat('_Glow', '1')", "error: arguments not match."},
      {"H.Shader.GetGlobalFloat(new H.Texture2D(2, 2))", "error: arguments not match."},
      {"H.Shader.SetGlobalFloat('_Glow')", "error: arguments not match."},
      {"H.Shader.GetGlobalFloat('_Glow', 1)", "error: arguments not match."},
      {"H.Shader.WarmupAllShaders(1)", "error: arguments not match."},
      {"H.Shader.GetGlobalFloat(null)", "error: ArgumentNullException*"},
      {"(function () { H.Shader.SetGlobalMatrix('_M', mat.GetMatrix('_Nothing'));"
       "  return H.Shader.GetGlobalMatrix('_M').Equals(mat.GetMatrix('_Nothing')); })()",
       "true"},
      {"(H.Shader.SetGlobalMatrix('_M', null), H.Shader.GetGlobalMatrix('_M').ToString().split('\\n')[0])",
       "0.00000\t0.00000\t0.00000\t0.00000"},
      {"(H.Shader.SetGlobalTexture('_T', null), H.Shader.GetGlobalTexture('_T'))", "null"},
      {"(function () { const t = new H.Texture2D(2, 2); H.Shader.SetGlobalTexture('_T', t);"
       "  const a = H.Shader.GetGlobalTexture('_T'); return a === t && a instanceof H.Texture2D; })()",
       "true"},
      {"(H.Shader.SetGlobalVectorArray('_V', [new H.Vector4(1, 2, 3, 4)]), H.Shader.GetGlobalVectorArray('_V')[0].w)",
       "4"},
      {"(H.Shader.EnableKeyword('FOG'), H.Shader.IsKeywordEnabled('FOG'))", "true"},
      {"(H.Shader.globalMaximumLOD = 300, H.Shader.globalMaximumLOD)", "300"},
      {"(H.Shader.globalRenderPipeline = 'custom', H.Shader.globalRenderPipeline)", "custom"},
      {"std.renderQueue + ',' + std.isSupported + ',' + std.maximumLOD", "2000,true,300"},
      {"(std.renderQueue = 5, std.isSupported = false, std.renderQueue + ',' + std.isSupported)", "2000,true"},
      {"H.Shader.TypeOf() === H.Shader.TypeOf()", "true"},
  };
  Check(cases);
}

// Separates the ways a bad argument fails. A string or a missing argument matches no Material
// constructor, null matches one and is then refused, and a plain object passes selection but ends
// in the zero pointer error. Assigning a wrong type to a property gives InvalidCastException,
// while a method such as SetColor reports that the arguments do not match.
TEST_F(RenderingMaterialShaderTest, MaterialConstructionAndValuesByNameOrId) {
  // Changing g on a returned colour, or pushing to the returned keyword array, has no effect on
  // mat until the value is assigned back. Texture scale and offset share the vector _MainTex_ST,
  // so scale (2, 3) and offset (0.5, 0.25) give x = 2 and z = 0.5. Lerp between 0 and 1 at 0.25
  // gives 0.25.
  const Case cases[] = {
      {"(function () { const c = new H.Material(mat); return c !== mat && c.shader === std; })()", "true"},
      {"new H.Material(null)", "error: ArgumentNullException*"},
      {"new H.Material()", "error: arguments not match."},
      {"new H.Material(std, std)", "error: arguments not match."},
      {"new H.Material('Standard')", "error: arguments not match."},
      {"new H.Material({})", "error: Exception: [quick_class] Zero pointer exception*"},
      {"mat.HasProperty(H.Shader.PropertyToID('_Color')) + ',' + mat.HasProperty('_Color') + ',' + mat.HasProperty('_X')",
       "true,true,false"},
      {"mat.HasProperty(mat)", "error: arguments not match."},
      {"(mat.SetFloat('_Glossiness', 0.75), mat.GetFloat(H.Shader.PropertyToID('_Glossiness')))", "0.75"},
      {"mat.SetFloat('_Glossiness', '1')", "error: arguments not match."},
      {"(mat.SetFloat(H.Shader.PropertyToID('_Metallic'), 1), mat.GetFloat('_Metallic'))", "1"},
      {"mat.SetColor('_Color', 1)", "error: arguments not match."},
      {"(mat.SetColor('_Color', new H.Color(1, 0, 0, 1)), mat.color.r + ',' + mat.color.g)", "1,0"},
      {"(function () { const c = mat.color; c.g = 1; return mat.color.g; })()", "0"},
      {"(mat.color = new H.Color(0, 0, 1, 1), mat.GetColor('_Color').b)", "1"},
      {"(function () { const o = mat.mainTextureOffset; o.x = 9; return mat.mainTextureOffset.x; })()", "0"},
      {"(mat.SetTextureOffset('_MainTex', new H.Vector2(0.5, 0.25)), mat.mainTextureOffset.y)", "0.25"},
      {"(mat.mainTextureScale = new H.Vector2(2, 3), mat.GetVector('_MainTex_ST').x + ',' + mat.GetVector('_MainTex_ST').z)",
       "2,0.5"},
      {"(mat.mainTexture = H.Texture2D.whiteTexture, mat.GetTexture('_MainTex') === H.Texture2D.whiteTexture)", "true"},
      {"mat.mainTexture = std", "error: InvalidCastException*"},
      {"(mat.SetFloatArray('_F', [1, 2.5]), mat.GetFloatArray('_F').join(','))", "1,2.5"},
      {"(mat.SetColorArray('_C', [new H.Color(1, 0, 0, 1)]), mat.GetColorArray('_C')[0] instanceof H.Color)", "true"},
      {"mat.GetTag('RenderType', false) + ',' + mat.GetTag('Nope', false, 'dflt')", "Opaque,dflt"},
      {"mat.GetTag('RenderType')", "error: arguments not match."},
      {"[mat.GetTag.length, mat.Lerp.length, mat.GetTexturePropertyNames.length].join(',')", "0,3,0"},
      {"mat.GetTexturePropertyNames(1)", "error: arguments not match."},
      {"mat.GetTexturePropertyNames().join(',')", "_MainTex,_BumpMap"},
      {"mat.passCount + ',' + mat.GetPassName(1) + ',' + mat.FindPass('forward')", "2,SHADOWCASTER,0"},
      {"(mat.passCount = 7, mat.passCount)", "2"},
      {"(function () { const k = mat.shaderKeywords; k.push('A'); const before = mat.shaderKeywords.length;"
       "  mat.shaderKeywords = k; return before + ',' + mat.shaderKeywords.join(','); })()",
       "0,A"},
      {"(mat.EnableKeyword('B'), mat.IsKeywordEnabled('B'))", "true"},
      {"(function () { const a = new H.Material(std), b = new H.Material(std); a.SetFloat('_Cutoff', 0);"
       "  b.SetFloat('_Cutoff', 1); mat.Lerp(a, b, 0.25); return mat.GetFloat('_Cutoff'); })()",
       "0.25"},
      {"mat.Lerp(null, mat, 0.5)", "error: ArgumentNullException*"},
      {"(mat.renderQueue = 3000, mat.renderQueue)", "3000"},
      {"(mat.globalIlluminationFlags = 3, mat.globalIlluminationFlags)", "3"},
      {"mat.shader = new H.Texture2D(1, 1)", "error: InvalidCastException*"},
      {"H.Material.TypeOf() === H.Material.TypeOf()", "true"},
  };
  // The rows change one mat, so their order matters. The 0.5 read from _MainTex_ST comes from the
  // earlier SetTextureOffset row, and the shaderKeywords row expects no keywords at its start, so
  // it has to stay ahead of the row that enables 'B'.
  Check(cases);
}

}  // namespace
