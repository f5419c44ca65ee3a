/*
 * Turns a skin layout's size limits into style bits, translates those bits into platform window
 * options, and works out window rectangles and the profile key. CreateMainWindow takes its style
 * from MainWindowStyle, while CreateRootWindow passes its resizable flag through
 * SecondaryWindowStyle; both then go through WindowOptionsForStyle. The functions share no state
 * and work only on their arguments, so the callers create and move the windows.
 */
#include "framework/application/ApplicationWindows.h"

namespace BV {

namespace {

// A limit that names "Self" counts as unbound, just like one without a name.
bool IsBound(const LayoutFields::LimitReference &limit) { return limit.named && limit.name != u"Self"; }

bool MinimumIsZero(const LayoutFields &layout) {
  return layout.XMinSizeAbs == 0.0 && layout.XMinSizeRel == 0.0f && layout.YMinSizeAbs == 0.0 &&
         layout.YMinSizeRel == 0.0f;
}

bool SameLimit(const LayoutFields::LimitReference &minimum, double minimumAbs, float minimumRel,
               const LayoutFields::LimitReference &maximum, double maximumAbs, float maximumRel) {
  // Only whether each limit is bound is compared, not to which control: limits bound to two
  // different controls with equal numbers count as the same.
  return IsBound(minimum) == IsBound(maximum) && minimumAbs == maximumAbs && minimumRel == maximumRel;
}

bool MinimumEqualsMaximum(const LayoutFields &layout) {
  return SameLimit(layout.XMinSizeToControl, layout.XMinSizeAbs, layout.XMinSizeRel, layout.XMaxSizeToControl,
                   layout.XMaxSizeAbs, layout.XMaxSizeRel) &&
         SameLimit(layout.YMinSizeToControl, layout.YMinSizeAbs, layout.YMinSizeRel, layout.YMaxSizeToControl,
                   layout.YMaxSizeAbs, layout.YMaxSizeRel);
}

bool AllBound(const LayoutFields &layout) {
  return IsBound(layout.XMinSizeToControl) && IsBound(layout.YMinSizeToControl) &&
         IsBound(layout.XMaxSizeToControl) && IsBound(layout.YMaxSizeToControl);
}

std::string ToUtf8(const WString &text) {
  NString narrow;
  Utf16ToUtf8(narrow, text.GetChars(), int32_t(text.GetLength()));
  return narrow.GetChars();
}

}  // namespace

bool IsResizableLayout(const LayoutFields &layout) {
  // The zero test keeps a layout without limits resizable: its minimum and maximum are both 0 and
  // would otherwise pass as equal. A minimum and maximum of 400 x 300, all unbound, give a fixed
  // window.
  const bool fixed = (!MinimumIsZero(layout) && MinimumEqualsMaximum(layout)) || AllBound(layout);
  return !fixed;
}

bool HasNoMaximumSize(const LayoutFields &layout) {
  return layout.XMaxSizeAbs == 0.0 && layout.YMaxSizeAbs == 0.0 && !IsBound(layout.XMaxSizeToControl) &&
         !IsBound(layout.YMaxSizeToControl);
}

uint32_t MainWindowStyle(const LayoutFields &layout) {
  if (!IsResizableLayout(layout)) return kStyleMainFixed;
  return HasNoMaximumSize(layout) ? kStyleMainMaximizable : kStyleMainSizable;
}

uint32_t SecondaryWindowStyle(bool resizable, bool systemMenu, bool minimizeBox, bool maximizeBox) {
  uint32_t style = kStyleSecondary;
  // WindowOptionsForStyle derives the close box from the system menu bit, so asking for just a
  // minimise box also brings a close box: the style is then 0x80CA0000.
  if (systemMenu || minimizeBox || maximizeBox) style |= kStyleSystemMenu;
  if (maximizeBox) style |= kStyleMaximizeBox;
  if (minimizeBox) style |= kStyleMinimizeBox;
  if (resizable) style |= kStyleSizingFrame;
  return style;
}

Platform::WindowOptions WindowOptionsForStyle(uint32_t style, bool dialogFrame, const WString &title,
                                              const RectT<int32_t> &clientRect, Platform::Window *owner) {
  Platform::WindowOptions options;
  options.title = ToUtf8(title);
  options.clientRect = {clientRect.x, clientRect.y, clientRect.width, clientRect.height};
  options.owner = owner;
  options.resizable = (style & kStyleSizingFrame) != 0;
  options.closeBox = (style & kStyleSystemMenu) != 0;
  options.minimizeBox = (style & kStyleMinimizeBox) != 0;
  options.maximizeBox = (style & kStyleMaximizeBox) != 0;
  options.dialogFrame = dialogFrame;
  return options;
}

RectT<int32_t> KeepOnDesktop(RectT<int32_t> window, const RectT<int32_t> &desktop,
                             const std::function<void(RectT<int32_t> &)> &constrain) {
  if (window.width > desktop.width) window.width = desktop.width;
  if (window.height > desktop.height) window.height = desktop.height;
  // Runs after the cut to the desktop, so a minimum size can make the window larger than the
  // desktop again; the moves below allow for that.
  if (constrain) constrain(window);
  if (window.x < desktop.x) window.x = desktop.x;
  if (window.y < desktop.y) window.y = desktop.y;
  const int32_t desktopRight = desktop.x + desktop.width;
  const int32_t desktopBottom = desktop.y + desktop.height;
  // On a desktop from 0 to 1920, a window at 1800 with width 400 moves to 1520. One 2000 wide gets
  // 0 + 2000 - 2000 = 0, so its left edge stays on the desktop and the right one overhangs.
  if (window.x + window.width > desktopRight)
    window.x = (desktop.width < window.width ? desktop.x + window.width : desktopRight) - window.width;
  if (window.y + window.height > desktopBottom)
    window.y = (desktop.height < window.height ? desktop.y + window.height : desktopBottom) - window.height;
  return window;
}

RectT<int32_t> KeepInWorkArea(RectT<int32_t> window, const RectT<int32_t> &workArea) {
  if (window.x < workArea.x)
    window.x = workArea.x;
  else if (window.x + window.width > workArea.x + workArea.width)
    window.x = workArea.x + workArea.width - window.width;
  if (window.y < workArea.y)
    window.y = workArea.y;
  else if (window.y + window.height > workArea.y + workArea.height)
    window.y = workArea.y + workArea.height - window.height;
  return window;
}

std::string WindowProfileKey(const WString &company, const WString &application, const WString &className) {
  // The key depends on all three names, so changing one makes RestoreWindowPlacement look under
  // another key.
  return "Software/" + ToUtf8(company) + "/" + ToUtf8(application) + "/" + ToUtf8(className);
}

}  // namespace BV
