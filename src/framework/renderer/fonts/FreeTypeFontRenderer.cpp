#include "framework/renderer/fonts/FreeTypeFontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include <algorithm>
#include <vector>

#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/FontFileInfo.h"

namespace BV {
namespace {

constexpr FT_UInt kMaxFaces = 8;
constexpr FT_ULong kMaxSizes = 16;
constexpr FT_ULong kMaxBytes = 4194304;
constexpr FT_UInt kDpi = 96;

// FreeType takes a null face id for "none", and the first family's regular face has the id 0,
// so ids travel one up.
FTC_FaceID ToFaceID(int32_t fileId) { return reinterpret_cast<FTC_FaceID>(static_cast<intptr_t>(fileId) + 1); }
int32_t FromFaceID(FTC_FaceID faceId) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(faceId) - 1); }

FT_Error RequestFace(FTC_FaceID faceId, FT_Library library, FT_Pointer, FT_Face *face) {
  try {
    const int32_t id = FromFaceID(faceId);
    const WString path = LFontFileInfo::GetFilePath(id);
    if (path.IsEmpty())
      return FT_Err_Cannot_Open_Resource;
    return FT_New_Face(library, path.ToNarrowString().GetChars(), LFontFileInfo::GetFaceIndex(id), face);
  } catch (...) {
    return FT_Err_Cannot_Open_Resource;
  }
}

// FreeType's library and cache manager, and the font list its faces come from, shared by every
// renderer: set up with the first renderer and shut down with the last, so renderers may live and
// die in any order. Used on the rendering thread only.
struct SharedFreeType {
  FT_Library library = nullptr;
  FTC_Manager manager = nullptr;
  uint32_t users = 0;
};

SharedFreeType sFreeType;

// Scans the fonts and sets FreeType up; a step that fails leaves the later ones undone. A scan
// that throws leaves nothing set up.
void SetUp() {
  if (LFontFileInfo::ScanSystemFonts() < 0)
    return;
  if (FT_Init_FreeType(&sFreeType.library) != 0) {
    sFreeType.library = nullptr;
    return;
  }
  if (FTC_Manager_New(sFreeType.library, kMaxFaces, kMaxSizes, kMaxBytes, RequestFace, nullptr,
                      &sFreeType.manager) != 0)
    sFreeType.manager = nullptr;
}

// The first user sets FreeType up.
void AddUser() {
  if (sFreeType.users == 0)
    SetUp();
  ++sFreeType.users;
}

// Shuts FreeType down and empties the font list when the last user goes.
void RemoveUser() {
  if (--sFreeType.users > 0)
    return;
  if (sFreeType.manager)
    FTC_Manager_Done(sFreeType.manager);
  sFreeType.manager = nullptr;
  if (sFreeType.library)
    FT_Done_FreeType(sFreeType.library);
  sFreeType.library = nullptr;
  LFontFileInfo::ReleaseFonts();
}

// The font's size on its face; null when FreeType is not set up or the face does not open.
FT_Size LookupSize(const RCPtr<LFont> &font) {
  if (!sFreeType.manager)
    return nullptr;
  FTC_ScalerRec scaler{};
  scaler.face_id = ToFaceID(LFontFileInfo::GetFileID(font));
  scaler.width = 0;
  scaler.height = static_cast<FT_UInt>(font->GetSize() * 64.0f);
  scaler.pixel = 0;
  scaler.x_res = kDpi;
  scaler.y_res = kDpi;
  FT_Size size = nullptr;
  if (FTC_Manager_LookupSize(sFreeType.manager, &scaler, &size) != 0)
    return nullptr;
  return size;
}

int8_t ToBoxByte(FT_Pos value) { return static_cast<int8_t>(std::clamp<FT_Pos>(value, -128, 127)); }

// The slot's rendered bitmap as coverage bytes; null for a pixel mode that is neither
// monochrome nor grey.
RCPtr<LPixelBuffer> CopyBitmap(const FT_Bitmap &bitmap) {
  const int32_t width = static_cast<int32_t>(bitmap.width);
  const int32_t rows = static_cast<int32_t>(bitmap.rows);
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    if (!bitmap.buffer || rows == 0)
      return LPixelBuffer::Create(width, rows, 0);
    return LPixelBuffer::Create(width, rows, bitmap.pitch, bitmap.buffer);
  }
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
    return RCPtr<LPixelBuffer>();
  RCPtr<LPixelBuffer> pixels = LPixelBuffer::Create(width, rows, 0);
  for (int32_t y = 0; y < rows; ++y) {
    const unsigned char *row = bitmap.buffer + y * bitmap.pitch;
    for (int32_t x = 0; x < width; ++x)
      *pixels->GetPixelPointer(x, y) = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0x00;
  }
  return pixels;
}

// Renders the face's slot: monochrome below 8 points, anti-aliased from 8, trying the other
// mode when the first fails. Null when neither works.
RCPtr<LPixelBuffer> RenderSlot(FT_GlyphSlot slot, float pointSize) {
  const FT_Render_Mode first = pointSize < 8.0f ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
  const FT_Render_Mode other = first == FT_RENDER_MODE_MONO ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (FT_Render_Glyph(slot, first) != 0 && FT_Render_Glyph(slot, other) != 0)
    return RCPtr<LPixelBuffer>();
  return CopyBitmap(slot->bitmap);
}

}  // namespace

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor> &firstProcessor,
                                             const RCPtr<LGlyphProcessor> &measuringProcessor)
    : LFontRenderer(firstProcessor, measuringProcessor) {
  AddUser();
}

LFreetypeFontRenderer::~LFreetypeFontRenderer() { RemoveUser(); }

BVRESULT LFreetypeFontRenderer::GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &top,
                                               int32_t &bottom) {
  const FT_Size size = LookupSize(font);
  if (!size)
    return E_FAIL;
  const FT_Size_Metrics &metrics = size->metrics;
  top = -static_cast<int32_t>(metrics.ascender >> 6);
  bottom = -static_cast<int32_t>(metrics.descender >> 6);
  const int32_t byPoints = static_cast<int32_t>(kDpi * font->GetSize() / 72.0f);
  lineHeight = std::max({static_cast<int32_t>(metrics.height / 64), byPoints, bottom - top});
  return S_OK;
}

uint32_t LFreetypeFontRenderer::RenderText(const WString &text, const RCPtr<LFont> &font,
                                           RCPtr<LGlyphProcessor> &processor, uint32_t start, float,
                                           uint32_t flags) {
  const FT_Size size = LookupSize(font);
  if (!size)
    return 0;
  const FT_Face face = size->face;
  const bool kerning = FT_HAS_KERNING(face);

  LGlyphProcessor::SGlyphInfo glyph;
  glyph.consumed = start;
  FT_UInt previous = 0;
  processor->BeginText(font, flags);
  const uint32_t length = text.GetLength();
  const char16_t *chars = text.GetChars();
  for (uint32_t i = 0; i < length; ++i) {
    glyph.charCode = chars[i];
    glyph.bitmap = RCPtr<LPixelBuffer>();
    std::fill(std::begin(glyph.box), std::end(glyph.box), 0);
    glyph.advance[0] = glyph.advance[1] = 0;
    glyph.glyphIndex = 0;

    const uint16_t needs = static_cast<uint16_t>(processor->QueryGlyph(glyph));
    if (needs != 0)
      glyph.glyphIndex = FT_Get_Char_Index(face, glyph.charCode);
    if (glyph.glyphIndex == 0)
      continue;

    FT_Glyph loaded = nullptr;
    if (needs != 0) {
      if (FT_Load_Glyph(face, glyph.glyphIndex, FT_LOAD_DEFAULT) != 0 || FT_Get_Glyph(face->glyph, &loaded) != 0) {
        glyph.consumed = i + 1;
        continue;
      }
      glyph.advance[0] = static_cast<int16_t>(face->glyph->advance.x);
      glyph.advance[1] = static_cast<int16_t>(face->glyph->advance.y);
    }
    if (needs & (LGlyphProcessor::kNeedBox | LGlyphProcessor::kNeedBitmap)) {
      FT_BBox box;
      FT_Glyph_Get_CBox(loaded, FT_GLYPH_BBOX_PIXELS, &box);
      glyph.box[0] = ToBoxByte(box.xMin);
      glyph.box[1] = ToBoxByte(-box.yMax);
      glyph.box[2] = ToBoxByte(box.xMax);
      glyph.box[3] = ToBoxByte(-box.yMin);
    }
    if (needs & LGlyphProcessor::kNeedBitmap) {
      glyph.bitmap = RenderSlot(face->glyph, font->GetSize());
      if (!glyph.bitmap) {
        FT_Done_Glyph(loaded);
        glyph.consumed = i + 1;
        continue;
      }
    }
    if (kerning) {
      if (previous != 0) {
        FT_Vector delta;
        if (FT_Get_Kerning(face, previous, glyph.glyphIndex, FT_KERNING_DEFAULT, &delta) == 0)
          glyph.penX += static_cast<float>(delta.x >> 6);
      } else if (glyph.box[0] < 0) {
        glyph.penX -= glyph.box[0];
      }
    }
    processor->ProcessGlyph(glyph);
    if (loaded)
      FT_Done_Glyph(loaded);
    glyph.penX += static_cast<float>(glyph.advance[0] >> 6);
    glyph.penY += static_cast<float>(glyph.advance[1] >> 6);
    previous = glyph.glyphIndex;
    glyph.consumed = i + 1;
  }
  processor->EndText();
  glyph.bitmap = RCPtr<LPixelBuffer>();
  return length;
}

}  // namespace BV
