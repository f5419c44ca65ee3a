#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/DrawTypes.h"

namespace BV::Platform {

namespace Detail {
struct FontFace;
}

// Style bits as GDI+ numbers them; they combine.
enum FontStyle : int {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

// What a font's size is measured in. Drawing surfaces have 96 pixels to the inch.
enum class Unit { Pixel = 2, Point = 3 };

// The dots per inch of every drawing surface of this layer.
inline constexpr float kSurfaceDpi = 96.0f;

// A font family found by name through fontconfig, which also maps names of fonts this system
// does not have to their metric twins ("Arial" to Liberation Sans) and, failing that, to the
// default sans-serif family. FontFamilyNotFound only when no font can be found at all.
class FontFamily : public StatusKeeper {
public:
  explicit FontFamily(std::u16string_view name);
  static FontFamily GenericSansSerif();
  // Reads the system's font configuration, which finding the first family reads otherwise: the
  // longest step of finding a font, which a program can take on another thread as it starts.
  static void LoadConfiguration();

  // The name of the family that the style's face comes from ("Liberation Sans" for "Arial");
  // empty when not found.
  std::u16string GetFamilyName(int style = FontStyleRegular) const;

  // Metrics of the style's face in design units, as GDI+ reports them: the em square, the
  // Windows ascent and descent, and the distance between baselines. 0 when not found.
  int GetEmHeight(int style) const;
  int GetCellAscent(int style) const;
  int GetCellDescent(int style) const;
  int GetLineSpacing(int style) const;

private:
  friend class Font;
  std::shared_ptr<const Detail::FontFace> Face(int style) const;

  std::string mName;  // UTF-8, as fontconfig is asked
};

// A face of a family at a size. Bold and italic faces the family lacks are synthesised.
class Font : public StatusKeeper {
public:
  // InvalidParameter for a family not found or a size not above 0.
  Font(const FontFamily &family, float emSize, int style = FontStyleRegular, Unit unit = Unit::Point);

  float GetSize() const { return mSize; }
  Unit GetUnit() const { return mUnit; }
  int GetStyle() const { return mStyle; }
  // The distance between baselines in pixels at the given dots per inch (0 when not made).
  float GetHeight(float dpi) const;

private:
  friend class Graphics;

  // The em size in pixels on a drawing surface.
  float EmPixels() const;

  std::shared_ptr<const Detail::FontFace> mFace;
  Detail::CairoPtr<cairo_scaled_font_t> mScaledFont;
  float mSize;
  Unit mUnit;
  int mStyle;
};

// Options of text measuring.
struct StringFormat {
  // Count the spaces at the end of a line in its width.
  bool measureTrailingSpaces = false;
};

}  // namespace BV::Platform
