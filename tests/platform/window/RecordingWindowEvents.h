/*
 * A window event handler for tests that writes down what it is told. Most events become one text
 * line each in a shared list, which tests search by prefix or compare whole; paints are kept as
 * rectangles and moves are just counted. Public fields let a test steer the answers and the
 * drawing, or run code after each line. The text of the lines is what tests match against, so
 * changing a format changes what they must expect.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/Graphics.h"
#include "platform/window/WindowEvents.h"

namespace BV::Test {

// Window events written down as text lines, with a paint that fills its area with one colour.
class RecordingWindowEvents : public Platform::WindowEvents {
public:
  std::vector<std::string> lines;
  std::vector<Platform::RectI> paints;
  Platform::Argb fill = 0xFF2060A0;
  // Drawn after the fill, in the colour of `mark`, when not empty.
  Platform::RectI markRect;
  Platform::Argb mark = 0xFFE0C020;
  // Takes over the whole paint when set: neither the fill nor the mark is drawn.
  std::function<void(const Platform::PaintRequest &)> paintHook;
  // May change the width and height in place; its result is passed on as the answer. Without it
  // the answer is false.
  std::function<bool(int &, int &)> constrain;
  std::function<void()> onEvent;  // after each recorded line
  // The answer to both a drag over the window and a drop on it.
  bool dropAnswer = true;

  void OnPaint(const Platform::PaintRequest &request) override {
    // Noted before anything can return, so a paint counts even when a hook draws it or there is
    // nothing to draw on.
    paints.push_back(request.updateRect);
    if (paintHook) {
      paintHook(request);
      return;
    }
    if (request.graphics == nullptr) return;
    request.graphics->Clear(fill);
    // A width of 0 means no mark; the height is not looked at.
    if (markRect.width > 0) {
      const Platform::SolidBrush brush(mark);
      request.graphics->FillRectangle(brush, {float(markRect.x), float(markRect.y), float(markRect.width),
                                              float(markRect.height)});
    }
  }
  void OnKey(const Platform::KeyStroke &key) override {
    // Key and character lines give the modifiers even when they are 0, as in "key down 0x41 mods
    // 0x0". Mouse lines leave them out then.
    Add(std::string(key.down ? "key down " : "key up ") + Hex(key.virtualKey) + " mods " + Hex(key.modifiers) +
        (key.repeat ? " repeat" : ""));
  }
  void OnCharacter(char16_t character, uint32_t modifiers) override {
    Add("char " + Hex(character) + " mods " + Hex(modifiers));
  }
  void OnMouseButton(Platform::MouseAction action, uint32_t button, Platform::WindowPoint point,
                     uint32_t modifiers) override {
    // Indexed by the value of the action, so the order here must follow the order of MouseAction.
    static const char *const kActions[] = {"press", "release", "double"};
    Add(std::string(kActions[int(action)]) + " " + std::to_string(button) + At(point) + Mods(modifiers));
  }
  void OnMouseMove(Platform::WindowPoint point, uint32_t modifiers) override {
    Add("move" + At(point) + Mods(modifiers));
  }
  void OnMouseWheel(Platform::WheelDirection direction, Platform::WindowPoint point, uint32_t modifiers) override {
    Add("wheel " + std::to_string(int(direction)) + At(point) + Mods(modifiers));
  }
  void OnCaptureChanged() override { Add("capture lost"); }
  void OnFocusChanged(bool gained) override { Add(gained ? "focus in" : "focus out"); }
  void OnSize(Platform::SizeType type, int width, int height) override {
    Add("size " + std::to_string(int(type)) + " " + std::to_string(width) + "x" + std::to_string(height));
  }
  // Moves leave no line and do not run `onEvent`.
  void OnMove() override { ++moves; }
  bool ConstrainClientSize(int &width, int &height) override { return constrain && constrain(width, height); }
  void OnCloseBox() override { Add("close box"); }
  void OnClose() override { Add("close"); }
  void OnDestroyed() override { Add("destroyed"); }
  void OnDisplayChanged() override { Add("display changed"); }
  void OnPowerEvent(BV::Platform::PowerEvent event) override { Add("power " + std::to_string(event)); }
  void OnDragEnter(const std::vector<std::string> &paths) override {
    std::string line = "drag enter";
    for (const std::string &path : paths) line += " " + path;
    Add(line);
  }
  bool OnDragOver(Platform::WindowPoint point) override {
    Add("drag over" + At(point));
    return dropAnswer;
  }
  void OnDragLeave() override { Add("drag leave"); }
  bool OnDrop(Platform::WindowPoint point) override {
    Add("drop" + At(point));
    return dropAnswer;
  }

  // Whether a line starting with the text was recorded.
  bool Has(const std::string &start) const {
    for (const std::string &line : lines) {
      // Looking backwards from position 0 can match only at the start of the line, so "press"
      // finds "press 1 at 12,11" but not a line with the word further in. An empty text matches
      // every line.
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  // The recorded lines that start with one of the prefixes, in order.
  std::vector<std::string> Only(std::initializer_list<std::string> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string &line : lines) {
      for (const std::string &prefix : prefixes) {
        if (line.rfind(prefix, 0) == 0) {
          kept.push_back(line);
          // Keeps a line once even if several prefixes fit it.
          break;
        }
      }
    }
    return kept;
  }

  int moves = 0;

private:
  // The line is in the list before the hook runs, so the hook can read it with `lines.back()`.
  void Add(std::string line) {
    lines.push_back(std::move(line));
    if (onEvent) onEvent();
  }
  static std::string Hex(uint32_t value) {
    // The longest text is "0x" with eight digits and the end mark, 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
  }
  static std::string At(Platform::WindowPoint point) {
    return " at " + std::to_string(point.x) + "," + std::to_string(point.y);
  }
  // Empty for 0, so a plain click reads "press 1 at 12,11" with nothing after it.
  static std::string Mods(uint32_t modifiers) { return modifiers != 0 ? " mods " + Hex(modifiers) : ""; }
};

}  // namespace BV::Test
