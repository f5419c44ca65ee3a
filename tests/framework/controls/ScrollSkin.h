#pragma once

#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controls/ScrollView.h"
#include "framework/controls/Scrollbar.h"

namespace scrolltest {

using namespace BV;

// A control that only shows its look.
class PlainControl : public LControl {
public:
  PlainControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~PlainControl() override = default;
};

// A bare scroll view (no skin class makes one) that lets a test switch its vertical bar to line
// mode as the list boxes do.
class TestScrollView : public LScrollView {
public:
  TestScrollView(const RCPtr<LControl> &parent, const WString &name) : LScrollView(parent, name) {}

  void SetLineMode(int32_t lineHeight) {
    mVerticalLineMode = 1;
    mLineHeight = lineHeight;
    UpdateScrollbars();
  }
  const RCPtr<LScrollbar> &HBar() const { return mHBar; }
  const RCPtr<LScrollbar> &VBar() const { return mVBar; }
  double VBarThickness() const { return mVBarThickness; }
  double HBarThickness() const { return mHBarThickness; }
  using LScrollView::IsBarShown;

protected:
  ~TestScrollView() override = default;
};

// Colours of the test skin's looks.
constexpr uint32_t kViewColour = 0xFF808080;
constexpr uint32_t kCornerColour = 0xFF404040;
constexpr uint32_t kTrackColour = 0xFF202020;
constexpr uint32_t kPagingColour = 0xFF0000FF;
constexpr uint32_t kThumbColour = 0xFF00FF00;
constexpr uint32_t kStepColour = 0xFFFF0000;
constexpr uint32_t kContentColour = 0xFFC08040;

inline std::string Hex(uint32_t colour) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4)
    text += digits[(colour >> shift) & 0xF];
  return text;
}

inline std::string SubControl(const std::string &className, const std::string &name, const std::string &attributes,
                              const std::string &lookList, const std::string &children = "") {
  return "<SubControl Class=\"" + className + "\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"" + name +
         "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
}

// A scroll bar of the test skin along `axis` ("X" horizontal, "Y" vertical): step buttons of 16
// pixels at both ends and between them the channel, whose client area is inset by 2 pixels and
// holds the thumb across its whole width. `attributes` place the bar.
inline std::string ScrollBar(const std::string &name, const std::string &attributes, char axis) {
  const std::string along(1, axis);
  const std::string across(1, axis == 'X' ? 'Y' : 'X');
  const std::string fill = across + "SizeToControl=\"Client\" " + across + "SizeRel=\"1\" " + across + "SizeAbs=\"0\" ";
  const std::string thumb = SubControl("Framework.Button", "thumb", fill + along + "SizeAbs=\"16\"", "thumb");
  return SubControl(
      "Framework.ScrollBar", name, attributes, "bar",
      SubControl("Framework.Button", "dec", "LayoutOrder=\"1\" " + fill + along + "SizeAbs=\"16\"", "step") +
          SubControl("Framework.Button", "inc",
                     "LayoutOrder=\"2\" " + fill + along + "PositionRel=\"1\" " + along + "PlacementAnchor=\"1\" " +
                         along + "SizeAbs=\"16\"",
                     "step") +
          SubControl("Framework.ScrollChannel", "channel",
                     "LayoutOrder=\"3\" " + fill + along + "PositionToControl=\"dec\" " + along + "PositionRel=\"1\" " +
                         along + "SizeToControl=\"inc\" " + along + "SizeRel=\"0\" " + along + "SizeAbs=\"0\"",
                     "channel", thumb));
}

// The frame every scroll view has: a corner as thick as the bars at the bottom right of its client
// area (layout order 1), and the vertical and horizontal bars docked beside it and sized from it
// (2 and 3).
inline std::string ScrollViewFrame() {
  const std::string docked = "XIsDocked=\"True\" YIsDocked=\"True\" ";
  const std::string corner = SubControl("Test.Plain", "corner",
                                        "LayoutOrder=\"1\" " + docked +
                                            "XPositionRel=\"1\" XPlacementAnchor=\"1\" XSizeAbs=\"16\" "
                                            "YPositionRel=\"1\" YPlacementAnchor=\"1\" YSizeAbs=\"16\"",
                                        "corner");
  const std::string vBar = ScrollBar("vBar",
                                     "LayoutOrder=\"2\" " + docked +
                                         "XPositionToControl=\"corner\" XSizeToControl=\"corner\" XSizeRel=\"1\" "
                                         "XSizeAbs=\"0\" YSizeToControl=\"corner\" YSizeRel=\"0\" YSizeAbs=\"0\"",
                                     'Y');
  const std::string hBar = ScrollBar("hBar",
                                     "LayoutOrder=\"3\" " + docked +
                                         "YPositionToControl=\"corner\" YSizeToControl=\"corner\" YSizeRel=\"1\" "
                                         "YSizeAbs=\"0\" XSizeToControl=\"corner\" XSizeRel=\"0\" XSizeAbs=\"0\"",
                                     'X');
  return corner + vBar + hBar;
}

// A scroll view of the test skin at (x, y), width x height, with its frame (a corner of 16 x 16 at the
// bottom right of its client area, the bars docked beside it and sized from it) and a content
// child of `content` (width, height) at its origin.
inline std::string ScrollViewControl(const std::string &name, int x, int y, int width, int height, int contentWidth,
                                     int contentHeight) {
  const std::string content =
      SubControl("Test.Plain", "content",
                 "LayoutOrder=\"4\" XSizeAbs=\"" + std::to_string(contentWidth) + "\" YSizeAbs=\"" +
                     std::to_string(contentHeight) + "\"",
                 "content");
  return SubControl("Test.ScrollView", name,
                    "XPositionAbs=\"" + std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) +
                        "\" XSizeAbs=\"" + std::to_string(width) + "\" YSizeAbs=\"" + std::to_string(height) + "\"",
                    "view", ScrollViewFrame() + content);
}

// The colorizers, parts, looks and look lists of the test skin: one solid colour per look; the
// channel's look 1 shows where it pages, and its client area is inset by 2 pixels. Buttons have
// 14 looks of one colour.
inline std::string ScrollLooks() {
  struct Entry {
    const char *name;
    uint32_t colour;
  } const entries[] = {{"view", kViewColour},     {"corner", kCornerColour}, {"track", kTrackColour},
                       {"paging", kPagingColour}, {"thumb", kThumbColour},   {"step", kStepColour},
                       {"content", kContentColour}};
  std::string colorizers, parts, looks;
  for (const Entry &entry : entries) {
    const std::string name = entry.name;
    colorizers += "<Colorizer Name=\"" + name + "\" ColorType=\"SolidFill\" Color=\"" + Hex(entry.colour) + "\"/>";
    parts += "<Part Name=\"" + name + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"" + name +
             "\"/>";
    const std::string inset = name == "track" || name == "paging" ? "2" : "0";
    looks += "<Look Name=\"" + name + "\"><ClientPart Name=\"" + name + "\" OffsetLeft=\"" + inset + "\" OffsetTop=\"" +
             inset + "\" OffsetRight=\"-" + inset + "\" OffsetBottom=\"-" + inset + "\"/></Look>";
  }
  auto list = [](const std::string &name, const std::string &look, int count) {
    std::string text = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
      text += "<Look Name=\"" + look + "\" Index=\"" + std::to_string(i) + "\"/>";
    return text + "</LookList>";
  };
  const std::string lookLists = list("view", "view", 1) + list("corner", "corner", 1) + list("bar", "corner", 1) +
                                list("step", "step", 14) + list("thumb", "thumb", 14) + list("content", "content", 1) +
                                "<LookList Name=\"channel\" NumLooks=\"2\"><Look Name=\"track\" Index=\"0\"/>"
                                "<Look Name=\"paging\" Index=\"1\"/></LookList>";
  return "<Colorizers>" + colorizers + "</Colorizers><Parts>" + parts + "</Parts><Looks>" + looks +
         "</Looks><LookLists>" + lookLists + "</LookLists>";
}

// The whole test skin document with `controls` inside its one skin root.
inline std::string ScrollSkinDocument(const std::string &controls) {
  return "<Root><Application Name=\"PresetEditor\">" + ScrollLooks() + "<Skins><Skin Name=\"one\">" + controls +
         "</Skin></Skins></Application></Root>";
}

}  // namespace scrolltest
