// The engine's font over FreeType: faces from files or the built-in "BuiltinSans.ttf" (DejaVu Sans), metrics at
// a size (ascent, line height), per-character info that RequestCharactersInTexture fills, the operating system's
// font names and paths, and dynamic fonts by name (an unknown name gets the built-in face). Glyphs are rendered
// into the font's texture, which is kept, not drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
DRUNE_ENUM("HalvaneEngine", FontStyle);

// One character of a font at one size and style; pixel metrics with y up from the baseline.
struct CharacterInfo {
  DRUNE_STRUCT("HalvaneEngine", CharacterInfo);

  int32_t index = 0;  // the code point
  int32_t size = 0;
  FontStyle style = FontStyle::Normal;
  int32_t advance = 0;
  int32_t bearing = 0;  // minX
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  int32_t glyphHeight() const { return maxY - minY; }
  Vector2 uvBottomLeft, uvBottomRight, uvTopLeft, uvTopRight;

  bool operator==(const CharacterInfo& o) const;
  int32_t GetHashCode() const { return System::HashCombine(index, size, static_cast<int32_t>(style)); }
};

struct FontFace;

class Font final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Font, EngineObject);

public:
  static constexpr const char* kBuiltinName = "BuiltinSans.ttf";
  static constexpr int32_t kDefaultSize = 16;

  // An empty font: no face, no characters.
  Font();
  // A dynamic font of that name: an installed font of the name, else the built-in face.
  explicit Font(const std::string& name);
  ~Font() override;

  static System::Ref<Font> CreateDynamicFontFromOSFont(const std::string& fontname, int32_t size);
  static System::Ref<Font> CreateDynamicFontFromOSFont(const std::vector<std::string>& fontnames, int32_t size);
  // The built-in font, one object for the run.
  static const System::Ref<Font>& Builtin();
  // A font file's face (FreeType can read it) as a font of that size; throws ArgumentException otherwise.
  static System::Ref<Font> FromFile(const std::string& path, int32_t size = kDefaultSize);
  static int32_t GetMaxVertsForString(const std::string& str);
  // The family names (with the style unless it is the regular one) and file paths of the installed fonts.
  static std::vector<std::string> GetOSInstalledFontNames();
  static std::vector<std::string> GetPathsToOSFonts();

  // The material that draws the font's texture, made on first read.
  System::Ref<Material> material();
  void set_material(const System::Ref<Material>& value) { _material = value; }
  std::vector<std::string> fontNames() const { return _fontNames; }
  void set_fontNames(const std::vector<std::string>& value) { _fontNames = value; }
  bool dynamic() const { return _face != nullptr; }
  // At the font's size, in pixels; 0 without a face.
  int32_t ascent() const;
  int32_t fontSize() const { return _fontSize; }
  std::vector<CharacterInfo> characterInfo() const { return _characters; }
  void set_characterInfo(const std::vector<CharacterInfo>& value) { _characters = value; }
  int32_t lineHeight() const;
  // The same at any size (0: the font's).
  int32_t AscentAt(int32_t size) const;
  int32_t LineHeightAt(int32_t size) const;
  // Descent below the baseline as a negative number.
  int32_t DescentAt(int32_t size) const;

  bool HasCharacter(char16_t c) const;
  bool HasCodePoint(char32_t c) const;
  // Adds the characters not yet in the table at that size (0: the font's) and style, rendering their glyphs
  // into the texture.
  void RequestCharactersInTexture(const std::string& characters, int32_t size, FontStyle style);
  void RequestCharactersInTexture(const std::string& characters, int32_t size) {
    RequestCharactersInTexture(characters, size, FontStyle::Normal);
  }
  void RequestCharactersInTexture(const std::string& characters) {
    RequestCharactersInTexture(characters, 0, FontStyle::Normal);
  }
  // The table's entry; false when the character has not been requested at that size and style.
  bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int32_t size = 0, FontStyle style = FontStyle::Normal) const;
  // The glyph's advance at a size without touching the table or texture (the text layout measures with it).
  int32_t Advance(char32_t ch, int32_t size) const;
  // The glyph's box and advance at a size (0: the font's) read from the face, without touching the table or
  // texture; the texture coordinates stay zero. False without a face or when the face lacks the character.
  bool GlyphMetrics(char32_t ch, int32_t size, CharacterInfo& info) const;
  // The face's kerning between two characters at a size, in whole pixels (0 for faces without kerning).
  int32_t Kerning(char32_t left, char32_t right, int32_t size) const;
  // Kept: its pixels hold the rendered glyphs; null without a face.
  Texture2D* texture() const { return _texture.get(); }

private:
  // False when the glyph does not fit in what is left of the texture.
  bool Place(CharacterInfo& info, int32_t size, char32_t ch);
  void GrowTexture();

  std::shared_ptr<FontFace> _face;
  int32_t _fontSize = kDefaultSize;
  std::vector<std::string> _fontNames;
  std::vector<CharacterInfo> _characters;
  System::Ref<Material> _material;
  System::Ref<Texture2D> _texture;
  // Shelf placement in the texture.
  int32_t _penX = 0, _penY = 0, _shelf = 0;
};

}  // namespace HalvaneEngine
