#pragma once

#include <cstdint>

// Values the window layer speaks in: the numbers of the Windows interfaces the rest of the program
// was written against (show commands, modifier bits, mouse buttons, message-box styles and
// answers), defined here by value.
namespace BV::Platform {

// A point in pixels, of the screen or of a window's client area.
struct WindowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPoint &) const = default;
};

// Show commands of Window::Show.
enum ShowCommand : int {
  kShowHide = 0,
  kShowNormal = 1,
  kShowMinimized = 2,
  kShowMaximized = 3,
  kShowNoActivate = 4,
  kShowShow = 5,
  kShowMinimize = 6,
  kShowMinNoActive = 7,
  kShowNA = 8,
  kShowRestore = 9,
  kShowDefault = 10,
  kShowForceMinimize = 11,
};

// Power events (WM_POWERBROADCAST): the computer is about to sleep; it woke from sleep.
enum PowerEvent : int {
  kPowerSuspend = 4,
  kPowerResumeAutomatic = 18,
};

// The modifier flag word of key and pointer events. Pointer events carry only kModCtrl, kModShift
// and kModAlt.
enum ModifierBits : uint32_t {
  kModCtrl = 0x01,
  kModLeftCtrl = 0x02,
  kModRightCtrl = 0x04,
  kModShift = 0x08,
  kModLeftShift = 0x10,
  kModRightShift = 0x20,
  kModAlt = 0x40,
  kModLeftAlt = 0x80,
  kModRightAlt = 0x100,
  kModWin = 0x200,
  kModLeftWin = 0x400,
  kModRightWin = 0x800,
};

// Mouse buttons as bits: left, middle, right.
enum MouseButton : uint32_t { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 4 };

enum class MouseAction { Press = 0, Release = 1, DoubleClick = 2 };

// Wheel directions: vertical down/up, horizontal left/right.
enum class WheelDirection { Down = 0, Up = 1, Left = 2, Right = 3 };

// Why the client area got its size: a restored or a maximised window.
enum class SizeType { Restored = 0, Maximized = 2 };

// Virtual-key codes the layer itself needs by name.
enum VirtualKey : uint32_t {
  kVkLeftButton = 0x01,
  kVkRightButton = 0x02,
  kVkMiddleButton = 0x04,
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,
  kVkCapital = 0x14,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkLeftWin = 0x5B,
  kVkRightWin = 0x5C,
  kVkF10 = 0x79,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
};

// Message-box style bits: the button set (low four bits), the icon and the default button.
enum MessageBoxStyle : uint32_t {
  kMbOk = 0,
  kMbOkCancel = 1,
  kMbAbortRetryIgnore = 2,
  kMbYesNoCancel = 3,
  kMbYesNo = 4,
  kMbRetryCancel = 5,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbDefButton2 = 0x100,
  kMbDefButton3 = 0x200,
};

// Answers of a message box: the button pressed.
enum MessageBoxResult : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

}  // namespace BV::Platform
