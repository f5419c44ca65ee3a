#include "framework/application/FileDialog.h"

#include <string>
#include <vector>

#include "framework/application/FrameworkApp.h"
#include "framework/core/ApplicationServices.h"
#include "framework/window/RootWindow.h"
#include "platform/filedialog/FileChooser.h"
#include "platform/window/WindowTypes.h"

namespace BV {

namespace {

// The name a save dialog offers at first.
constexpr char16_t kUntitled[] = u"Untitled";

// The position of the last "/" of a path, or -1.
int32_t LastSlash(const WString &path) {
  const char16_t *chars = path.GetChars();
  int32_t slash = static_cast<int32_t>(path.GetLength()) - 1;
  while (slash >= 0 && chars[slash] != u'/')
    --slash;
  return slash;
}

bool ToUtf8(const WString &text, std::string &utf8) {
  NString narrow;
  if (Utf16ToUtf8(narrow, text.GetChars(), -1) < 0)
    return false;
  utf8.assign(narrow.GetChars(), narrow.GetLength());
  return true;
}

// One file-type entry per description and pattern field pair of the "|"-separated filter; a
// description without a pattern is left out. False when a field does not convert.
bool ToFilters(const WString &filter, std::vector<Platform::FileTypeFilter> &filters) {
  const StringArrayT<char16_t, char> fields = filter.Split(u"|");
  for (uint32_t i = 0; i + 1 < fields.GetCount(); i += 2) {
    Platform::FileTypeFilter entry;
    if (!ToUtf8(fields.ElementAt(i), entry.description) || !ToUtf8(fields.ElementAt(i + 1), entry.pattern))
      return false;
    filters.push_back(std::move(entry));
  }
  return true;
}

// The window a dialog is modal for: the active root window's, else the main window's; null
// while there is none.
Platform::Window *OwnerWindow() {
  IApplicationServices *application = GetApplication();
  if (application == nullptr)
    return nullptr;
  RCPtr<LRootWindow> owner;
  if (auto *framework = dynamic_cast<LFrameworkApp *>(application))
    owner = framework->GetActiveRootWindow();
  if (!owner && application->GetRootWindows().GetCount() > 0)
    owner = application->GetRootWindows().ElementAt(0);
  IWindowOSServices *services = owner ? owner->GetOSServices() : nullptr;
  return services != nullptr ? services->GetHWND() : nullptr;
}

// Runs the dialog; false when it was cancelled or failed, or a text does not convert.
bool RunChooser(Platform::FileChooserRequest &request, const WString &filter, const WString &defaultExtension,
                const WString &title, const WString &folder, std::vector<WString> &paths) {
  if (!ToFilters(filter, request.filters) || !ToUtf8(defaultExtension, request.defaultExtension) ||
      !ToUtf8(title, request.title) || !ToUtf8(folder, request.folder))
    return false;
  request.owner = OwnerWindow();
  std::vector<std::string> chosen;
  if (!Platform::FileChooser::Run(request, chosen))
    return false;
  for (const std::string &path : chosen) {
    WString wide;
    if (Utf8ToUtf16(wide, path.data(), static_cast<int32_t>(path.size())) < 0)
      return false;
    paths.push_back(wide);
  }
  return !paths.empty();
}

}  // namespace

RCPtr<LFileDialog> LFileDialog::Create(const WString &initialFolder) {
  return RCPtr<LFileDialog>(new LFileDialog(initialFolder));
}

BVRESULT LFileDialog::Open(const WString &filter, const WString &defaultExtension, const WString &title,
                           bool multiSelect) {
  mFileName = WString();
  // Every dialog sets its options afresh: a multiple choice asked for before does not carry over.
  Platform::FileChooserRequest request;
  request.multiple = multiSelect;
  std::vector<WString> paths;
  if (!RunChooser(request, filter, defaultExtension, title, mFolder, paths))
    return E_FAIL;
  mSelection.RemoveAll();
  for (const WString &path : paths)
    mSelection.AddItem(path);
  mFileName = paths.front();
  SetSelectedFile(mFileName);
  return S_OK;
}

BVRESULT LFileDialog::Save(const WString &filter, const WString &defaultExtension, const WString &title,
                           int32_t longestName) {
  if (longestName == 0)
    return E_INVALIDARG;
  mFileName = kUntitled;
  Platform::FileChooserRequest request;
  request.save = true;
  request.name = NString(kUntitled).GetChars();
  std::vector<WString> paths;
  if (!RunChooser(request, filter, defaultExtension, title, mFolder, paths))
    return E_FAIL;
  mFileName = paths.front();
  const uint32_t nameLength = mFileName.GetLength() - static_cast<uint32_t>(LastSlash(mFileName) + 1);
  if (longestName > 0 && nameLength > static_cast<uint32_t>(longestName)) {
    ShowAppMessageBox(
        WString::Format(u"The file length is larger than the maximum limit of %d characters ", longestName),
        u"File Save Error", Platform::kMbIconError);
    return E_FAIL;
  }
  SetSelectedFile(mFileName);
  return S_OK;
}

void LFileDialog::SetSelectedFile(const WString &path) {
  const int32_t separator = LastSlash(path);
  // A bare name says nothing about the folder; a file in the root keeps the root's "/".
  if (separator < 0)
    return;
  mFolder = path.Left(separator == 0 ? 1 : static_cast<uint32_t>(separator));
}

}  // namespace BV
