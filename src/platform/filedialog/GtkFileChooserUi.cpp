/*
 * Shows a modal GTK open or save dialog and lets the caller's accept function decide whether the
 * confirmed names may end it. Run builds the dialog, keeps it in mDialog while it is up, and
 * repeats it until accept agrees or the user backs out. ConfirmReplace reads mDialog, so a
 * question asked from within accept is placed over the running dialog. GTK calls the filter
 * callback itself while the dialog lists files.
 */
#include "platform/filedialog/GtkFileChooserUi.h"

#include <gtk/gtk.h>

#include <vector>

#include "platform/filedialog/FileChooser.h"
#include "platform/window/CallbackGuard.h"
#include "platform/window/ModalDialogs.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"

namespace BV::Platform {

namespace {

gboolean MatchesFilter(const GtkFileFilterInfo *info, gpointer pattern) {
  // Starts as false, so a file without a display name, or one whose matching does not finish, is
  // left out of the list.
  bool matches = false;
  GuardCallback("file filter", [&] {
    matches = info->display_name != nullptr &&
              FileChooser::Matches(info->display_name, *static_cast<const std::string *>(pattern));
  });
  return matches;
}

void AddFilters(GtkFileChooser *chooser, const std::vector<FileTypeFilter> &filters) {
  for (const FileTypeFilter &filter : filters) {
    GtkFileFilter *gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.description.c_str());
    // The filter outlives this loop, so it gets its own heap copy of the pattern; GTK calls the
    // lambda to delete that copy when the filter goes away.
    gtk_file_filter_add_custom(gtkFilter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesFilter, new std::string(filter.pattern),
                               [](gpointer pattern) { delete static_cast<std::string *>(pattern); });
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
}

// The files the user confirmed, in the GLib file-name encoding.
std::vector<std::string> ChosenNames(GtkFileChooser *chooser) {
  std::vector<std::string> names;
  // GTK gives the list and its strings to the caller: each string is copied before it is freed,
  // then the nodes go. A null list gives an empty vector.
  GSList *files = gtk_file_chooser_get_filenames(chooser);
  for (GSList *file = files; file != nullptr; file = file->next) {
    names.emplace_back(static_cast<const char *>(file->data));
    g_free(file->data);
  }
  g_slist_free(files);
  return names;
}

}  // namespace

bool GtkFileChooserUi::Run(const FileChooserRequest &request, const Accept &accept) {
  if (!WindowSystem::IsInitialized() || ModalDialogs::AreAllCancelled()) return false;
  GtkWindow *parent = request.owner != nullptr ? GTK_WINDOW(request.owner->mToplevel) : nullptr;
  const GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkWidget *dialog =
      gtk_file_chooser_dialog_new(request.title.c_str(), parent, action, g_dgettext("gtk30", "_Cancel"),
                                  GTK_RESPONSE_CANCEL, g_dgettext("gtk30", request.save ? "_Save" : "_Open"),
                                  GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
  // Only a save dialog has a name entry to fill.
  if (request.save) gtk_file_chooser_set_current_name(chooser, request.name.c_str());
  AddFilters(chooser, request.filters);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  // Set before the loop because accept may call ConfirmReplace, and cleared before the widget is
  // destroyed so that no later question gets a dead parent.
  mDialog = dialog;
  // If accept refuses the names, the same dialog runs again; Cancel after that leaves this false.
  bool chosen = false;
  // gtk_dialog_run's nested loop is not a MessageLoop: no idle pass of the framework runs in it.
  while (!chosen && ModalDialogs::Run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
    chosen = accept(ChosenNames(chooser));
  mDialog = nullptr;
  gtk_widget_destroy(dialog);
  return chosen;
}

bool GtkFileChooserUi::ConfirmReplace(const std::string &path) {
  gchar *name = g_path_get_basename(path.c_str());
  gchar *folder = g_path_get_dirname(path.c_str());
  // The text must equal GTK's own message letter for letter, quotes and double blank included, or
  // the translation lookup returns it in English.
  GtkWidget *box =
      gtk_message_dialog_new(mDialog != nullptr ? GTK_WINDOW(mDialog) : nullptr,
                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
                             GTK_BUTTONS_NONE,
                             g_dgettext("gtk30", "A file named “%s” already exists.  Do you want to replace it?"), name);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(box),
      g_dgettext("gtk30", "The file already exists in “%s”.  Replacing it will overwrite its contents."), folder);
  // The box has formatted its own text by now, so both strings can go.
  g_free(name);
  g_free(folder);
  gtk_dialog_add_button(GTK_DIALOG(box), g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), g_dgettext("gtk30", "_Replace"), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
  gtk_widget_show(box);
  gtk_window_present(GTK_WINDOW(box));
  // Escape or closing the box gives another response and so counts as no.
  const bool replace = ModalDialogs::Run(GTK_DIALOG(box)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(box);
  return replace;
}

}  // namespace BV::Platform
