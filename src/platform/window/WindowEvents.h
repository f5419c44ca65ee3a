#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/DrawTypes.h"
#include "platform/window/Keyboard.h"
#include "platform/window/WindowTypes.h"

namespace BV::Platform {

class Graphics;

// One paint of a window's client area.
struct PaintRequest {
  // The area to paint, in client pixels. Every pixel of it must be set: what the window showed
  // there before is not kept.
  RectI updateRect;
  // Draws into the window for a 2D window; null for an OpenGL window, which is drawn through
  // OpenGL on its drawable.
  Graphics *graphics = nullptr;
};

// What a window reports to its owner. Points are client pixels. The calls come on the UI thread
// from the message loop; the owner may destroy the window inside any of them, after which no
// further call comes for the event being handled.
class WindowEvents {
public:
  virtual void OnPaint(const PaintRequest &request) = 0;
  // A key went down or up; the key's characters follow as OnCharacter calls.
  virtual void OnKey(const KeyStroke &key) = 0;
  virtual void OnCharacter(char16_t character, uint32_t modifiers) = 0;
  // A button of the mouse (kButtonLeft, kButtonMiddle, kButtonRight). A press of an inactive
  // window activates it first. While a button is held the window gets every move and release,
  // also outside it.
  virtual void OnMouseButton(MouseAction action, uint32_t button, WindowPoint point, uint32_t modifiers) = 0;
  // Also once, at a point outside the client area, when the pointer leaves the window with no
  // button held.
  virtual void OnMouseMove(WindowPoint point, uint32_t modifiers) = 0;
  virtual void OnMouseWheel(WheelDirection direction, WindowPoint point, uint32_t modifiers) = 0;
  // The window lost the pointer it held while a button was down.
  virtual void OnCaptureChanged() = 0;
  virtual void OnFocusChanged(bool gained) = 0;
  // The client area got a new size; never while the window is minimised.
  virtual void OnSize(SizeType type, int width, int height) = 0;
  // The window moved on the screen.
  virtual void OnMove() = 0;
  // Asked after each new size: brings the client size within the window's limits; true when it
  // changed it, and the window then takes the corrected size.
  virtual bool ConstrainClientSize(int &width, int &height) = 0;
  // The user asked to close the window (its close box); the window stays open.
  virtual void OnCloseBox() = 0;
  // The close posted with Window::PostClose.
  virtual void OnClose() = 0;
  // Another program destroyed the window: it shows nothing and takes no input any more. The
  // object stays safe to use until its owner lets it go, which it should.
  virtual void OnDestroyed() = 0;
  // The screen's monitors or their sizes changed.
  virtual void OnDisplayChanged() = 0;
  // The computer is about to sleep or woke (Window::BroadcastPowerEvent).
  virtual void OnPowerEvent(PowerEvent event) = 0;
  // Files are dragged over the window: their local paths (UTF-8), never empty.
  virtual void OnDragEnter(const std::vector<std::string> &paths) = 0;
  // Whether the files would be taken at the point.
  virtual bool OnDragOver(WindowPoint point) = 0;
  virtual void OnDragLeave() = 0;
  // The files were dropped at the point; true when they were taken.
  virtual bool OnDrop(WindowPoint point) = 0;

protected:
  ~WindowEvents() = default;
};

}  // namespace BV::Platform
