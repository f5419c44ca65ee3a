#include "framework/renderer/opengl/GLRenderer.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/core/ApplicationServices.h"
#include "framework/core/DebugLog.h"
#include "framework/core/Exception.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/FreeTypeFontRenderer.h"
#include "framework/renderer/opengl/GLErrors.h"
#include "framework/renderer/opengl/GLGlyphRenderer.h"
#include "framework/renderer/opengl/GLPolygon.h"
#include "framework/renderer/opengl/GLTexturing.h"
#include "platform/window/Window.h"

namespace BV {
namespace {

using Platform::GlDisplay;
using Platform::GlError;
using Platform::GlResult;

constexpr uint32_t kMessageBoxOk = 0x0;
constexpr uint32_t kMessageBoxIconWarning = 0x30;
// The longest text of the message box about a missing extension query.
constexpr uint32_t kMaxProcAddressMessage = 179;
// The glyph processor draws the glyphs (and uploads and measures what it needs on the way).
constexpr uint32_t kDrawTextFlags = 15;

// A double-buffered RGBA window format. Whether a swap copies the back buffer is asked for
// separately, since GLX only ever gives exactly what is asked for.
constexpr Platform::GlPixelFormatRequest kFormatRequest{true, false, 32, 0, 0, 0};
constexpr Platform::GlPixelFormatRequest kCopySwapRequest{true, true, 32, 0, 0, 0};
// The extension that lets a format be asked for by its swap method.
constexpr std::string_view kSwapMethodExtension = "GLX_OML_swap_method";

WString FrameworkText(const char16_t *id) {
  WString text;
  if (IApplicationServices *application = GetApplication())
    if (RCPtr<LStringTable> table = application->GetFrameworkStringTable())
      table->GetString(id, text);
  return text;
}

GlError NoTarget() { return {Platform::GlFailure::NoDisplay, 0, "The window has no GL target"}; }

void LogGlError(const char *what, const GlError &error) {
  DebugLog::Write(std::string("OpenGL: ") + what + ": " + error.text + "\n");
}

// Shows the driver message box: the step's text followed by the advice to update the driver.
void ShowDriverMessage(const char16_t *messageId) {
  ShowAppMessageBox(FrameworkText(messageId) + FrameworkText(u"GL_ERROR_UPDATE_DRIVER"),
                    FrameworkText(u"GL_ERROR_CAPTION"), kMessageBoxIconWarning);
}

// The format text with its "%d" replaced by the code and the "%s" after it by the text; a format
// without them stays as it is.
WString FillCodeAndText(const WString &format, int code, const WString &text) {
  WString filled = format;
  const int32_t number = filled.Find(u"%d");
  if (number < 0)
    return filled;
  filled = filled.Left(uint32_t(number)) + WString(std::to_string(code).c_str()) + filled.Mid(number + 2);
  const int32_t words = filled.Find(u"%s", number);
  if (words >= 0)
    filled = filled.Left(uint32_t(words)) + text + filled.Mid(words + 2);
  return filled;
}

// A swap-copying format that is not a slow one, when the display has one.
GlResult<int> ChooseCopySwapFormat(const GlDisplay &display) {
  GlResult<int> chosen = display.ChoosePixelFormat(kCopySwapRequest);
  if (!chosen.Ok())
    return chosen;
  const GlResult<Platform::GlPixelFormat> described = display.DescribePixelFormat(chosen.value);
  if (!described.Ok())
    return {0, described.error};
  if (described.value.slow)
    return {0, {Platform::GlFailure::NoMatchingFormat, 0, "The swap-copying pixel format is a slow one"}};
  return chosen;
}

// Destroys the hidden window the formats are tried on when the set-up ends, however it ends.
class HiddenWindow {
public:
  HiddenWindow(const GlDisplay &display, Platform::GlDrawable window) : mDisplay(display), mWindow(window) {}
  ~HiddenWindow() { mDisplay.DestroyWindow(mWindow); }
  HiddenWindow(const HiddenWindow &) = delete;
  HiddenWindow &operator=(const HiddenWindow &) = delete;

private:
  const GlDisplay &mDisplay;
  Platform::GlDrawable mWindow;
};

// Owns a rendering context until it is handed on; a set-up that fails releases and deletes it.
class OwnedContext {
public:
  OwnedContext(const GlDisplay &display, Platform::GlContext context) : mDisplay(display), mContext(context) {}
  ~OwnedContext() {
    if (mContext != nullptr) {
      mDisplay.ReleaseCurrent();
      mDisplay.DeleteContext(mContext);
    }
  }
  OwnedContext(const OwnedContext &) = delete;
  OwnedContext &operator=(const OwnedContext &) = delete;

  Platform::GlContext Get() const { return mContext; }
  void Replace(Platform::GlContext context) {
    mDisplay.DeleteContext(mContext);
    mContext = context;
  }
  Platform::GlContext Release() { return std::exchange(mContext, nullptr); }

private:
  const GlDisplay &mDisplay;
  Platform::GlContext mContext;
};

// The nearest whole number, halves away from zero, held within +-2^62; not-a-number is the
// lowest value.
int64_t RoundToInt64(double value) {
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  if (std::isnan(value))
    return -int64_t(kLimit);
  return int64_t(std::round(std::clamp(value, -kLimit, kLimit)));
}

void SetColor(const RGBAColor &color) { glColor4f(color.r, color.g, color.b, color.a); }

// The integer rectangle snapped to whole pixels, as every rectangle operation draws it.
RectT<double> Snapped(const RectT<int32_t> &rect) {
  RectT<double> snapped = ToDoubleRect(rect);
  SnapRectToPixels(snapped);
  return snapped;
}

void Quad(const RectT<double> &r) {
  glBegin(GL_QUADS);
  glVertex2d(r.x, r.y);
  glVertex2d(r.x + r.width, r.y);
  glVertex2d(r.x + r.width, r.y + r.height);
  glVertex2d(r.x, r.y + r.height);
  glEnd();
}

// Copies the whole viewport from one buffer to another, leaving every state as it was.
void CopyBuffer(GLenum readBuffer, GLenum drawBuffer, GLenum pixelType) {
  GLint savedRead = 0;
  GLint savedDraw = 0;
  GLint viewport[4] = {};
  glGetIntegerv(GL_READ_BUFFER, &savedRead);
  glGetIntegerv(GL_DRAW_BUFFER, &savedDraw);
  // Copied pixels would be textured like drawn ones.
  glPushAttrib(GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
  glDisable(GL_TEXTURE_2D);
  glReadBuffer(readBuffer);
  glDrawBuffer(drawBuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, viewport[2], 0, viewport[3]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos4f(0, 0, 0, 1);
  glLogicOp(GL_COPY);
  glCopyPixels(0, 0, viewport[2], viewport[3], pixelType);
  DrainGLErrors();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
  glReadBuffer(GLenum(savedRead));
  glDrawBuffer(GLenum(savedDraw));
}

// Runs the entry's kept list and returns true; without one, gives the entry a new list, starts
// recording into it and returns false.
bool ReplayOrStartRecording(RCPtr<LGLDisplayList> &entry) {
  if (entry) {
    entry->CallLists(0, 1);
    return true;
  }
  entry = LGLDisplayList::Create(1);
  entry->BeginList(0);
  return false;
}

// Ends a recording, if one was started, and draws what it recorded.
void EndRecording(const RCPtr<LGLDisplayList> &recording) {
  if (!recording)
    return;
  recording->EndList();
  recording->CallLists(0, 1);
}

// The window resolver RegisterGLRenderer gives the renderers that LRenderer::Create builds.
// Built on first use and never destroyed, as every process-wide object.
LGLRenderer::WindowResolver &RegisteredResolver() {
  static auto *resolver = new LGLRenderer::WindowResolver;
  return *resolver;
}

}  // namespace

// ---- Creation

RCPtr<LGLRenderer> LGLRenderer::Create(const RCPtr<LFontRenderer> &fontRenderer, WindowHandle window,
                                       WindowResolver resolver, TickSource ticks) {
  return RCPtr<LGLRenderer>(new LGLRenderer(fontRenderer, window, std::move(resolver),
                                            ticks ? std::move(ticks) : TickSource(&ApplicationTickCount)));
}

LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer> &fontRenderer, WindowHandle window, WindowResolver resolver,
                         TickSource ticks)
    : mFontRenderer(fontRenderer),
      mWindow(window),
      mResolver(std::move(resolver)),
      mTicks(std::move(ticks)),
      mPurgeSchedule(mTicks()) {
  SetUpContext(Resolve(window));
}

LGLRenderer::~LGLRenderer() {
  if (mDisplay != nullptr) {
    mDisplay->ReleaseCurrent();
    mDisplay->DeleteContext(mContext);
  }
}

void RegisterGLRenderer(LGLRenderer::WindowResolver resolver) {
  RegisteredResolver() = std::move(resolver);
  LRenderer::RegisterFactory(LRenderer::kTypeOpenGL, [](WindowHandle window) -> RCPtr<LRenderer> {
    const RCPtr<LGLGlyphRenderer> glyphs = LGLGlyphRenderer::Create();
    const RCPtr<LFontRenderer> text(new LFreetypeFontRenderer(glyphs, glyphs));
    return LGLRenderer::Create(text, window, RegisteredResolver());
  });
}

GlResult<int> LGLRenderer::ChooseWindowFormat(const GlDisplay &display) {
  const GlResult<int> chosen = display.ChoosePixelFormat(kFormatRequest);
  if (!chosen.Ok())
    return chosen;
  const GlResult<Platform::GlPixelFormat> described = display.DescribePixelFormat(chosen.value);
  if (described.Ok() && described.value.doubleBuffer && described.value.swapCopy)
    return chosen;
  if (!display.HasExtension(kSwapMethodExtension))
    return chosen;
  const GlResult<int> copying = ChooseCopySwapFormat(display);
  return copying.Ok() ? copying : chosen;
}

GLWindowTarget LGLRenderer::Resolve(WindowHandle window) const {
  if (mResolver)
    return mResolver(window);
  if (window == nullptr)
    return {};
  return {window->GetGlDisplay(), window->GetGlDrawable()};
}

// The format is tried on a hidden window first, so that the real window is touched only by a
// format known to work; a format that copies on a swap is preferred, since each frame redraws
// only what changed and needs the back buffer to keep the rest.
void LGLRenderer::SetUpContext(const GLWindowTarget &target) {
  const GlDisplay *display = target.display;
  const GlResult<int> chosen =
      display != nullptr ? display->ChoosePixelFormat(kFormatRequest) : GlResult<int>{0, NoTarget()};
  if (!chosen.Ok()) {
    LogGlError("no pixel format", chosen.error);
    ShowDriverMessage(u"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT");
    BV_THROW(std::runtime_error, "", "BV::LGLRenderer::LGLRenderer");
  }
  const GlResult<Platform::GlDrawable> probe = display->CreateHiddenWindow(chosen.value);
  if (!probe.Ok()) {
    LogGlError("no hidden window", probe.error);
    BV_THROW(std::runtime_error, "", "BV::LGLRenderer::LGLRenderer");
  }
  const HiddenWindow probeWindow(*display, probe.value);
  if (const GlError error = display->CheckWindowFormat(probe.value, chosen.value)) {
    LogGlError("the hidden window's format", error);
    ShowDriverMessage(u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT");
    BV_THROW(std::runtime_error, "", "BV::LGLRenderer::LGLRenderer");
  }
  const GlResult<Platform::GlContext> created = display->CreateContext(chosen.value);
  if (!created.Ok()) {
    LogGlError("no rendering context", created.error);
    ShowDriverMessage(u"GL_ERROR_MESSAGE_CREATE_CONTEXT");
    BV_THROW(std::runtime_error, "", "BV::LGLRenderer::LGLRenderer");
  }
  OwnedContext context(*display, created.value);
  mPixelFormat = chosen.value;
  mDescriptor = display->DescribePixelFormat(chosen.value).value;
  display->MakeCurrent(probe.value, context.Get());

  if (!(IsDoubleBuffered() && SwapsByCopy()) && HasExtension(*display, kSwapMethodExtension) &&
      GlDisplay::GetProcAddress("glXChooseFBConfig") != nullptr) {
    const GlResult<int> copying = ChooseCopySwapFormat(*display);
    if (copying.Ok()) {
      if (const GlError error = display->CheckWindowFormat(target.drawable, copying.value)) {
        LogGlError("the window's format", error);
        ShowDriverMessage(u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT");
        BV_THROW(std::runtime_error, "", "BV::LGLRenderer::LGLRenderer");
      }
      const GlResult<Platform::GlContext> better = display->CreateContext(copying.value);
      if (better.Ok()) {
        context.Replace(better.value);
        mPixelFormat = copying.value;
        mDescriptor = display->DescribePixelFormat(copying.value).value;
      }
    }
  }
  display->ReleaseCurrent();
  mContext = context.Release();
  mDisplay = display;
}

bool LGLRenderer::HasExtension(const GlDisplay &display, std::string_view name) const {
  if (name.empty() || name.find(' ') != std::string_view::npos)
    return false;
  if (GlDisplay::GetProcAddress("glXQueryExtensionsString") == nullptr) {
    const WString format =
        FrameworkText(u"GL_ERROR_MESSAGE_GET_PROC_ADDRESS") + FrameworkText(u"GL_ERROR_UPDATE_DRIVER");
    ShowAppMessageBox(FillCodeAndText(format, 0, u"the function is missing").Left(kMaxProcAddressMessage),
                      FrameworkText(u"GL_ERROR_CAPTION"), kMessageBoxOk);
    return false;
  }
  return display.HasExtension(name);
}

// ---- Contexts and frames

BVRESULT LGLRenderer::InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                            RCPtr<LRenderContextInfo> &contextInfo) {
  const GLWindowTarget target = Resolve(window != nullptr ? window : mWindow);
  GlError formatError = NoTarget();
  if (target.display != nullptr)
    formatError = target.display->CheckWindowFormat(target.drawable, mPixelFormat);
  // The context info reads the limits of the rendering context, so it is made current first.
  if (!formatError)
    formatError = target.display->MakeCurrent(target.drawable, mContext);
  if (target.display != nullptr)
    contextInfo = new LGLRenderContextInfo(viewport, window, offscreen, *target.display, target.drawable);
  if (formatError) {
    ReleaseContext();
    LogGlError("the window's format", formatError);
    ShowDriverMessage(u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT");
    BV_THROW(std::runtime_error, "", "BV::LGLRenderer::InitRenderContextInfo");
  }
  SetInitialState();
  ReleaseContext();
  return S_OK;
}

void LGLRenderer::SetInitialState() {
  glClearColor(0, 0, 0, 0);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glEnable(GL_ALPHA_TEST);
  // Fully transparent fragments are discarded.
  glAlphaFunc(GL_GREATER, 1.0f / 255.0f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_SCISSOR_TEST);
  DrainGLErrors();
}

BVRESULT LGLRenderer::Activate(LGLRenderContextInfo &context) {
  context.Activate();
  if (const GlError error = mDisplay->MakeCurrent(context.GetDrawable(), mContext)) {
    LogGlError("cannot make the context current", error);
    mCurrentDrawable = 0;
    return E_FAIL;
  }
  mCurrentDrawable = context.GetDrawable();
  return S_OK;
}

void LGLRenderer::ReleaseContext() const {
  if (mDisplay != nullptr)
    mDisplay->ReleaseCurrent();
}

BVRESULT LGLRenderer::SetViewport(const RectT<int32_t> &viewport) {
  LRenderer::SetViewport(viewport);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  GLint actual[4] = {};
  glGetIntegerv(GL_VIEWPORT, actual);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, actual[2], actual[3], 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  return S_OK;
}

BVRESULT LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo> &context) {
  LRenderer::RenderStart(context);
  auto *gl = dynamic_cast<LGLRenderContextInfo *>(context.Get());
  if (gl == nullptr)
    return E_INVALIDARG;
  const BVRESULT activated = Activate(*gl);
  if (activated < 0)
    return activated;
  SetViewport(gl->GetViewport());
  glPushMatrix();
  return S_OK;
}

BVRESULT LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo> &context) {
  auto *gl = dynamic_cast<LGLRenderContextInfo *>(context.Get());
  if (gl != nullptr && mCurrentDrawable == gl->GetDrawable()) {
    DrainGLErrors();
    glPopMatrix();
    if (gl->GetOffscreen() != 0) {
      glFlush();
      gl->CaptureViewport();
    } else {
      PresentWindowFrame(*gl);
      DrainGLErrors();
      ReleaseContext();
      mCurrentDrawable = 0;
    }
  }
  LRenderer::RenderFinish(context);

  if (auto *outer = dynamic_cast<LGLRenderContextInfo *>(GetActiveContext())) {
    // The inner frame left its own viewport and scissor box behind.
    if (Activate(*outer) == S_OK) {
      SetViewport(outer->GetViewport());
      SetScissor(outer->GetState().clipRect);
    }
  } else if (GetContextCount() == 0) {
    const uint32_t now = mTicks();
    if (mPurgeSchedule.IsDue(now)) {
      mPurgeSchedule.Restart(now);
      PurgeCaches(gl);
    }
  }
  return S_OK;
}

void LGLRenderer::PresentWindowFrame(const LGLRenderContextInfo &context) const {
  if (IsDoubleBuffered() && SwapsByCopy()) {
    context.SwapBuffers();
  } else if (IsDoubleBuffered()) {
    glFlush();
    CopyBuffer(GL_BACK, GL_FRONT, GL_COLOR);
  } else {
    glFlush();
  }
}

// Idle display lists and textures are OpenGL objects: they are deleted with the context current
// on the drawable of the frame just finished, so that their names go back to the driver instead
// of lingering until the context dies.
void LGLRenderer::PurgeCaches(const LGLRenderContextInfo *finished) {
  const bool current = finished != nullptr && !mDisplay->MakeCurrent(finished->GetDrawable(), mContext);
  mFillCache.PurgeUnused();
  mOutlineCache.PurgeUnused();
  mSegmentCache.PurgeUnused();
  mStripCache.PurgeUnused();
  mColorRectCache.PurgeUnused();
  mTextureCache.PurgeUnused();
  if (current) {
    ReleaseContext();
    mCurrentDrawable = 0;
  }
}

// ---- State

void LGLRenderer::SetClipRect(const RectT<double> &rect) {
  LRenderer::SetClipRect(rect);
  SetScissor(rect);
}

void LGLRenderer::Translate(const PointT<double> &offset) {
  LRenderer::Translate(offset);
  // Outside a frame no context is current: there is no matrix to move.
  if (GetActiveContext() != nullptr && (offset.x != 0.0 || offset.y != 0.0))
    glTranslatef(float(offset.x), float(offset.y), 0.0f);
}

// The scissor box of a rectangle relative to the origin; OpenGL counts rows from the bottom.
void LGLRenderer::SetScissor(const RectT<double> &rect) const {
  const LRenderContextInfo *context = GetActiveContext();
  if (context == nullptr)
    return;
  const PointT<double> &origin = context->GetState().origin;
  const RectT<int32_t> &viewport = context->GetViewport();
  // In 64 bits: the clip of a state that was never clipped reaches far beyond the int range on
  // both sides, and what is left of it within the window must stay the whole window.
  int64_t x = RoundToInt64(rect.x + origin.x);
  int64_t y = RoundToInt64(viewport.height - (rect.y + origin.y + rect.height));
  int64_t width = RoundToInt64(rect.width);
  int64_t height = RoundToInt64(rect.height);
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  if (width <= 0 || height <= 0) {
    // One pixel just right of the viewport: nothing is drawn.
    glScissor(viewport.width, 0, 1, 1);
    return;
  }
  constexpr int64_t kLargest = std::numeric_limits<GLint>::max();
  glScissor(GLint(std::min(x, kLargest)), GLint(std::min(y, kLargest)), GLsizei(std::min(width, kLargest)),
            GLsizei(std::min(height, kLargest)));
}

// ---- Text

BVRESULT LGLRenderer::GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent,
                                     int32_t &descent) {
  if (!mFontRenderer)
    return E_FAIL;
  return mFontRenderer->GetFontMetrics(font, lineHeight, ascent, descent);
}

RectT<float> LGLRenderer::MeasureString(const WString &text, const RCPtr<LFont> &font) {
  if (!mFontRenderer)
    return {};
  return mFontRenderer->MeasureText(text, font);
}

void LGLRenderer::DrawText(const WString &text, const RCPtr<LFont> &font, const PointT<int32_t> &position,
                           const RGBAColor &color) {
  if (!mFontRenderer || text.GetLength() == 0)
    return;
  SetColor(color);
  Translate(ToDoublePoint(position));
  mFontRenderer->RenderText(text, font, mFontRenderer->GetMeasuringProcessor(), 0, 0.0f, kDrawTextFlags);
  mFontRenderer->GetLastBounds();
  Translate({-double(position.x), -double(position.y)});
}

// ---- Rectangles and lines

void LGLRenderer::FrameRect(const RectT<int32_t> &rect, const RGBAColor &color, float lineWidth) {
  UseTexturing(GL_TEXTURE_2D, false);
  glLineWidth(lineWidth);
  SetColor(color);
  const RectT<double> r = Snapped(rect);
  glBegin(GL_LINE_STRIP);
  glVertex2d(r.x, r.y);
  glVertex2d(r.x + r.width, r.y);
  glVertex2d(r.x + r.width, r.y + r.height);
  glVertex2d(r.x, r.y + r.height);
  glVertex2d(r.x, r.y);
  glEnd();
}

void LGLRenderer::FillRect(const RectT<int32_t> &rect, const RGBAColor &color, bool blend) {
  if (blend) {
    SetColor(color);
    UseTexturing(GL_TEXTURE_2D, false);
    Quad(Snapped(rect));
    return;
  }
  const LRenderContextInfo *context = GetActiveContext();
  if (context == nullptr)
    return;
  // Replacing pixels is a clear of the scissor box: the box is narrowed to the rectangle within
  // the clip, cleared to the colour, and set back to the clip.
  const RenderState &state = context->GetState();
  RectT<double> replaced;
  IntersectRect(Snapped(rect), state.clipRect, replaced);
  replaced.width = std::max(replaced.width, 0.0);
  replaced.height = std::max(replaced.height, 0.0);
  SetScissor(replaced);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  SetScissor(state.clipRect);
}

void LGLRenderer::DrawLine(const PointT<float> &from, const PointT<float> &to, const RGBAColor &color, float width) {
  UseTexturing(GL_TEXTURE_2D, false);
  glLineWidth(width);
  SetColor(color);
  glBegin(GL_LINES);
  glVertex2d(from.x, from.y);
  glVertex2d(to.x, to.y);
  glEnd();
}

void LGLRenderer::FillColorRects(ColorRectListT<float> &rects, const PointT<double> &offset, bool keep) {
  // Outside the list: a list recorded with texturing off has nothing in it that turns it off.
  UseTexturing(GL_TEXTURE_2D, false);
  glPushMatrix();
  glTranslatef(float(offset.x), float(offset.y), 0.0f);
  RCPtr<LGLDisplayList> recording;
  if (keep) {
    const bool changed = rects.IsChanged();
    rects.SetChanged(false);
    RCPtr<LGLDisplayList> &entry = mColorRectCache.GetEntry(rects, changed);
    if (ReplayOrStartRecording(entry)) {
      glPopMatrix();
      return;
    }
    recording = entry;
  } else {
    mColorRectCache.Remove(rects);
  }
  const uint32_t count = std::min(rects.GetRects().GetCount(), rects.GetColors().GetCount());
  const RectT<float> *list = rects.GetRects().GetData();
  const uint32_t *colors = rects.GetColors().GetData();
  for (uint32_t i = count; i-- > 0;) {
    const RectT<float> &r = list[i];
    const RectT<double> scaled{double(r.x) * rects.GetScaleX(), double(r.y) * rects.GetScaleY(),
                               double(r.width) * rects.GetScaleX(), double(r.height) * rects.GetScaleY()};
    RGBAColor color;
    color.SetARGB(colors[i]);
    FillRect(ToIntRect(scaled), color, true);
  }
  EndRecording(recording);
  glPopMatrix();
}

// ---- Polylines and polygons

void LGLRenderer::DrawPolyline(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                               const PointT<float> &scale, bool keep) {
  DrawCached(polyline, color, offset, scale, keep, Shape::Segments);
}

void LGLRenderer::DrawLines(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                            const PointT<float> &scale, bool keep) {
  DrawCached(polyline, color, offset, scale, keep, Shape::Lines);
}

void LGLRenderer::DrawPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                              const PointT<float> &scale, bool keep) {
  DrawCached(polyline, color, offset, scale, keep, Shape::Outline);
}

void LGLRenderer::FillPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                              const PointT<float> &scale, bool keep) {
  DrawCached(polyline, color, offset, scale, keep, Shape::Fill);
}

LGLRenderer::ListCache &LGLRenderer::CacheOf(Shape shape) {
  switch (shape) {
    case Shape::Segments:
      return mSegmentCache;
    case Shape::Lines:
      return mStripCache;
    case Shape::Outline:
      return mOutlineCache;
    case Shape::Fill:
      break;
  }
  return mFillCache;
}

// A polyline's drawing is recorded into a display list the first time it is kept and replayed
// while it is unchanged. An outline and a fill of one polygon are two lists; a change rebuilds
// both.
void LGLRenderer::DrawCached(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                             const PointT<float> &scale, bool keep, Shape shape) {
  const bool polygon = shape == Shape::Outline || shape == Shape::Fill;
  ListCache &other = shape == Shape::Outline ? mFillCache : mOutlineCache;
  glPushMatrix();
  glTranslatef(offset.x, offset.y, 0.0f);
  glScalef(scale.x, scale.y, 1.0f);
  UseTexturing(GL_TEXTURE_2D, false);
  SetColor(color);
  if (shape == Shape::Outline)
    glLineWidth(polyline.GetLineWidth());

  RCPtr<LGLDisplayList> recording;
  if (keep) {
    const bool changed = polyline.IsChanged();
    polyline.SetChanged(false);
    if (changed && polygon)
      other.Remove(polyline);
    RCPtr<LGLDisplayList> &entry = CacheOf(shape).GetEntry(polyline, changed);
    if (ReplayOrStartRecording(entry)) {
      glPopMatrix();
      return;
    }
    recording = entry;
  } else {
    CacheOf(shape).Remove(polyline);
    if (polygon)
      other.Remove(polyline);
  }
  IssueShape(polyline, shape);
  EndRecording(recording);
  glPopMatrix();
}

void LGLRenderer::IssueShape(const PolylineT<float> &polyline, Shape shape) {
  const Array<PointT<float>> &points = polyline.GetPoints();
  switch (shape) {
    case Shape::Segments:
    case Shape::Lines:
      // The width goes into a recorded list with the points.
      glLineWidth(polyline.GetLineWidth());
      glEnableClientState(GL_VERTEX_ARRAY);
      glVertexPointer(2, GL_FLOAT, 0, points.GetData());
      glDrawArrays(shape == Shape::Segments ? GL_LINES : GL_LINE_STRIP, 0, GLsizei(points.GetCount()));
      glDisableClientState(GL_VERTEX_ARRAY);
      break;
    case Shape::Outline:
      glBegin(GL_LINE_STRIP);
      for (const PointT<float> &point : points)
        glVertex2f(point.x, point.y);
      glEnd();
      break;
    case Shape::Fill:
      CGLPolygon().Tessellate(points);
      break;
  }
}

// ---- Bitmaps and contexts

void LGLRenderer::DrawBitmap(const RCPtr<LBitmap> &bitmap, const RectT<int32_t> &destination, int32_t resizeType) {
  if (!bitmap)
    BV_THROW_IF_FAILED(E_INVALIDARG, "BV::LGLRenderer::DrawBitmap");
  const RectT<int32_t> &source = bitmap->GetRect();
  RCPtr<LGLTexture> &texture = mTextureCache.GetEntry(bitmap, false);
  if (!texture || texture->GetName() == LGLTexture::kNoName || !glIsTexture(texture->GetName())) {
    texture = new LGLTexture();
    texture->SetBitmap(bitmap);
  }
  if (texture->GetName() == LGLTexture::kNoName)
    return;  // no pixels to draw
  glColor4f(1, 1, 1, 1);
  if (source.width == destination.width && source.height == destination.height)
    resizeType = kResizeStretch;

  const float whole[4] = {float(source.x), float(source.y), float(source.x + source.width),
                          float(source.y + source.height)};
  switch (resizeType) {
    case kResizeStretch: {
      const float to[4] = {float(destination.x), float(destination.y), float(destination.x + destination.width),
                           float(destination.y + destination.height)};
      texture->Draw(whole, to);
      break;
    }
    case kResizeTile:
      if (source.width <= 0 || source.height <= 0)
        break;
      for (int64_t x = destination.x; x < int64_t(destination.x) + destination.width; x += source.width)
        for (int64_t y = destination.y; y < int64_t(destination.y) + destination.height; y += source.height) {
          const float to[4] = {float(x), float(y), float(x + source.width), float(y + source.height)};
          texture->Draw(whole, to);
        }
      break;
    case kResizeCenter: {
      const int32_t x = destination.x + (destination.width - source.width) / 2;
      const int32_t y = destination.y + (destination.height - source.height) / 2;
      const float to[4] = {float(x), float(y), float(x + source.width), float(y + source.height)};
      texture->Draw(whole, to);
      break;
    }
    default:
      BV_THROW(std::logic_error, "Invalid ResizeType passed to DrawBitmap!", "BV::LGLRenderer::DrawBitmap");
  }
}

RCPtr<LGLRenderContextInfo> LGLRenderer::OffscreenContext(const RCPtr<LRenderContextInfo> &context) {
  RCPtr<LGLRenderContextInfo> gl = RCPtr<LGLRenderContextInfo>::DynamicCast(context);
  if (!gl || gl->GetOffscreen() == 0)
    return {};
  return gl;
}

// Draws a quad at (left, top, right, bottom) with the texture's (s left, t top, s right,
// t bottom), in white.
void LGLRenderer::DrawTexturedQuad(GLuint texture, const float texCoords[4], const float quad[4]) const {
  UseTexturing(GL_TEXTURE_2D, true);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(texCoords[0], texCoords[1]);
  glVertex2f(quad[0], quad[1]);
  glTexCoord2f(texCoords[0], texCoords[3]);
  glVertex2f(quad[0], quad[3]);
  glTexCoord2f(texCoords[2], texCoords[3]);
  glVertex2f(quad[2], quad[3]);
  glTexCoord2f(texCoords[2], texCoords[1]);
  glVertex2f(quad[2], quad[1]);
  glEnd();
  DrainGLErrors();
}

BVRESULT LGLRenderer::CopyFromContext(const RCPtr<LRenderContextInfo> &source, const PointT<int32_t> &point,
                                      const RectT<int32_t> &sourceRect) {
  const RCPtr<LGLRenderContextInfo> gl = OffscreenContext(source);
  if (!gl)
    return E_INVALIDARG;
  const float w = float(gl->GetViewport().width);
  const float h = float(gl->GetViewport().height);
  const float texCoords[4] = {float(sourceRect.x) / w, (h - float(sourceRect.y)) / h,
                              float(sourceRect.x + sourceRect.width) / w,
                              (h - float(sourceRect.y) - float(sourceRect.height)) / h};
  const float quad[4] = {float(point.x), float(point.y), float(point.x + sourceRect.width),
                         float(point.y + sourceRect.height)};
  DrawTexturedQuad(gl->GetTexture(), texCoords, quad);
  return S_OK;
}

BVRESULT LGLRenderer::PresentContext(const RCPtr<LRenderContextInfo> &context, const PointT<int32_t> &point) {
  const RCPtr<LGLRenderContextInfo> gl = OffscreenContext(context);
  if (!gl)
    return E_INVALIDARG;
  RenderStart(context);
  const RectT<int32_t> &viewport = gl->GetViewport();
  const RectT<double> bounds = ToDoubleRect(viewport);
  PushClip(bounds, bounds, RCPtr<LStencil>(), false);
  const float w = float(viewport.width);
  const float texCoords[4] = {float(viewport.x) / w, 1.0f, float(viewport.x + viewport.width) / w, 0.0f};
  const float quad[4] = {float(point.x), float(point.y), float(point.x + viewport.width),
                         float(point.y + viewport.height)};
  glBlendFunc(GL_ONE, GL_ZERO);
  DrawTexturedQuad(gl->GetTexture(), texCoords, quad);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  PopState();
  RenderFinish(context);
  return S_OK;
}

}  // namespace BV
