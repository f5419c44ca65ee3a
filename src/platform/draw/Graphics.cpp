#include "platform/draw/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "platform/draw/FontFace.h"
#include "platform/draw/PixelStore.h"

namespace BV::Platform {

namespace {

// Moves shapes from GDI+'s pixel rule (pixel centres on whole coordinates) to Cairo's (pixel
// centres on halves). A shade under half a pixel keeps whole-coordinate edges off pixel centres,
// so that no edge depends on how the rasteriser breaks ties.
constexpr double kShapeShift = 0.5 - 1.0 / 256;

// Whether v is a whole number; every double from 2^52 on is, infinities and NaN are not.
bool Whole(double v) {
  return std::fabs(v) < 4503599627370496.0 ? v == static_cast<double>(static_cast<int64_t>(v)) : std::isfinite(v);
}

void SetColor(cairo_t *cr, Argb color) {
  cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        (color >> 24) / 255.0);
}

}  // namespace

struct Graphics::TextLine {
  size_t first = 0;  // in the layout's glyphs
  size_t count = 0;
  size_t spaces = 0;  // the spaces at the end, which are the last glyphs
  double x = 0;
  double baseline = 0;
};

struct Graphics::TextLayout {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<TextLine> lines;

  const cairo_glyph_t *Glyphs(const TextLine &line) const { return glyphs.data() + line.first; }

  // From the start of the line to the end of its first n glyphs.
  double Width(cairo_scaled_font_t *font, const TextLine &line, size_t n) const {
    if (n == 0) return 0.0;
    const cairo_glyph_t &last = Glyphs(line)[n - 1];
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, &last, 1, &extents);
    return last.x + extents.x_advance - line.x;
  }
  double FullWidth(cairo_scaled_font_t *font, const TextLine &line) const { return Width(font, line, line.count); }
  double TrimmedWidth(cairo_scaled_font_t *font, const TextLine &line) const {
    return Width(font, line, line.count - std::min(line.spaces, line.count));
  }
};

Graphics::Graphics(Bitmap &target) {
  Status status = Status::Ok;
  Detail::PixelStore *store = target.UsableStore(status);
  cairo_surface_t *surface = store ? store->SurfaceForReading(status) : nullptr;
  if (!surface) {
    Keep(status);
    return;
  }
  mCr.reset(cairo_create(surface));
  cairo_save(mCr.get());
  mTarget = target.mStore;
}

Graphics::Graphics(cairo_t *cr) {
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    Keep(Status::InvalidParameter);
    return;
  }
  mCr.reset(cairo_reference(cr));
  // The level the context is reset to whenever the clip changes.
  cairo_save(cr);
  cairo_matrix_t base;
  cairo_get_matrix(cr, &base);
  mBaseMatrix = {base.xx, base.yx, base.xy, base.yy, base.x0, base.y0};
  mBaseOnlyMoves = base.xx == 1 && base.yx == 0 && base.xy == 0 && base.yy == 1;
  mOnPixelGrid = mBaseOnlyMoves && Whole(base.x0) && Whole(base.y0);
}

Graphics::~Graphics() {
  if (mCr) cairo_restore(mCr.get());
}

void Graphics::ResetTransform() { mDx = mDy = 0; }

void Graphics::TranslateTransform(float dx, float dy) {
  mDx += dx;
  mDy += dy;
}

Status Graphics::SetClip(const RectF &rect, CombineMode mode) { return SetClip(std::span(&rect, 1), mode); }

Status Graphics::SetClip(std::span<const RectF> region, CombineMode mode) {
  try {
    mNextClip.clear();
    for (const RectF &rect : region) {
      if (!(rect.width > 0 && rect.height > 0)) continue;
      mNextClip.push_back(
          {rect.x + mDx, rect.y + mDy, double(rect.x) + rect.width + mDx, double(rect.y) + rect.height + mDy});
    }
    if (mode == CombineMode::Intersect && mClipped) {
      std::vector<Box> both;
      for (const Box &a : mClip) {
        for (const Box &b : mNextClip) {
          Box c{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
          if (c.x0 < c.x1 && c.y0 < c.y1) both.push_back(c);
        }
      }
      mNextClip.swap(both);
    }
    if (!mClipped || mClip != mNextClip) {
      mClip.swap(mNextClip);
      mClipped = true;
      mClipPixels.clear();
      for (const Box &box : mClip)
        mClipPixels.push_back({std::ceil(box.x0), std::ceil(box.y0), std::floor(box.x1), std::floor(box.y1)});
    }
    mClipped = true;
    return Status::Ok;
  } catch (const std::bad_alloc &) {
    return Keep(Status::OutOfMemory);
  }
}

void Graphics::ResetClip() { mClipped = false; }

bool Graphics::OwnsTranslation() const {
  return mBaseOnlyMoves && Whole(mDx) && Whole(mDy);
}

bool Graphics::Begin(Status &status, const Box *pixels, bool ownTranslation) {
  status = Status::Ok;
  if (!mCr) status = Status::InvalidParameter;
  else if (mTarget && mTarget->IsLocked()) status = Status::ObjectBusy;
  else if (mTarget) mTarget->SurfaceForWriting(status);
  if (Keep(status) != Status::Ok || (mClipped && mClip.empty())) return false;

  cairo_t *cr = mCr.get();
  const bool clipped = ClipMatters(pixels);
  if (clipped != mContextClipped || (clipped && mContextClip != mClip)) {
    try {
      ApplyClip(clipped);
    } catch (const std::bad_alloc &) {
      status = Keep(Status::OutOfMemory);
      return false;
    }
  }
  const double dx = ownTranslation ? 0.0 : mDx;
  const double dy = ownTranslation ? 0.0 : mDy;
  if (!mContextTranslated || mContextDx != dx || mContextDy != dy) {
    // The base moved by the translation, as cairo_translate would compute it, set in one call.
    const auto [xx, yx, xy, yy, x0, y0] = mBaseMatrix;
    const cairo_matrix_t moved{xx, yx, xy, yy, dx * xx + dy * xy + x0, dx * yx + dy * yy + y0};
    cairo_set_matrix(cr, &moved);
    mContextTranslated = true;
    mContextDx = dx;
    mContextDy = dy;
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_operator(cr, mCompositing == CompositingMode::SourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  bool smooth = mSmoothing == SmoothingMode::HighQuality || mSmoothing == SmoothingMode::AntiAlias;
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  return true;
}

// A clip rectangle, drawn without antialiasing, holds at least the whole pixels inside it.
bool Graphics::ClipMatters(const Box *pixels) const {
  if (!mClipped) return false;
  if (!pixels || !mOnPixelGrid) return true;
  for (const Box &box : mClipPixels) {
    if (pixels->x0 >= box.x0 && pixels->y0 >= box.y0 && pixels->x1 <= box.x1 && pixels->y1 <= box.y1)
      return false;
  }
  return true;
}

void Graphics::ApplyClip(bool clipped) {
  cairo_t *cr = mCr.get();
  cairo_restore(cr);
  cairo_save(cr);
  if (clipped) {
    cairo_new_path(cr);
    for (const Box &box : mClip) cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    mContextClip = mClip;
  }
  mContextClipped = clipped;
  mContextTranslated = false;  // the restore brought back the context's own transform
}

// Without antialiasing a pixel is painted when its centre lies inside (on a tie either way);
// with it, when the area touches it at all.
Graphics::Box Graphics::CoveredPixels(double x, double y, double width, double height) const {
  const double x0 = std::min(x, x + width) + mDx;
  const double x1 = std::max(x, x + width) + mDx;
  const double y0 = std::min(y, y + height) + mDy;
  const double y1 = std::max(y, y + height) + mDy;
  if (mSmoothing == SmoothingMode::HighQuality || mSmoothing == SmoothingMode::AntiAlias)
    return {std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1)};
  return {std::ceil(x0 - 0.5), std::ceil(y0 - 0.5), std::floor(x1 + 0.5), std::floor(y1 + 0.5)};
}

Status Graphics::Clear(Argb color) {
  Status status;
  if (!Begin(status)) return status;
  cairo_set_operator(mCr.get(), CAIRO_OPERATOR_SOURCE);
  SetColor(mCr.get(), color);
  cairo_paint(mCr.get());
  return Status::Ok;
}

Status Graphics::Flush() {
  if (!mCr) return Keep(Status::InvalidParameter);
  cairo_surface_flush(cairo_get_target(mCr.get()));
  return Status::Ok;
}

template <class AddPath>
Status Graphics::Shape(const Pen *pen, const Brush *brush, FillMode fill, AddPath add, const Box *pixels) {
  if ((pen && !(pen->mWidth >= 0)) || (brush && !brush->mPattern)) return Keep(Status::InvalidParameter);
  // Textures are laid from the translated origin: only solid colours leave the context unmoved.
  const bool own = OwnsTranslation() && (!brush || cairo_pattern_get_type(brush->mPattern.get()) == CAIRO_PATTERN_TYPE_SOLID);
  Status status;
  if (!Begin(status, pixels, own)) return status;
  cairo_t *cr = mCr.get();
  if (brush) {
    cairo_pattern_t *pattern = brush->mPattern.get();
    if (cairo_pattern_get_type(pattern) == CAIRO_PATTERN_TYPE_SURFACE)
      cairo_pattern_set_filter(pattern, mInterpolation == InterpolationMode::NearestNeighbor ? CAIRO_FILTER_NEAREST
                                                                                             : CAIRO_FILTER_BILINEAR);
    // Only the shape is shifted, so that textures stay on whole pixels.
    cairo_set_source(cr, pattern);
  } else {
    SetColor(cr, pen->mColor);
  }
  cairo_new_path(cr);
  add(cr, kShapeShift + (own ? mDx : 0.0), kShapeShift + (own ? mDy : 0.0));
  if (brush) {
    cairo_set_fill_rule(cr, fill == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, std::max(1.0f, pen->mWidth));
    cairo_stroke(cr);
  }
  return Status::Ok;
}

namespace {

void AddRect(cairo_t *cr, const RectF &rect, double dx = 0, double dy = 0) {
  cairo_rectangle(cr, rect.x + dx, rect.y + dy, rect.width, rect.height);
}

void AddFigures(cairo_t *cr, const Path &path, double dx, double dy) {
  for (const Path::Figure &figure : path.Figures()) {
    if (figure.points.empty()) continue;
    cairo_move_to(cr, figure.points[0].x + dx, figure.points[0].y + dy);
    for (size_t i = 1; i < figure.points.size(); ++i)
      cairo_line_to(cr, figure.points[i].x + dx, figure.points[i].y + dy);
    if (figure.closed) cairo_close_path(cr);
  }
}

}  // namespace

Status Graphics::FillRectangle(const Brush &brush, const RectF &rect) {
  const Box pixels = CoveredPixels(rect.x + kShapeShift, rect.y + kShapeShift, rect.width, rect.height);
  return Shape(
      nullptr, &brush, FillMode::Winding, [&](cairo_t *cr, double dx, double dy) { AddRect(cr, rect, dx, dy); }, &pixels);
}

Status Graphics::DrawRectangle(const Pen &pen, const RectF &rect) {
  return Shape(&pen, nullptr, FillMode::Winding, [&](cairo_t *cr, double dx, double dy) { AddRect(cr, rect, dx, dy); });
}

Status Graphics::DrawLine(const Pen &pen, PointF from, PointF to) {
  return Shape(&pen, nullptr, FillMode::Winding, [&](cairo_t *cr, double dx, double dy) {
    cairo_move_to(cr, from.x + dx, from.y + dy);
    cairo_line_to(cr, to.x + dx, to.y + dy);
  });
}

Status Graphics::DrawPath(const Pen &pen, const Path &path) {
  return Shape(&pen, nullptr, path.GetFillMode(),
               [&](cairo_t *cr, double dx, double dy) { AddFigures(cr, path, dx, dy); });
}

Status Graphics::FillPath(const Brush &brush, const Path &path) {
  return Shape(nullptr, &brush, path.GetFillMode(),
               [&](cairo_t *cr, double dx, double dy) { AddFigures(cr, path, dx, dy); });
}

Status Graphics::DrawImage(const Bitmap &bitmap, const RectF &destination, const RectI &source) {
  Status status = Status::Ok;
  Detail::PixelStore *store = bitmap.UsableStore(status);
  if (!store) return Keep(status);
  if (!store->Contains(source) || !(destination.width > 0 && destination.height > 0))
    return Keep(Status::InvalidParameter);
  cairo_surface_t *surface = store->SurfaceForReading(status);
  if (!surface) return Keep(status);
  const double left = destination.x + mDx;
  const double top = destination.y + mDy;
  // At its own size on whole pixels each pixel of the rectangle lands on one pixel: it is drawn
  // straight from the image (a window's back buffer shown after a paint, for one).
  const bool straight = mOnPixelGrid && destination.width == float(source.width) &&
                        destination.height == float(source.height) && Whole(left) && Whole(top);
  const Box pixels{left, top, left + source.width, top + source.height};
  if (!Begin(status, straight ? &pixels : nullptr)) return status;
  cairo_t *cr = mCr.get();
  if (straight) {
    cairo_set_source_surface(cr, surface, destination.x - source.x, destination.y - source.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  } else {
    // A view of the source rectangle, padded at its edges, so that sampling never reads the
    // pixels around it (neighbouring parts of an image strip).
    Detail::CairoPtr<cairo_surface_t> part(
        cairo_surface_create_for_rectangle(surface, source.x, source.y, source.width, source.height));
    Detail::CairoPtr<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(part.get()));
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, source.width / double(destination.width), source.height / double(destination.height));
    cairo_matrix_translate(&matrix, -destination.x, -destination.y);
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), mInterpolation == InterpolationMode::NearestNeighbor ? CAIRO_FILTER_NEAREST
                                                                                                 : CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, pattern.get());
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  AddRect(cr, destination);
  cairo_fill(cr);
  return Keep(cairo_status(cr) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::GenericError);
}

Status Graphics::DrawImage(const Bitmap &bitmap, PointF at, const RectI &source) {
  return DrawImage(bitmap, RectF{at.x, at.y, float(source.width), float(source.height)}, source);
}

Status Graphics::DrawCachedBitmap(const CachedBitmap &cached, int x, int y) {
  if (!cached.mSurface) return Keep(Status::InvalidParameter);
  cairo_surface_t *surface = cached.mSurface.get();
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const Box pixels = CoveredPixels(x, y, width, height);
  Status status;
  if (!Begin(status, &pixels)) return status;
  cairo_t *cr = mCr.get();
  cairo_set_source_surface(cr, surface, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  return Status::Ok;
}

Status Graphics::LayOut(std::u16string_view text, const Font &font, PointF origin) {
  if (!font.mScaledFont) return Status::InvalidParameter;
  const Detail::FontFace &face = *font.mFace;
  cairo_scaled_font_t *scaled = font.mScaledFont.get();
  double em = font.EmPixels();
  double lineHeight = em * face.lineSpacing / face.emHeight;
  // Cairo puts glyph origins on whole pixels; doing it here keeps the measured box on the ink.
  double x = std::round(origin.x + em / 6);
  double baseline = std::round(origin.y + em * face.cellAscent / face.emHeight);
  if (!mLayout) mLayout = std::make_unique<TextLayout>();
  TextLayout &layout = *mLayout;
  layout.glyphs.clear();
  layout.lines.clear();
  while (true) {
    size_t end = std::min(text.find(u'\n'), text.size());
    std::u16string_view line = text.substr(0, end);
    std::string utf8 = Detail::ToUtf8(line);
    size_t first = layout.glyphs.size();
    // Every glyph comes from at least one byte, so the bytes make room enough for Cairo to fill.
    layout.glyphs.resize(first + utf8.size());
    cairo_glyph_t *room = layout.glyphs.data() + first;
    cairo_glyph_t *glyphs = room;
    int count = int(utf8.size());
    if (count > 0) {
      cairo_status_t made = cairo_scaled_font_text_to_glyphs(scaled, x, baseline, utf8.data(), int(utf8.size()),
                                                             &glyphs, &count, nullptr, nullptr, nullptr);
      if (made != CAIRO_STATUS_SUCCESS)
        return made == CAIRO_STATUS_NO_MEMORY ? Status::OutOfMemory : Status::GenericError;
    }
    layout.glyphs.resize(first + count);
    if (glyphs != room) {  // Cairo made an array of its own after all
      std::copy(glyphs, glyphs + count, layout.glyphs.begin() + first);
      cairo_glyph_free(glyphs);
    }
    // Characters map one to one to glyphs, so the trailing spaces are the last glyphs.
    size_t spaces = line.size() - std::min(line.size(), line.find_last_not_of(u' ') + 1);
    layout.lines.push_back({first, size_t(count), spaces, x, baseline});
    if (end == text.size()) return Status::Ok;
    text.remove_prefix(end + 1);
    baseline += lineHeight;
  }
}

Status Graphics::DrawString(std::u16string_view text, const Font &font, PointF origin, const Brush &brush) {
  if (!brush.mPattern || !font.mScaledFont) return Keep(Status::InvalidParameter);
  try {
    Status status = Keep(LayOut(text, font, origin));
    if (status != Status::Ok || mLayout->glyphs.empty()) return status;
    Box pixels;
    const bool own = OwnsTranslation();
    // The text's pixels tell only whether a clip matters (ClipMatters).
    const bool measured = mClipped && mOnPixelGrid && TextPixels(font, pixels);
    if (!Begin(status, measured ? &pixels : nullptr, own)) return status;
    cairo_t *cr = mCr.get();
    cairo_set_source(cr, brush.mPattern.get());
    cairo_set_scaled_font(cr, font.mScaledFont.get());
    const Detail::FontFace &face = *font.mFace;
    double unit = font.EmPixels() / face.emHeight;
    TextLayout &layout = *mLayout;
    if (own) {
      for (cairo_glyph_t &glyph : layout.glyphs) {
        glyph.x += mDx;
        glyph.y += mDy;
      }
      for (TextLine &line : layout.lines) {
        line.x += mDx;
        line.baseline += mDy;
      }
    }
    for (const TextLine &line : layout.lines) {
      cairo_show_glyphs(cr, layout.Glyphs(line), int(line.count));
      // A rule across the line whose middle is centre design units above the baseline.
      auto rule = [&](double centre, int thickness) {
        double height = std::max(1.0, thickness * unit);
        cairo_rectangle(cr, line.x, line.baseline - centre * unit - height / 2,
                        layout.FullWidth(font.mScaledFont.get(), line), height);
      };
      if (font.mStyle & FontStyleUnderline) rule(face.underlinePosition, face.underlineThickness);
      if (font.mStyle & FontStyleStrikeout)
        rule(face.strikeoutPosition - face.strikeoutThickness / 2.0, face.strikeoutThickness);
    }
    cairo_fill(cr);
    return Status::Ok;
  } catch (const std::bad_alloc &) {
    return Keep(Status::OutOfMemory);
  }
}

// Glyph images are placed at their positions rounded to whole pixels, so that the ink of a glyph
// whose origin lies between pixels may move by half a pixel either way. Underlines and
// strikeouts are not told.
bool Graphics::TextPixels(const Font &font, Box &pixels) const {
  if (font.mStyle & (FontStyleUnderline | FontStyleStrikeout)) return false;
  const TextLayout &layout = *mLayout;
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(font.mScaledFont.get(), layout.glyphs.data(), int(layout.glyphs.size()), &ink);
  if (cairo_scaled_font_status(font.mScaledFont.get()) != CAIRO_STATUS_SUCCESS) return false;
  bool onPixels = Whole(mDx) && Whole(mDy);
  for (size_t i = 0; onPixels && i < layout.glyphs.size(); ++i)
    onPixels = Whole(layout.glyphs[i].x) && Whole(layout.glyphs[i].y);
  const double slack = onPixels ? 0.0 : 0.5;
  // The bearings are measured from the first glyph's origin.
  const double x0 = layout.glyphs.front().x + ink.x_bearing + mDx;
  const double y0 = layout.glyphs.front().y + ink.y_bearing + mDy;
  pixels = {std::floor(x0 - slack), std::floor(y0 - slack), std::ceil(x0 + ink.width + slack),
            std::ceil(y0 + ink.height + slack)};
  return true;
}

Status Graphics::MeasureString(std::u16string_view text, const Font &font, PointF origin, const StringFormat &format,
                               RectF &bounds) {
  if (!font.mScaledFont) return Keep(Status::InvalidParameter);
  if (text.empty()) {
    bounds = {origin.x, origin.y, 0, 0};
    return Status::Ok;
  }
  try {
    Status status = Keep(LayOut(text, font, origin));
    if (status != Status::Ok) return status;
    const TextLayout &layout = *mLayout;
    cairo_scaled_font_t *scaled = font.mScaledFont.get();
    double width = 0;
    for (const TextLine &line : layout.lines) {
      width = std::max(width, format.measureTrailingSpaces ? layout.FullWidth(scaled, line)
                                                           : layout.TrimmedWidth(scaled, line));
    }
    double lineHeight = font.GetHeight(kSurfaceDpi);
    bounds = {float(layout.lines[0].x), origin.y, float(width), float(lineHeight * layout.lines.size())};
    return Status::Ok;
  } catch (const std::bad_alloc &) {
    return Keep(Status::OutOfMemory);
  }
}

}  // namespace BV::Platform
