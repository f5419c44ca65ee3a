#include "platform/filedialog/FileChooser.h"

#include <glib.h>

#include "platform/filedialog/GtkFileChooserUi.h"
#include "platform/system/Files.h"

namespace BV::Platform {

namespace {

FileChooserUi *sUi = nullptr;

FileChooserUi &Ui() {
  static GtkFileChooserUi gtkUi;
  return sUi != nullptr ? *sUi : gtkUi;
}

// A name in the GLib file-name encoding as UTF-8; false when it does not convert.
bool ToUtf8(const std::string &systemName, std::string &utf8) {
  gchar *converted = g_filename_to_utf8(systemName.data(), static_cast<gssize>(systemName.size()), nullptr,
                                        nullptr, nullptr);
  if (converted == nullptr) return false;
  utf8 = converted;
  g_free(converted);
  return true;
}

// UTF-8 as a name in the GLib file-name encoding; false when it does not convert.
bool ToSystemName(const std::string &utf8, std::string &systemName) {
  gchar *converted = g_filename_from_utf8(utf8.data(), static_cast<gssize>(utf8.size()), nullptr, nullptr, nullptr);
  if (converted == nullptr) return false;
  systemName = converted;
  g_free(converted);
  return true;
}

bool IsUtf8(const std::string &text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

// Whether every text of the request is UTF-8 (an unpaired surrogate in the UTF-16 it came from
// is not).
bool IsUtf8(const FileChooserRequest &request) {
  for (const FileTypeFilter &filter : request.filters) {
    if (!IsUtf8(filter.description) || !IsUtf8(filter.pattern)) return false;
  }
  return IsUtf8(request.title) && IsUtf8(request.folder) && IsUtf8(request.name) && IsUtf8(request.defaultExtension);
}

// "*.kvzp", ".kvzp" and "kvzp" give "kvzp"; a pattern with wildcards left gives none.
std::string BareExtension(const std::string &extension) {
  const size_t start = extension.find_first_not_of("*.");
  if (start == std::string::npos) return std::string();
  std::string bare = extension.substr(start);
  return bare.find_first_of("*?") == std::string::npos ? bare : std::string();
}

// The path with ".<extension>" added when its file name has no extension of its own (a dot
// that begins the name does not count).
std::string WithExtension(const std::string &path, const std::string &extension) {
  if (extension.empty()) return path;
  const size_t nameStart = path.rfind('/') + 1;  // 0 without a "/"
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > nameStart) return path;
  return path + "." + extension;
}

// The save dialog's choice: the final name, asking before it replaces a file. False keeps the
// dialog open.
bool AcceptSaveName(const std::string &utf8Name, const std::string &extension, std::string &path) {
  const std::string finalName = WithExtension(utf8Name, extension);
  std::string systemName;
  if (!ToSystemName(finalName, systemName)) return false;
  if (PathExists(systemName) && !Ui().ConfirmReplace(finalName)) return false;
  path = finalName;
  return true;
}

}  // namespace

bool FileChooser::Run(const FileChooserRequest &request, std::vector<std::string> &paths) {
  if (!IsUtf8(request)) return false;
  FileChooserRequest systemRequest = request;
  if (!ToSystemName(request.folder, systemRequest.folder)) systemRequest.folder.clear();
  systemRequest.multiple = request.multiple && !request.save;
  const std::string extension = BareExtension(request.defaultExtension);
  bool converted = true;
  std::vector<std::string> chosen;
  const FileChooserUi::Accept accept = [&](const std::vector<std::string> &names) {
    if (names.empty() || (names.size() > 1 && !systemRequest.multiple)) return false;
    chosen.clear();
    for (const std::string &name : names) {
      std::string utf8;
      if (!ToUtf8(name, utf8)) {
        converted = false;
        return true;
      }
      if (!request.save && !FileExists(name)) return false;
      chosen.push_back(utf8);
    }
    return !request.save || AcceptSaveName(chosen.front(), extension, chosen.front());
  };
  if (!Ui().Run(systemRequest, accept) || !converted) return false;
  paths = std::move(chosen);
  return true;
}

bool FileChooser::Matches(const std::string &name, const std::string &patternField) {
  size_t start = 0;
  for (;;) {
    const size_t end = patternField.find(';', start);
    std::string pattern = patternField.substr(start, end == std::string::npos ? std::string::npos : end - start);
    pattern.erase(0, pattern.find_first_not_of(' '));
    pattern.erase(pattern.find_last_not_of(' ') + 1);
    // Windows lets "*.*" stand for every file, also those without a dot.
    if (pattern == "*.*") pattern = "*";
    if (!pattern.empty() && MatchesPattern(name, pattern)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

FileChooserUi *FileChooser::SetUi(FileChooserUi *ui) {
  FileChooserUi *previous = sUi;
  sUi = ui;
  return previous;
}

}  // namespace BV::Platform
