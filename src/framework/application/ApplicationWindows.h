#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Geometry.h"
#include "framework/core/StringT.h"
#include "platform/window/Window.h"

// The rules by which the application makes its windows: the window style a skin control's size
// limits call for, the options of the platform window for a style, where a restored or new
// window may lie, and where the main window's placement is kept.
namespace BV {

// Window style bits, in the values of the window system the styles were first written for.
enum WindowStyle : uint32_t {
  kStyleMaximizeBox = 0x10000,
  kStyleMinimizeBox = 0x20000,
  kStyleSizingFrame = 0x40000,
  kStyleSystemMenu = 0x80000,
  kStyleCaption = 0xC00000,
  kStylePopup = 0x80000000,
  // The main window: caption, system menu and minimise box; resizable ones add the sizing frame,
  // and those without any maximum size the maximise box as well.
  kStyleMainFixed = 0xCA0000,
  kStyleMainSizable = 0xCE0000,
  kStyleMainMaximizable = 0xCF0000,
  // A secondary window: a pop-up with a caption.
  kStyleSecondary = kStylePopup | kStyleCaption,
};

// Whether a window showing a control of this layout can be resized: not when its minimum size is
// not zero and equals its maximum size, nor when all four limits are bound to other controls.
bool IsResizableLayout(const LayoutFields &layout);
// No maximum size: both absolute maxima 0 and neither maximum bound to another control.
bool HasNoMaximumSize(const LayoutFields &layout);
// kStyleMainFixed, kStyleMainSizable or kStyleMainMaximizable by the two rules above.
uint32_t MainWindowStyle(const LayoutFields &layout);
// kStyleSecondary with the system menu when any of the three boxes is asked for, the boxes asked
// for, and the sizing frame for a resizable window.
uint32_t SecondaryWindowStyle(bool resizable, bool systemMenu, bool minimizeBox, bool maximizeBox);
// The platform window's options for a style; `dialogFrame` gives the frame of a modal dialog.
Platform::WindowOptions WindowOptionsForStyle(uint32_t style, bool dialogFrame, const WString &title,
                                              const RectT<int32_t> &clientRect, Platform::Window *owner);

// A window's rectangle brought onto the desktop: first cut to the desktop's size, then given the
// size `constrain` allows, then moved so that it lies on the desktop, its top left corner first.
RectT<int32_t> KeepOnDesktop(RectT<int32_t> window, const RectT<int32_t> &desktop,
                             const std::function<void(RectT<int32_t> &)> &constrain);
// A window's rectangle moved into the work area: right or down when it starts before the area's
// left or top edge, else left or up when it ends beyond its right or bottom edge.
RectT<int32_t> KeepInWorkArea(RectT<int32_t> window, const RectT<int32_t> &workArea);

// The profile key of a window class's entries, as the main window stores its placement ("WP"):
// "Software/<company>/<application>/<class name>".
std::string WindowProfileKey(const WString &company, const WString &application, const WString &className);

}  // namespace BV
