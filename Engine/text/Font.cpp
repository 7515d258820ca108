/*
 * Loads a font once and serves two paths from the same bytes: HarfBuzz shapes text into glyphs
 * measured in design units, and FreeType draws single glyphs as coverage bitmaps. Load and
 * FromMemory each prepare a blob and pass it to FromBlob, which opens it in both libraries, reads
 * the metrics and shapes the ellipsis. After that the shaping side is only read, so it needs no
 * lock. Rasterizing changes the FreeType face and the size cache, so it runs under rasterLock.
 */
#include "text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace engine {

namespace {

// Sizes are keyed in 26.6 fixed point, the precision FreeType works in anyway.
long SizeKey(float pixelSize) { return std::lround(static_cast<double>(pixelSize) * 64.0); }

// Rasterizing a handful of sizes per font is normal (UI sizes, auto-size results); more than this
// means sizes are churning, and recreating an FT_Size is cheap, so the cache is simply reset.
constexpr std::size_t MaxCachedSizes = 32;

// One reusable shaping buffer per thread: creating a buffer per call would allocate every time.
struct ThreadBuffer {
  hb_buffer_t* buffer = hb_buffer_create();
  ThreadBuffer() = default;
  ThreadBuffer(const ThreadBuffer&) = delete;
  ThreadBuffer& operator=(const ThreadBuffer&) = delete;
  ~ThreadBuffer() { hb_buffer_destroy(buffer); }
};

// Clearing drops the text and segment properties of the previous call but keeps the allocated
// memory. The result is the same buffer for each call on a thread, so its glyphs must be copied
// out before that thread shapes again.
hb_buffer_t* ShapingBuffer() {
  thread_local ThreadBuffer buffer;
  hb_buffer_clear_contents(buffer.buffer);
  return buffer.buffer;
}

void SetError(std::string& error, std::string message) { error = std::move(message); }

}  // namespace

// Owns the handles of both libraries. They start out null and are filled step by step while
// loading, so the destructor tests each one: a load that fails halfway leaves the later ones
// unset.
struct FontAsset::Impl {
  std::vector<unsigned char> bytes;  // a font given in memory; `blob` reads from it
  // The font file, mapped (HarfBuzz maps files where it can, so only the parts read take memory),
  // or `bytes`; FreeType and HarfBuzz both read this one copy.
  hb_blob_t* blob = nullptr;
  std::string name;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;  // at design-unit scale, see the header
  int unitsPerEm = 0;
  int glyphCount = 0;
  int ascender = 0;
  int descender = 0;
  int lineHeight = 0;
  std::vector<ShapedGlyph> ellipsis;
  std::int32_t ellipsisWidth = 0;

  // Guards what rasterizing changes: the sizes map, the face's active size and its glyph slot.
  std::mutex rasterLock;
  // Keyed by SizeKey, so 12.5 pixels is 800, and sizes that round to the same 1/64 pixel share an
  // entry.
  std::map<long, FT_Size> sizes;

  ~Impl() {
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
    if (face) FT_Done_Face(face);  // also frees every FT_Size made for it
    if (library) FT_Done_FreeType(library);
  }

  // Call with rasterLock held. A returned size belongs to the cache and may be freed by a later
  // call: asking for a 33rd distinct size first frees the 32 stored ones. Returns null when
  // FreeType cannot make the size, and nothing is cached then.
  FT_Size SizeFor(float pixelSize) {
    const long key = SizeKey(pixelSize);
    if (auto it = sizes.find(key); it != sizes.end()) return it->second;
    if (sizes.size() >= MaxCachedSizes) {
      for (auto& [k, size] : sizes) FT_Done_Size(size);
      sizes.clear();
    }
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return nullptr;
    // FT_Set_Char_Size acts on the face's active size, so the new one has to be activated first.
    FT_Activate_Size(size);
    // A character size in points at 72 dpi is a size in pixels.
    if (FT_Set_Char_Size(face, 0, key, 72, 72) != 0) {
      FT_Done_Size(size);
      return nullptr;
    }
    sizes.emplace(key, size);
    return size;
  }
};

FontAsset::FontAsset(std::unique_ptr<Impl> impl_) : impl(std::move(impl_)) {}
FontAsset::~FontAsset() = default;

std::shared_ptr<FontAsset> FontAsset::Load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    SetError(error, "Font file not found: " + file.string());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (!impl->blob) {
    SetError(error, "Font file could not be read: " + file.string());
    return nullptr;
  }
  return FromBlob(std::move(impl), file.string(), error);
}

std::shared_ptr<FontAsset> FontAsset::FromMemory(std::vector<unsigned char> bytes, std::string_view name,
                                                 std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  // The blob points into impl->bytes without copying, so that vector must not change while the
  // blob is in use. No destroy callback is given because Impl frees the bytes itself.
  impl->blob = hb_blob_create(reinterpret_cast<const char*>(impl->bytes.data()),
                              static_cast<unsigned>(impl->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  return FromBlob(std::move(impl), name, error);
}

// Takes over impl and either finishes it or returns null with the error set; on an early return
// the unique_ptr releases whatever was opened so far.
std::shared_ptr<FontAsset> FontAsset::FromBlob(std::unique_ptr<Impl> impl, std::string_view name, std::string& error) {
  const std::string label(name);
  unsigned length = 0;
  const char* data = hb_blob_get_data(impl->blob, &length);
  if (length == 0) {
    SetError(error, "Font file is empty: " + label);
    return nullptr;
  }
  if (FT_Init_FreeType(&impl->library) != 0) {
    SetError(error, "FreeType could not start for font: " + label);
    return nullptr;
  }
  const FT_Error ftError = FT_New_Memory_Face(impl->library, reinterpret_cast<const FT_Byte*>(data),
                                              static_cast<FT_Long>(length), 0, &impl->face);
  if (ftError != 0) {
    SetError(error, "Not a font file: " + label + " (FreeType error " + std::to_string(ftError) + ")");
    return nullptr;
  }
  FT_Face face = impl->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    SetError(error, "Font has no scalable outlines: " + label);
    return nullptr;
  }
  impl->unitsPerEm = face->units_per_EM;
  impl->glyphCount = static_cast<int>(face->num_glyphs);
  impl->ascender = face->ascender;
  impl->descender = face->descender;
  // Faces without a line height get ascender minus descender: 1900 and -500 make 2400.
  impl->lineHeight = face->height > 0 ? face->height : face->ascender - face->descender;
  impl->name = face->family_name ? face->family_name : label;
  if (face->style_name && std::strcmp(face->style_name, "Regular") != 0 && std::strcmp(face->style_name, "Book") != 0) {
    impl->name += ' ';
    impl->name += face->style_name;
  }

  // Index 0 picks the first face of a collection, as in the FreeType call above; both must open
  // the same face, because glyph indices from shaping are passed to FreeType.
  impl->hbFace = hb_face_create(impl->blob, 0);
  // HarfBuzz returns an empty face rather than an error for data it cannot read, so the glyph
  // count is what reveals a failure.
  if (hb_face_get_glyph_count(impl->hbFace) == 0) {
    SetError(error, "Font has no glyphs HarfBuzz can read: " + label);
    return nullptr;
  }
  impl->hbFont = hb_font_create(impl->hbFace);
  hb_ot_font_set_funcs(impl->hbFont);
  // With the scale equal to the units per em, one HarfBuzz position unit is one design unit.
  hb_font_set_scale(impl->hbFont, impl->unitsPerEm, impl->unitsPerEm);
  hb_font_make_immutable(impl->hbFont);

  std::shared_ptr<FontAsset> font(new FontAsset(std::move(impl)));
  font->Shape("\xE2\x80\xA6", font->impl->ellipsis);
  // Glyph 0 marks a character the font lacks. The failed attempt is cleared before the full stops
  // are shaped, because Shape appends to its output.
  bool missing = font->impl->ellipsis.empty();
  for (const ShapedGlyph& g : font->impl->ellipsis) missing = missing || g.glyphIndex == 0;
  if (missing) {
    font->impl->ellipsis.clear();
    font->Shape("...", font->impl->ellipsis);
  }
  for (const ShapedGlyph& g : font->impl->ellipsis) font->impl->ellipsisWidth += g.xAdvance;
  return font;
}

const std::string& FontAsset::Name() const { return impl->name; }
int FontAsset::UnitsPerEm() const { return impl->unitsPerEm; }
int FontAsset::GlyphCount() const { return impl->glyphCount; }
int FontAsset::AscenderUnits() const { return impl->ascender; }
int FontAsset::DescenderUnits() const { return impl->descender; }
int FontAsset::LineHeightUnits() const { return impl->lineHeight; }

// With an ascender of 1900, 2000 units per em and a size of 20 pixels, this gives 19.
float FontAsset::Ascender(float pixelSize) const {
  return static_cast<float>(impl->ascender) * pixelSize / static_cast<float>(impl->unitsPerEm);
}
float FontAsset::Descender(float pixelSize) const {
  return static_cast<float>(impl->descender) * pixelSize / static_cast<float>(impl->unitsPerEm);
}
float FontAsset::LineHeight(float pixelSize) const {
  return static_cast<float>(impl->lineHeight) * pixelSize / static_cast<float>(impl->unitsPerEm);
}

std::uint32_t FontAsset::GlyphFor(char32_t codePoint) const {
  hb_codepoint_t glyph = 0;
  // This looks up the character map only; the substitutions that shaping makes, such as ligatures,
  // do not show here.
  return hb_font_get_nominal_glyph(impl->hbFont, codePoint, &glyph) ? glyph : 0;
}

std::int32_t FontAsset::GlyphAdvanceUnits(std::uint32_t glyphIndex) const {
  if (glyphIndex >= static_cast<std::uint32_t>(impl->glyphCount)) return 0;
  return hb_font_get_glyph_h_advance(impl->hbFont, glyphIndex);
}

// An end past the text is cut back to its size, and an empty or reversed range appends nothing.
// HarfBuzz gets the whole text plus the range, so for "Hello world" with range 6 to 11 the first
// cluster is 6, not 0.
void FontAsset::Shape(std::string_view text, std::size_t begin, std::size_t end, std::vector<ShapedGlyph>& out) const {
  end = std::min(end, text.size());
  if (begin >= end) return;
  hb_buffer_t* buffer = ShapingBuffer();
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(begin),
                     static_cast<int>(end - begin));
  // Lines are broken in logical order and glyphs emitted in that order, so everything is shaped
  // left to right; the script and language still come from the text.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  // Guessing fills in only the properties still unset, so the direction must be set before it.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(impl->hbFont, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  out.reserve(out.size() + count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, the codepoint field holds a glyph index and no longer a character.
    out.push_back(
        {infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset});
  }
}

const std::vector<ShapedGlyph>& FontAsset::EllipsisGlyphs() const { return impl->ellipsis; }
std::int32_t FontAsset::EllipsisWidthUnits() const { return impl->ellipsisWidth; }

GlyphBitmap FontAsset::Rasterize(std::uint32_t glyphIndex, float pixelSize) const {
  GlyphBitmap result;
  // The negated comparison catches NaN as well. Sizes above 4096 are also refused, and the result
  // then has a zero advance.
  if (!(pixelSize > 0) || !std::isfinite(pixelSize) || pixelSize > 4096 ||
      glyphIndex >= static_cast<std::uint32_t>(impl->glyphCount)) {
    return result;
  }
  // Set before anything can fail, so blank glyphs and ones FreeType cannot draw still move the pen
  // as the layout expects.
  result.advance = static_cast<float>(GlyphAdvanceUnits(glyphIndex)) * pixelSize / static_cast<float>(impl->unitsPerEm);

  // Held until the pixels are copied, because the bitmap lives in the face's glyph slot and the
  // next load overwrites it.
  std::lock_guard lock(impl->rasterLock);
  FT_Size size = impl->SizeFor(pixelSize);
  if (!size) return result;
  // SizeFor does not activate a size it finds in the cache, so it is done here for both cases.
  FT_Activate_Size(size);
  FT_Face face = impl->face;
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return result;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return result;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return result;

  result.width = static_cast<int>(bitmap.width);
  result.height = static_cast<int>(bitmap.rows);
  result.bearingX = face->glyph->bitmap_left;
  result.bearingY = face->glyph->bitmap_top;
  result.coverage.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
  // A negative pitch means FreeType stored the rows bottom-up.
  for (int row = 0; row < result.height; ++row) {
    // In a bottom-up bitmap of 10 rows, output row 0 comes from stored row 9.
    const int sourceRow = bitmap.pitch >= 0 ? row : result.height - 1 - row;
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(sourceRow) * std::abs(bitmap.pitch);
    // Rows are copied one at a time because the pitch may be wider than the glyph, while coverage
    // is packed with no padding.
    std::memcpy(result.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(result.width), source,
                static_cast<std::size_t>(result.width));
  }
  return result;
}

}  // namespace engine
