#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/controlbase/SkinAttributes.h"
#include "framework/core/StringT.h"
#include "framework/core/XmlReader.h"

namespace BV {

// What reading a skin or a string-table document involves besides its own elements: the root
// element is skipped whatever its name, an "Application" element names the application, and a
// failed read keeps one error text naming the source, the line and the reason, which also goes to
// the debug log.
class SkinDocumentReader : protected IXmlHandler {
public:
  // Elements nest at most this deep: far more than any skin needs, and few enough that the
  // descriptor tree a document builds can always be released.
  static constexpr uint32_t kMaxDepth = 256;

  // The error of the last document that failed, "<source>:<line>: <reason>" (or "<source>:
  // <reason>" when it could not be loaded); empty before any did.
  const std::string &GetLastError() const { return mLastError; }

protected:
  SkinDocumentReader() = default;
  ~SkinDocumentReader() = default;

  // Reads the document into the element callbacks; `applicationName` takes the name of an
  // "Application" element. False, with the error, when the document is not well formed or
  // reading it failed; what was read before stays.
  bool ReadDocument(const char *data, size_t length, WString &applicationName, XmlReader::Error &error);
  // Keeps the error of the document `source` and writes it to the debug log.
  void KeepError(const WString &source, const XmlReader::Error &error);
  void KeepError(const WString &source, const char *reason);

  // An element other than the root and "Application".
  virtual void StartElement(const char *name, const SkinAttributes &attributes) = 0;

  // While a document is read: the application's name as it stands.
  const WString &GetApplicationName() const { return *mApplicationName; }

private:
  void OnStartElement(const char *name, const char **attributes) final;

  bool mFirstElement = false;
  WString *mApplicationName = nullptr;
  std::string mLastError;
};

}  // namespace BV
