/*
 * Runs the XML parser over a document and sorts its start tags: the first is swallowed,
 * "Application" fills the caller's name, and the others go to the derived class's StartElement.
 * KeepError turns a failure into one text for both the stored error and the log.
 */
#include "framework/controlbase/SkinDocumentReader.h"

#include <cstring>

#include "framework/core/DebugLog.h"

namespace BV {

namespace {

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

}  // namespace

bool SkinDocumentReader::ReadDocument(const char *data, size_t length, WString &applicationName,
                                      XmlReader::Error &error) {
  // Set for each document, or a second document's root would be handled as an ordinary element.
  mFirstElement = true;
  mApplicationName = &applicationName;
  const bool read = XmlReader::Read(data, length, kMaxDepth, *this, error);
  // It points at the caller's variable, which need not outlive this call.
  mApplicationName = nullptr;
  return read;
}

void SkinDocumentReader::KeepError(const WString &source, const XmlReader::Error &error) {
  mLastError = Narrow(source) + ":" + std::to_string(error.line) + ": " + error.message;
  DebugLog::Write(mLastError + "\n");
}

void SkinDocumentReader::KeepError(const WString &source, const char *reason) {
  mLastError = Narrow(source) + ": " + reason;
  DebugLog::Write(mLastError + "\n");
}

void SkinDocumentReader::OnStartElement(const char *name, const char **attributes) {
  if (mFirstElement) {
    mFirstElement = false;
    return;
  }
  const SkinAttributes elementAttributes(attributes);
  if (std::strcmp(name, "Application") == 0)
    elementAttributes.GetStringAttribute("Name", *mApplicationName);
  else
    StartElement(name, elementAttributes);
}

}  // namespace BV
