#include "platform/window/MessageBox.h"

#include <gtk/gtk.h>

#include <span>
#include <string>

#include "platform/system/DebugOutput.h"
#include "platform/window/ModalDialogs.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowTypes.h"

namespace BV::Platform {

namespace {

struct Button {
  const char *label;  // GTK's own text, translated by GTK
  int id;
};

constexpr Button kOk{"_OK", kIdOk};
constexpr Button kCancel{"_Cancel", kIdCancel};
constexpr Button kAbort{"_Abort", kIdAbort};
constexpr Button kRetry{"_Retry", kIdRetry};
constexpr Button kIgnore{"_Ignore", kIdIgnore};
constexpr Button kYes{"_Yes", kIdYes};
constexpr Button kNo{"_No", kIdNo};

constexpr Button kOkSet[] = {kOk};
constexpr Button kOkCancelSet[] = {kOk, kCancel};
constexpr Button kAbortRetryIgnoreSet[] = {kAbort, kRetry, kIgnore};
constexpr Button kYesNoCancelSet[] = {kYes, kNo, kCancel};
constexpr Button kYesNoSet[] = {kYes, kNo};
constexpr Button kRetryCancelSet[] = {kRetry, kCancel};

std::span<const Button> ButtonsOf(uint32_t style) {
  switch (style & 0xF) {
  case kMbOkCancel: return kOkCancelSet;
  case kMbAbortRetryIgnore: return kAbortRetryIgnoreSet;
  case kMbYesNoCancel: return kYesNoCancelSet;
  case kMbYesNo: return kYesNoSet;
  case kMbRetryCancel: return kRetryCancelSet;
  default: return kOkSet;
  }
}

struct Icon {
  GtkMessageType type;
  const char *name;  // of the icon theme GTK itself depends on; null for none
};

Icon IconOf(uint32_t style) {
  switch (style & 0xF0) {
  case kMbIconError: return {GTK_MESSAGE_ERROR, "dialog-error-symbolic"};
  case kMbIconQuestion: return {GTK_MESSAGE_QUESTION, "dialog-question-symbolic"};
  case kMbIconWarning: return {GTK_MESSAGE_WARNING, "dialog-warning-symbolic"};
  case kMbIconInformation: return {GTK_MESSAGE_INFO, "dialog-information-symbolic"};
  default: return {GTK_MESSAGE_OTHER, nullptr};
  }
}

// The answer of Escape and the close box: Cancel where there is one, OK where it is the only
// button, none (0) otherwise.
int EscapeAnswer(std::span<const Button> buttons) {
  for (const Button &button : buttons) {
    if (button.id == kIdCancel) return kIdCancel;
  }
  return buttons.size() == 1 ? buttons.front().id : 0;
}

}  // namespace

int MessageBox::Show(Window *owner, std::string_view text, std::string_view caption, uint32_t style) {
  const std::span<const Button> buttons = ButtonsOf(style);
  const size_t defaultIndex = (style >> 8) & 0xF;
  const Button &defaultButton = defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons.front();
  const int escape = EscapeAnswer(buttons);
  const bool display = WindowSystem::IsInitialized();
  if (!display || ModalDialogs::AreAllCancelled()) {
    WriteDebugOutput(std::string(caption) + ": " + std::string(text) + "\n");
    return display ? escape : defaultButton.id;
  }
  GtkWindow *parent = owner != nullptr ? GTK_WINDOW(owner->mToplevel) : nullptr;
  const std::string message(text);
  const Icon icon = IconOf(style);
  GtkWidget *dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             icon.type, GTK_BUTTONS_NONE, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  if (icon.name != nullptr) {
    // GTK shows no icon of its own for the message type, as the boxes this stands for do.
    GtkWidget *image = gtk_image_new_from_icon_name(icon.name, GTK_ICON_SIZE_DIALOG);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
  }
  for (const Button &button : buttons)
    gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", button.label), button.id);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultButton.id);
  gtk_window_set_deletable(GTK_WINDOW(dialog), escape != 0);
  // Shown before it is presented: a window seen for the first time is only mapped by
  // presenting, and gets the keyboard only when the window manager gives it (there may be none).
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  int answer = 0;
  do {
    const int response = ModalDialogs::Run(GTK_DIALOG(dialog));
    answer = response > 0 ? response : escape;
  } while (answer <= 0 && !ModalDialogs::AreAllCancelled());
  gtk_widget_destroy(dialog);
  return answer;
}

}  // namespace BV::Platform
