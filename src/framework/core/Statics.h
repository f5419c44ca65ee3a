#pragma once

// Fixed wide texts the whole framework shares. They are constant data, built by the compiler, so
// any static object may use them during its own construction or destruction, in any order.

namespace BV {

// The names of the cursors that controls and windows ask the application for.
inline constexpr char16_t kCursorAppStarting[] = u"UI_CURSOR_APP_STARTING";
inline constexpr char16_t kCursorArrow[] = u"UI_CURSOR_ARROW";
inline constexpr char16_t kCursorCross[] = u"UI_CURSOR_CROSS";
inline constexpr char16_t kCursorDropCopy[] = u"UI_CURSOR_DROP_COPY";
inline constexpr char16_t kCursorDropMove[] = u"UI_CURSOR_DROP_MOVE";
inline constexpr char16_t kCursorHand[] = u"UI_CURSOR_HAND";
inline constexpr char16_t kCursorHelp[] = u"UI_CURSOR_HELP";
inline constexpr char16_t kCursorIBeam[] = u"UI_CURSOR_IBEAM";
inline constexpr char16_t kCursorMag[] = u"UI_CURSOR_MAG";
inline constexpr char16_t kCursorMagMinus[] = u"UI_CURSOR_MAG_MINUS";
inline constexpr char16_t kCursorMagPlus[] = u"UI_CURSOR_MAG_PLUS";
inline constexpr char16_t kCursorNoDrop[] = u"UI_CURSOR_NO_DROP";
inline constexpr char16_t kCursorRotate[] = u"UI_CURSOR_ROTATE";
inline constexpr char16_t kCursorSizeAll[] = u"UI_CURSOR_SIZE_ALL";
inline constexpr char16_t kCursorSizeNESW[] = u"UI_CURSOR_SIZE_NESW";
inline constexpr char16_t kCursorSizeNS[] = u"UI_CURSOR_SIZE_NS";
inline constexpr char16_t kCursorSizeNWSE[] = u"UI_CURSOR_SIZE_NWSE";
inline constexpr char16_t kCursorSizeWE[] = u"UI_CURSOR_SIZE_WE";
inline constexpr char16_t kCursorSplitH[] = u"UI_CURSOR_SPLIT_H";
inline constexpr char16_t kCursorSplitV[] = u"UI_CURSOR_SPLIT_V";
inline constexpr char16_t kCursorUpArrow[] = u"UI_CURSOR_UP_ARROW";
inline constexpr char16_t kCursorWait[] = u"UI_CURSOR_WAIT";

// The name of the program-wide notification center.
inline constexpr char16_t kApplicationCenterName[] = u"application";
// One line feed, read by the text layout.
inline constexpr char16_t kLineFeed[] = u"\n";
// One blank, read by the status bar, splitter and meter controls.
inline constexpr char16_t kBlank[] = u" ";

}  // namespace BV
