#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "platform/draw/Brush.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Font.h"
#include "platform/draw/Path.h"

namespace BV::Platform {

// GDI+'s numbers for the modes. Shapes are smoothed only in HighQuality and AntiAlias.
enum class SmoothingMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4 };
// How images drawn at another size are sampled; Default is Bilinear.
enum class InterpolationMode { Default = 0, Bilinear = 3, NearestNeighbor = 5 };
enum class CompositingMode { SourceOver = 0, SourceCopy = 1 };
enum class CombineMode { Replace = 0, Intersect = 1 };

// Draws into a bitmap or, during a window's paint, into the window's Cairo context. Like a GDI+
// Graphics it keeps its translation, clip and modes from one drawing call, and one frame, to
// the next; over a window's context they apply inside that context's own transform and clip,
// and the context is left as it was found when the Graphics goes (while it lives, the context
// is the Graphics' to change).
//
// Shapes follow GDI+'s pixel rule: pixel (x, y) is centred on the point (x, y), so an outline
// of the rectangle (x, y, w, h) one pixel wide covers w + 1 by h + 1 pixels and a fill of it
// w by h pixels. Images map pixel (x, y) to the square from (x, y) to (x + 1, y + 1).
//
// Every operation returns its status and keeps a failure as the last status; an operation on
// a Graphics that could not be made, or with a failed brush, pen, font or bitmap, fails with
// InvalidParameter, and one into or with a locked bitmap with ObjectBusy.
class Graphics : public StatusKeeper {
public:
  explicit Graphics(Bitmap &target);
  // Draws into a Cairo context that the caller keeps valid for the Graphics' lifetime (a
  // window's context during its paint).
  explicit Graphics(cairo_t *cr);
  ~Graphics();
  Graphics(Graphics &&) = default;

  float GetDpiX() const { return kSurfaceDpi; }

  void SetSmoothingMode(SmoothingMode mode) { mSmoothing = mode; }
  void SetInterpolationMode(InterpolationMode mode) { mInterpolation = mode; }
  void SetCompositingMode(CompositingMode mode) { mCompositing = mode; }

  // The world transform is a translation.
  void ResetTransform();
  void TranslateTransform(float dx, float dy);

  // The clip is kept in surface pixels: a rectangle or region (a list of rectangles) is fixed
  // where the current translation puts it, and later translations do not move it. Replace
  // sets it, Intersect narrows it.
  Status SetClip(const RectF &rect, CombineMode mode = CombineMode::Replace);
  Status SetClip(std::span<const RectF> region, CombineMode mode = CombineMode::Replace);
  void ResetClip();

  // Sets every pixel inside the clip to the colour.
  Status Clear(Argb color);
  // Finishes pending drawing so that the pixels can be read.
  Status Flush();

  Status FillRectangle(const Brush &brush, const RectF &rect);
  Status DrawRectangle(const Pen &pen, const RectF &rect);
  Status DrawLine(const Pen &pen, PointF from, PointF to);
  Status DrawPath(const Pen &pen, const Path &path);
  Status FillPath(const Brush &brush, const Path &path);

  // Draws a rectangle of the bitmap (inside it) into the destination, stretched when the sizes
  // differ, sampled by the interpolation mode without reading pixels outside the source.
  Status DrawImage(const Bitmap &bitmap, const RectF &destination, const RectI &source);
  // Draws a rectangle of the bitmap at its own size with its top left at the point.
  Status DrawImage(const Bitmap &bitmap, PointF at, const RectI &source);
  // Draws the cached copy at its own size, pixel for pixel.
  Status DrawCachedBitmap(const CachedBitmap &cached, int x, int y);

  // Text in lines broken at "\n" and never wrapped. As GDI+ does without a string format, each
  // line starts a sixth of the em right of origin.x, the first line's top is at origin.y with
  // its baseline the font's cell ascent below, and lines are the font's line spacing apart.
  // Line starts and baselines are rounded to whole pixels.
  Status DrawString(std::u16string_view text, const Font &font, PointF origin, const Brush &brush);
  // The box DrawString fills with the same arguments: from the start of the text to the end of
  // its longest line, and from the top of the first line to the bottom of the last; (origin,
  // 0, 0) for an empty text.
  Status MeasureString(std::u16string_view text, const Font &font, PointF origin, const StringFormat &format,
                       RectF &bounds);

private:
  struct Box {
    double x0, y0, x1, y1;
    bool operator==(const Box &) const = default;
  };
  struct TextLine;
  struct TextLayout;

  // Readies the context for one drawing call (clip and translation when they differ from what
  // the context carries, modes); false when there is nothing to draw or the call cannot be made
  // (status says which). `pixels`, when given, holds every pixel the call can touch (surface
  // pixels, whole numbers): when one clip rectangle holds them all, the clip cannot change the
  // result and the context is left unclipped, which spares Cairo its clipped paths.
  // With `ownTranslation` the call adds the translation to its coordinates itself and the context
  // is left without it.
  bool Begin(Status &status, const Box *pixels = nullptr, bool ownTranslation = false);
  // Whether a call may add the translation to its coordinates itself and get the same pixels:
  // whole-pixel translations over a context that only moves. Solid fills, outlines and text do
  // so, which keeps the context's transform while controls are drawn one after another (a new
  // transform makes Cairo look the font up again for every text).
  bool OwnsTranslation() const;
  // Whether the clip is needed for a call that touches only `pixels`.
  bool ClipMatters(const Box *pixels) const;
  // Puts the clip (or none) on the context, which resets its transform.
  void ApplyClip(bool clipped);
  // The surface pixels that drawing within the rectangle (current units) can touch.
  Box CoveredPixels(double x, double y, double width, double height) const;
  // The pixels the laid-out text touches; false when that cannot be told.
  bool TextPixels(const Font &font, Box &pixels) const;
  // Outlines with the pen, or fills with the brush, the path that add(cr, dx, dy) makes with
  // every point moved by (dx, dy) (defined and used in the source file only).
  template <class AddPath>
  Status Shape(const Pen *pen, const Brush *brush, FillMode fill, AddPath add, const Box *pixels = nullptr);
  // Lays the text out into mLayout.
  Status LayOut(std::u16string_view text, const Font &font, PointF origin);

  Detail::CairoPtr<cairo_t> mCr;
  std::shared_ptr<Detail::PixelStore> mTarget;  // null over a foreign context
  double mDx = 0;
  double mDy = 0;
  bool mClipped = false;
  std::vector<Box> mClip;      // while mClipped
  // The whole pixels each rectangle of mClip holds, in its order; a rectangle may be missing
  // after a failed allocation, which only makes the clip matter more often.
  std::vector<Box> mClipPixels;
  std::vector<Box> mNextClip;  // SetClip builds the new clip here; both keep their buffers
  // What the context carries, kept from one call to the next and set again only when a call
  // needs something else: its clip (when mContextClipped) and its translation.
  std::vector<Box> mContextClip;
  bool mContextClipped = false;
  bool mContextTranslated = false;
  double mContextDx = 0;
  double mContextDy = 0;
  // The context's own transform (xx, yx, xy, yy, x0, y0, as Cairo orders a matrix), beneath
  // the translation. When it maps units to whole surface pixels (always over a bitmap), pixel
  // bounds can tell when a clip matters.
  std::array<double, 6> mBaseMatrix{1, 0, 0, 1, 0, 0};
  bool mOnPixelGrid = true;
  bool mBaseOnlyMoves = true;  // the base transform is a translation
  SmoothingMode mSmoothing = SmoothingMode::Default;
  InterpolationMode mInterpolation = InterpolationMode::Default;
  CompositingMode mCompositing = CompositingMode::SourceOver;
  std::unique_ptr<TextLayout> mLayout;  // the last text laid out, its buffers kept for the next
};

}  // namespace BV::Platform
