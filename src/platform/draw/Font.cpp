/*
 * Turns a family name and style bits into a Cairo face with its design-unit metrics, and that face
 * into a font scaled for drawing. A name is converted to UTF-8, looked up in a process-wide cache
 * under a mutex and, on a miss, matched by fontconfig and measured through FreeType. Families hold
 * just the name and repeat the lookup on each query, while a font keeps a shared reference to its
 * face. Failure travels upward as a null face, which becomes a kept status or a zero metric.
 */
#include "platform/draw/Font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "platform/draw/FontFace.h"

namespace BV::Platform {

namespace Detail {

FontFace::~FontFace() {
  // Null when filling the family name threw before a Cairo face was made.
  if (cairoFace) cairo_font_face_destroy(cairoFace);
}

// Built on the first call and kept until the process ends, so callers must not destroy the result.
const cairo_font_options_t *TextOptions() {
  static cairo_font_options_t *const options = [] {
    cairo_font_options_t *made = cairo_font_options_create();
    cairo_font_options_set_antialias(made, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_ON);
    return made;
  }();
  return options;
}

namespace {

// The code point starting at text[i], moving i past it; an unpaired surrogate is U+FFFD.
char32_t NextCodePoint(std::u16string_view text, size_t &i) {
  char32_t c = text[i++];
  // The bounds test comes before text[i] is read, so a high surrogate ending the text is unpaired.
  // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
}

// Both passes of ToUtf8 rely on this count: the bytes written below must match it, or the writes
// would leave the string's buffer.
size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

// Sized first and filled in place: text is laid out on every draw.
std::string ToUtf8(std::u16string_view text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size();) length += Utf8Length(NextCodePoint(text, i));
  std::string out(length, '\0');
  char *to = out.data();
  for (size_t i = 0; i < text.size();) {
    char32_t c = NextCodePoint(text, i);
    switch (Utf8Length(c)) {
    case 1: *to++ = static_cast<char>(c); break;
    case 2:
      *to++ = static_cast<char>(0xC0 | c >> 6);
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
      break;
    // U+20AC becomes E2 82 AC.
    case 3:
      *to++ = static_cast<char>(0xE0 | c >> 12);
      *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
      break;
    default:
      *to++ = static_cast<char>(0xF0 | c >> 18);
      *to++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Decodes one sequence at a time; malformed input yields U+FFFD instead of an error.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 continuation bytes.
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    bool valid = byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4);
    for (int k = 1; k <= extra; ++k) {
      // Bytes past the end read as 0, which fails the continuation test, so a truncated sequence
      // is invalid.
      auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      valid = valid && (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\uFFFD';
      // Skips just the lead byte, so decoding resumes at the very next one and a valid character
      // after a broken sequence survives.
      ++i;
      continue;
    }
    i += extra + 1;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

namespace {

// Reads the metrics GDI+ reports from the face's tables. Windows spaces lines by the Windows
// ascent and descent plus whatever of the horizontal header's line gap they do not already
// cover. False for a face without scalable outlines.
bool ReadMetrics(FontFace &face) {
  cairo_matrix_t size, ctm;
  // Cairo needs some size to open the face; the values read below are in design units and do not
  // depend on it.
  cairo_matrix_init_scale(&size, 16, 16);
  cairo_matrix_init_identity(&ctm);
  CairoPtr<cairo_scaled_font_t> scaled(cairo_scaled_font_create(face.cairoFace, &size, &ctm, TextOptions()));
  FT_Face ft = cairo_ft_scaled_font_lock_face(scaled.get());
  if (!ft) return false;
  bool scalable = FT_IS_SCALABLE(ft) && ft->units_per_EM > 0;
  if (scalable) {
    face.emHeight = ft->units_per_EM;
    face.underlinePosition = ft->underline_position;
    face.underlineThickness = std::max<int>(1, ft->underline_thickness);
    auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF && hhea) {
      face.cellAscent = os2->usWinAscent;
      face.cellDescent = os2->usWinDescent;
      int cell = face.cellAscent + face.cellDescent;
      // The header's descender is negative below the baseline, hence the subtraction. With Windows
      // 950 + 220, header 900 and -200 and a line gap of 100, cell is 1170, gap is 100 - 70 = 30
      // and the spacing 1200.
      int gap = hhea->Line_Gap - (cell - (hhea->Ascender - hhea->Descender));
      face.lineSpacing = cell + std::max(0, gap);
      face.strikeoutPosition = os2->yStrikeoutPosition;
      face.strikeoutThickness = std::max<int>(1, os2->yStrikeoutSize);
    } else {
      face.cellAscent = ft->ascender;
      face.cellDescent = -ft->descender;
      face.lineSpacing = ft->height;
      face.strikeoutPosition = face.emHeight / 4;
      face.strikeoutThickness = face.underlineThickness;
    }
  }
  // Pairs with the lock above and must run before the scaled font is released; the metrics have
  // been copied out by now.
  cairo_ft_scaled_font_unlock_face(scaled.get());
  return scalable;
}

std::shared_ptr<const FontFace> MakeFace(const std::string &name, int style) {
  FcPattern *pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, style & FontStyleBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style & FontStyleItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Fontconfig expects the configuration's substitutions and then the defaults before a match.
  // Cairo's options go in between, so that the defaults fill only what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  cairo_ft_font_options_substitute(TextOptions(), pattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;

  auto face = std::make_shared<FontFace>();
  FcChar8 *family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
    face->family = ToUtf16(reinterpret_cast<const char *>(family));
  face->cairoFace = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  // Cairo reports failure through an error object, not a null pointer, so the status has to be
  // asked.
  if (cairo_font_face_status(face->cairoFace) != CAIRO_STATUS_SUCCESS || !ReadMetrics(*face)) return nullptr;
  return face;
}

}  // namespace

std::shared_ptr<const FontFace> FindFace(const std::string &name, int style) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> faces;
  if (name.empty()) return nullptr;
  // Underline and strikeout are drawn as rules, not taken from a face, so styles differing only in
  // them share an entry.
  std::pair<std::string, int> key(name, style & (FontStyleBold | FontStyleItalic));
  std::lock_guard lock(mutex);
  auto found = faces.find(key);
  if (found != faces.end()) return found->second;
  auto face = MakeFace(name, key.second);
  // A null face is stored too, so a failed name is not searched again. The lock is held
  // throughout, so two threads cannot make the same face twice.
  faces.emplace(std::move(key), face);
  return face;
}

}  // namespace Detail

FontFamily::FontFamily(std::u16string_view name) {
  try {
    mName = Detail::ToUtf8(name);
    if (!Face(FontStyleRegular)) Keep(Status::FontFamilyNotFound);
  } catch (const std::bad_alloc &) {
    // An empty name makes every later lookup return null.
    mName.clear();
    Keep(Status::OutOfMemory);
  }
}

FontFamily FontFamily::GenericSansSerif() { return FontFamily(u"sans-serif"); }

void FontFamily::LoadConfiguration() { FcInit(); }

std::shared_ptr<const Detail::FontFace> FontFamily::Face(int style) const {
  try {
    return Detail::FindFace(mName, style);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

std::u16string FontFamily::GetFamilyName(int style) const {
  auto face = Face(style);
  return face ? face->family : std::u16string();
}

int FontFamily::GetEmHeight(int style) const {
  auto face = Face(style);
  return face ? face->emHeight : 0;
}

int FontFamily::GetCellAscent(int style) const {
  auto face = Face(style);
  return face ? face->cellAscent : 0;
}

int FontFamily::GetCellDescent(int style) const {
  auto face = Face(style);
  return face ? face->cellDescent : 0;
}

int FontFamily::GetLineSpacing(int style) const {
  auto face = Face(style);
  return face ? face->lineSpacing : 0;
}

Font::Font(const FontFamily &family, float emSize, int style, Unit unit)
    : mFace(family.Face(style)), mSize(emSize), mUnit(unit), mStyle(style) {
  // Written as a negation so that a NaN size is refused as well.
  if (!mFace || !(emSize > 0)) {
    mFace.reset();
    Keep(Status::InvalidParameter);
    return;
  }
  cairo_matrix_t size, ctm;
  cairo_matrix_init_scale(&size, EmPixels(), EmPixels());
  cairo_matrix_init_identity(&ctm);
  mScaledFont.reset(cairo_scaled_font_create(mFace->cairoFace, &size, &ctm, Detail::TextOptions()));
  if (cairo_scaled_font_status(mScaledFont.get()) != CAIRO_STATUS_SUCCESS) {
    // Both pointers are dropped together: GetHeight tests the face, and drawing tests the scaled
    // font.
    mFace.reset();
    mScaledFont.reset();
    Keep(Status::OutOfMemory);
  }
}

float Font::GetHeight(float dpi) const {
  if (!mFace) return 0;
  // A pixel size ignores dpi. 12 points at 96 dpi are 16 pixels; with a spacing of 2400 on an em
  // of 2048 the height is 18.75.
  float em = mUnit == Unit::Pixel ? mSize : mSize * dpi / 72.0f;
  return em * mFace->lineSpacing / mFace->emHeight;
}

float Font::EmPixels() const { return mUnit == Unit::Pixel ? mSize : mSize * kSurfaceDpi / 72.0f; }

}  // namespace BV::Platform
