// Fonts over FreeType: faces, metrics, the character table and glyphs in the font texture, system fonts.
#include "platform/engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace HalvaneEngine {

// One FreeType face, shared by the fonts made from its file; sized on demand. Each face has a number of its own
// for the whole run, which keys the advances that each thread remembers.
struct FontFace {
  FontFace() : id(NextId()) {}
  // Only uniqueness matters here, so relaxed ordering is enough. Numbers start at 1 and sit above
  // bit 34 of the advance key.
  static uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  const uint32_t id;
  FT_Face face = nullptr;
  std::string path;
  // 0 means not sized yet. Since SetSize clamps to at least 1, the first call always reaches
  // FreeType.
  int32_t size = 0;
  // FreeType's face is not safe for two threads at once; the advance cache's misses take this lock.
  std::mutex lock;
  ~FontFace() {
    if (face != nullptr) FT_Done_Face(face);
  }
  // The face holds one size at a time, so callers take the lock, set the size and read the result
  // before letting go. When FreeType refuses a size, the old one stays recorded and the next call
  // tries again.
  void SetSize(int32_t pixels) {
    pixels = std::clamp(pixels, 1, 4096);
    if (pixels != size && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0) size = pixels;
  }
};

namespace {

constexpr const char* kBuiltinPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kFirstTextureSize = 256;
constexpr int32_t kLargestTextureSize = 4096;

// Set up once, on first use. A failed start is remembered as null, which callers check before
// opening a face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// The cache holds weak pointers, so a face lives only as long as some font uses it, and fonts of
// the same path share one face and its lock. A failed open returns null and leaves an empty entry,
// so the next call tries the file again.
std::shared_ptr<FontFace> OpenFace(const std::string& path) {
  static auto* cache = new std::map<std::string, std::weak_ptr<FontFace>>();
  if (auto existing = (*cache)[path].lock()) return existing;
  if (Library() == nullptr) return nullptr;
  FT_Face face = nullptr;
  // Index 0 takes the first face of the file, which matters for .ttc collections.
  if (FT_New_Face(Library(), path.c_str(), 0, &face) != 0) return nullptr;
  auto shared = std::make_shared<FontFace>();
  shared->face = face;
  shared->path = path;
  (*cache)[path] = shared;
  return shared;
}

struct SystemFont {
  std::string name;
  std::string path;
};

// The folders are scanned once, on first use, and each font file is opened to read its names.
// Fonts installed later in the run are not seen.
const std::vector<SystemFont>& SystemFonts() {
  static const std::vector<SystemFont>* fonts = [] {
    auto* list = new std::vector<SystemFont>();
    std::vector<std::filesystem::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
      folders.emplace_back(std::filesystem::path(home) / ".fonts");
      folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    }
    // With an error code, a folder that can't be read ends its own scan instead of throwing out of
    // the static's initialiser.
    std::error_code ec;
    for (const auto& folder : folders) {
      if (!std::filesystem::is_directory(folder, ec)) continue;
      for (auto it = std::filesystem::recursive_directory_iterator(
               folder, std::filesystem::directory_options::skip_permission_denied, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = System::AsciiToLower(it->path().extension().string());
        if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") continue;
        std::string path = it->path().string();
        FT_Face face = nullptr;
        if (Library() == nullptr || FT_New_Face(Library(), path.c_str(), 0, &face) != 0) continue;
        // The names belong to the face, so they are copied into strings before FT_Done_Face. A
        // face without a family name goes by its file name.
        std::string name = face->family_name != nullptr ? face->family_name : it->path().stem().string();
        std::string style = face->style_name != nullptr ? face->style_name : "";
        // Plain styles are left out and others appended: family "DejaVu Sans" with style "Book"
        // stays "DejaVu Sans", while "Bold" gives "DejaVu Sans Bold".
        if (!style.empty() && style != "Regular" && style != "Book") name += " " + style;
        FT_Done_Face(face);
        list->push_back({name, path});
      }
    }
    // Directory order is unspecified. Sorting by path makes the same file win on every run when
    // two fonts answer to one name.
    std::sort(list->begin(), list->end(), [](const SystemFont& a, const SystemFont& b) { return a.path < b.path; });
    return list;
  }();
  return *fonts;
}

// Tries the fixed path first, then an installed file of the same name in any scanned folder. Empty
// when neither is there.
std::string BuiltinPath() {
  std::error_code ec;
  if (std::filesystem::exists(kBuiltinPath, ec)) return kBuiltinPath;
  for (const SystemFont& f : SystemFonts())
    if (std::filesystem::path(f.path).filename() == "DejaVuSans.ttf") return f.path;
  return "";
}

// The installed font that a name means: its family name (with style), its file name with or without extension.
std::string FindSystemFont(const std::string& name) {
  // Case is ignored for ASCII letters only, and the first match in path order wins. An empty
  // result means no match.
  std::string wanted = System::AsciiToLower(name);
  if (wanted == System::AsciiToLower(Font::kBuiltinName) || wanted == "builtinsans") return BuiltinPath();
  for (const SystemFont& f : SystemFonts()) {
    std::filesystem::path p(f.path);
    if (System::AsciiToLower(f.name) == wanted || System::AsciiToLower(p.filename().string()) == wanted || System::AsciiToLower(p.stem().string()) == wanted)
      return f.path;
  }
  return "";
}

// Joins surrogate pairs into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A surrogate without its partner passes through as it is.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::u16string units = System::ToUtf16(text);
  std::vector<char32_t> out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool CharacterInfo::operator==(const CharacterInfo& o) const {
  return index == o.index && size == o.size && style == o.style && advance == o.advance && bearing == o.bearing &&
         minX == o.minX && maxX == o.maxX && minY == o.minY && maxY == o.maxY && uvBottomLeft == o.uvBottomLeft &&
         uvBottomRight == o.uvBottomRight && uvTopLeft == o.uvTopLeft && uvTopRight == o.uvTopRight;
}

Font::Font() = default;

// An unknown name falls back to the built-in font's file, yet the font keeps the name asked for.
// If that file is missing too, the face stays null and the metric methods return 0 or false.
Font::Font(const std::string& name) : EngineObject(name), _fontNames{name} {
  std::string path = FindSystemFont(name);
  if (path.empty()) path = BuiltinPath();
  if (!path.empty()) _face = OpenFace(path);
}

Font::~Font() = default;

System::Ref<Font> Font::CreateDynamicFontFromOSFont(const std::string& fontname, int32_t size) {
  System::Ref<Font> font(new Font(fontname));
  font->_fontSize = size;
  return font;
}

// The first installed name picks the face. When none is installed, the first name goes through the
// constructor's fallback. Either way the font reports the whole list as its names.
System::Ref<Font> Font::CreateDynamicFontFromOSFont(const std::vector<std::string>& fontnames, int32_t size) {
  for (const std::string& name : fontnames) {
    if (!FindSystemFont(name).empty()) {
      System::Ref<Font> font = CreateDynamicFontFromOSFont(name, size);
      font->_fontNames = fontnames;
      return font;
    }
  }
  System::Ref<Font> font = CreateDynamicFontFromOSFont(fontnames.empty() ? std::string(kBuiltinName) : fontnames.front(), size);
  font->_fontNames = fontnames;
  return font;
}

// Created on first use and never deleted, so the reference stays valid until the process ends.
const System::Ref<Font>& Font::Builtin() {
  static auto* builtin = new System::Ref<Font>(new Font(kBuiltinName));
  return *builtin;
}

// Unlike the constructor, this has no fallback: a file that can't be opened throws.
System::Ref<Font> Font::FromFile(const std::string& path, int32_t size) {
  std::shared_ptr<FontFace> face = OpenFace(path);
  if (!face) throw System::ArgumentException("'" + path + "' is no font file that can be read.", "path");
  System::Ref<Font> font(new Font());
  font->set_name(std::filesystem::path(path).stem().string());
  font->_fontNames = {font->name()};
  font->_face = std::move(face);
  font->_fontSize = size;
  return font;
}

// Four vertices for each UTF-16 unit and four more: "abc" gives 16. A character outside the basic
// plane counts as two units.
int32_t Font::GetMaxVertsForString(const std::string& str) {
  return static_cast<int32_t>(System::Utf16Length(str)) * 4 + 4;
}

std::vector<std::string> Font::GetOSInstalledFontNames() {
  std::vector<std::string> names;
  for (const SystemFont& f : SystemFonts()) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  // std::unique only drops neighbours that are equal, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> Font::GetPathsToOSFonts() {
  std::vector<std::string> paths;
  for (const SystemFont& f : SystemFonts()) paths.push_back(f.path);
  return paths;
}

// Made on first request, and null for a font without a face. The texture may be older than the
// material, in which case GrowTexture had no material to update, so the texture is set here as
// well.
System::Ref<Material> Font::material() {
  if (!_material && _face) {
    System::Ref<Shader> shader = Shader::Find("UI/Default");
    _material = System::Ref<Material>(new Material(shader.get()));
    _material->set_name("Font Material");
    if (!_texture) GrowTexture();
    _material->set_mainTexture(_texture);
  }
  return _material;
}

// FreeType's scaled metrics are in 1/64 pixel, so the shift by 6 gives whole pixels: 1856 becomes
// 29. A size of 0 or less means the font's own size.
int32_t Font::AscentAt(int32_t size) const {
  if (!_face) return 0;
  std::lock_guard<std::mutex> hold(_face->lock);
  _face->SetSize(size > 0 ? size : _fontSize);
  return static_cast<int32_t>(_face->face->size->metrics.ascender >> 6);
}

// Negative for a font that reaches below the baseline. The shift rounds down, away from the
// baseline: -483 gives -8.
int32_t Font::DescentAt(int32_t size) const {
  if (!_face) return 0;
  std::lock_guard<std::mutex> hold(_face->lock);
  _face->SetSize(size > 0 ? size : _fontSize);
  return static_cast<int32_t>(_face->face->size->metrics.descender >> 6);
}

int32_t Font::LineHeightAt(int32_t size) const {
  if (!_face) return 0;
  std::lock_guard<std::mutex> hold(_face->lock);
  _face->SetSize(size > 0 ? size : _fontSize);
  return static_cast<int32_t>(_face->face->size->metrics.height >> 6);
}

int32_t Font::ascent() const { return AscentAt(_fontSize); }
int32_t Font::lineHeight() const { return LineHeightAt(_fontSize); }

bool Font::HasCharacter(char16_t c) const { return HasCodePoint(c); }

// Glyph index 0 is FreeType's answer for a character the font doesn't have.
bool Font::HasCodePoint(char32_t c) const { return _face && FT_Get_Char_Index(_face->face, c) != 0; }

int32_t Font::Advance(char32_t ch, int32_t size) const {
  if (!_face) return 0;
  // Measuring text asks for the same few glyphs over and over, and loading a hinted glyph only to read its
  // advance is most of the cost: each thread remembers the answers by face, size and character (a face's
  // glyphs never change, and sizes are clamped as the face clamps them).
  const int32_t pixels = std::clamp(size > 0 ? size : _fontSize, 1, 4096);
  // The character takes bits 0 to 20, the size bits 21 to 33 and the face number the rest. The
  // largest size, 4096, needs all 13 of its bits, so raising the clamp would run into the face
  // number.
  const uint64_t key = (static_cast<uint64_t>(_face->id) << 34) | (static_cast<uint64_t>(pixels) << 21) |
                       (static_cast<uint64_t>(ch) & 0x1FFFFF);
  // Each thread has its own map, so a hit needs no lock. A glyph that fails to load is remembered
  // with advance 0.
  thread_local std::unordered_map<uint64_t, int32_t> known;
  if (auto it = known.find(key); it != known.end()) return it->second;
  int32_t advance = 0;
  {
    std::lock_guard<std::mutex> hold(_face->lock);
    _face->SetSize(pixels);
    if (FT_Load_Char(_face->face, ch, FT_LOAD_DEFAULT) == 0)
      advance = static_cast<int32_t>(_face->face->glyph->advance.x >> 6);
  }
  // A character above the Unicode range would share a key with another; such a one is not remembered.
  if (ch <= 0x1FFFFF) known.emplace(key, advance);
  return advance;
}

// Measures without rendering or touching the font texture, so the texture coordinates stay at
// their defaults. A missing character returns false before any load, so the font's placeholder
// glyph is never measured, and info is left alone.
bool Font::GlyphMetrics(char32_t ch, int32_t size, CharacterInfo& info) const {
  if (!_face || FT_Get_Char_Index(_face->face, ch) == 0) return false;
  int32_t wanted = size > 0 ? size : _fontSize;
  std::lock_guard<std::mutex> hold(_face->lock);
  _face->SetSize(wanted);
  if (FT_Load_Char(_face->face, ch, FT_LOAD_DEFAULT) != 0) return false;
  const FT_Glyph_Metrics& m = _face->face->glyph->metrics;
  info = CharacterInfo();
  info.index = static_cast<int32_t>(ch);
  info.size = wanted;
  info.advance = static_cast<int32_t>(_face->face->glyph->advance.x >> 6);
  // The left edge rounds down and the width rounds up, so a partly covered pixel counts as whole:
  // a width of 641/64 gives (641 + 63) >> 6 = 11.
  info.minX = info.bearing = static_cast<int32_t>(m.horiBearingX >> 6);
  info.maxX = info.minX + static_cast<int32_t>((m.width + 63) >> 6);
  info.maxY = static_cast<int32_t>((m.horiBearingY + 63) >> 6);
  info.minY = info.maxY - static_cast<int32_t>((m.height + 63) >> 6);
  return true;
}

// Returns the whole-pixel shift between two neighbours, negative when they move closer. It is 0
// for a face without kerning data or when the lookup fails.
int32_t Font::Kerning(char32_t left, char32_t right, int32_t size) const {
  if (!_face || !FT_HAS_KERNING(_face->face)) return 0;
  std::lock_guard<std::mutex> hold(_face->lock);
  _face->SetSize(size > 0 ? size : _fontSize);
  FT_Vector delta{};
  if (FT_Get_Kerning(_face->face, FT_Get_Char_Index(_face->face, left), FT_Get_Char_Index(_face->face, right),
                     FT_KERNING_DEFAULT, &delta) != 0)
    return 0;
  return static_cast<int32_t>(delta.x >> 6);
}

// Finds only characters that RequestCharactersInTexture has recorded, matched by size and style
// too. On false, info is unchanged.
bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int32_t size, FontStyle style) const {
  int32_t wanted = size > 0 ? size : _fontSize;
  for (const CharacterInfo& c : _characters) {
    if (c.index == static_cast<int32_t>(ch) && c.size == wanted && c.style == style) {
      info = c;
      return true;
    }
  }
  return false;
}

// Starts at 256 and doubles up to 4096. The new texture holds no glyphs and the pen is back at the
// origin, so characters already recorded must be placed again.
void Font::GrowTexture() {
  int32_t side = _texture ? std::min(_texture->width() * 2, kLargestTextureSize) : kFirstTextureSize;
  _texture = System::Ref<Texture2D>(new Texture2D(side, side, TextureFormat::Alpha8, false));
  _texture->set_name("Font Texture");
  _penX = _penY = _shelf = 0;
  if (_material) _material->set_mainTexture(_texture);
}

// Fills the texture in shelves from the bottom: glyphs go left to right, and a new shelf starts
// above the tallest glyph of the last. False means the glyph doesn't fit. The caller must have a
// face and a texture ready, and must not hold the face's lock, which is taken here.
bool Font::Place(CharacterInfo& info, int32_t size, char32_t ch) {
  std::lock_guard<std::mutex> hold(_face->lock);
  _face->SetSize(size);
  // A glyph that can't be rendered counts as placed, since a larger texture wouldn't help it.
  if (FT_Load_Char(_face->face, ch, FT_LOAD_RENDER) != 0) return true;
  FT_GlyphSlot slot = _face->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  auto w = static_cast<int32_t>(bitmap.width), h = static_cast<int32_t>(bitmap.rows);
  info.advance = static_cast<int32_t>(slot->advance.x >> 6);
  info.minX = info.bearing = slot->bitmap_left;
  info.maxX = info.minX + w;
  info.maxY = slot->bitmap_top;
  info.minY = info.maxY - h;
  int32_t side = _texture->width();
  if (w + 1 > side || h + 1 > side) return false;
  // The extra pixel keeps a gap between neighbours. At side 256 with the pen at 250, a glyph 10
  // wide needs 261, so it moves to a new shelf.
  if (_penX + w + 1 > side) {
    _penX = 0;
    _penY += _shelf + 1;
    _shelf = 0;
  }
  if (_penY + h + 1 > side) return false;  // the caller grows the texture and places everything again
  // Bitmap rows run top-down; texture rows bottom-up.
  std::vector<Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) {
      // A negative pitch stores the rows bottom-up.
      int32_t row = bitmap.pitch >= 0 ? r : h - 1 - r;
      // The pitch is the byte distance between rows and may exceed the width, so rows are stepped
      // by it and not by w.
      unsigned char v = bitmap.buffer[static_cast<ptrdiff_t>(row) * std::abs(bitmap.pitch) + c];
      pixels[static_cast<size_t>(h - 1 - r) * static_cast<size_t>(w) + static_cast<size_t>(c)] =
          Color(1, 1, 1, static_cast<float>(v) / 255.0f);
    }
  // A space has an empty bitmap: nothing is written, but its advance is still recorded.
  if (w > 0 && h > 0) _texture->SetPixels(_penX, _penY, w, h, pixels, 0);
  auto fs = static_cast<float>(side);
  info.uvBottomLeft = Vector2(static_cast<float>(_penX) / fs, static_cast<float>(_penY) / fs);
  info.uvBottomRight = Vector2(static_cast<float>(_penX + w) / fs, static_cast<float>(_penY) / fs);
  info.uvTopLeft = Vector2(static_cast<float>(_penX) / fs, static_cast<float>(_penY + h) / fs);
  info.uvTopRight = Vector2(static_cast<float>(_penX + w) / fs, static_cast<float>(_penY + h) / fs);
  _penX += w + 1;
  _shelf = std::max(_shelf, h);
  return true;
}

// New characters are first recorded without metrics, then the loop places the whole list and fills
// them in. When all are known already, the texture isn't touched.
void Font::RequestCharactersInTexture(const std::string& characters, int32_t size, FontStyle style) {
  if (!_face) return;
  if (!_texture) GrowTexture();
  int32_t wanted = size > 0 ? size : _fontSize;
  bool added = false;
  for (char32_t ch : CodePoints(characters)) {
    CharacterInfo existing;
    // Characters recorded earlier in this same call are found too, so "aa" adds one entry.
    if (GetCharacterInfo(ch, existing, wanted, style)) continue;
    CharacterInfo info;
    info.index = static_cast<int32_t>(ch);
    info.size = wanted;
    info.style = style;
    _characters.push_back(info);
    added = true;
  }
  if (!added) return;
  // Places every character again in a texture large enough for all of them (bounded at the largest size).
  for (;;) {
    int32_t placedSide = _texture->width();
    // Placing runs in list order from the origin, so at an unchanged side earlier glyphs land
    // where they were. Once the texture grows, their coordinates change, and CharacterInfo copies
    // taken before are out of date.
    _penX = _penY = _shelf = 0;
    _texture->SetPixels(std::vector<Color>(static_cast<size_t>(placedSide) * static_cast<size_t>(placedSide),
                                           Color(1, 1, 1, 0)));
    bool fits = true;
    for (CharacterInfo& c : _characters) {
      if (!Place(c, c.size, static_cast<char32_t>(c.index))) {
        fits = false;
        break;
      }
    }
    // GrowTexture can't go past the largest side, so without this second test a list too big for
    // it would loop forever.
    if (fits || placedSide >= kLargestTextureSize) break;
    GrowTexture();
  }
  // The texture has no mip chain to rebuild, and it stays readable because later requests write
  // into it again.
  _texture->Apply(false, false);
}

}  // namespace HalvaneEngine
