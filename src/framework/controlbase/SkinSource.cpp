/*
 * Loads one document into memory, either by finding an embedded resource or by reading a whole
 * file. Load picks the way by the "::" prefix, and both end in mBytes, the one view the accessors
 * read; for a file it points into mFileBytes.
 */
#include "framework/controlbase/SkinSource.h"

#include <exception>
#include <new>

#include "framework/core/File.h"
#include "platform/resources/EmbeddedResources.h"

namespace BV {

namespace {

constexpr char16_t kResourcePrefix[] = u"::";
constexpr char kResourceType[] = "BVXML";
// Far beyond any skin or string table: a larger file is not read.
constexpr int32_t kMaxFileSize = int32_t{16} << 20;

}  // namespace

// Both members are emptied first, so a failed load leaves no bytes of an earlier document behind.
BVRESULT SkinSource::Load(const WString &source) {
  mBytes = {};
  mFileBytes.clear();
  if (source.Left(2) != kResourcePrefix)
    return LoadFile(source);
  const NString name = source.Mid(2).ToNarrowString();
  mBytes = Platform::FindEmbeddedResource(kResourceType, Platform::EmbeddedResourceName(name.GetChars()));
  return mBytes.empty() ? E_FAIL : S_OK;
}

BVRESULT SkinSource::LoadFile(const WString &path) {
  try {
    File file(path, WString(), File::kRead);
    if (Failed(file.Open(path, WString(), File::kRead)))
      return E_FAIL;
    const int32_t length = file.GetLength();
    if (length < 0 || length > kMaxFileSize)
      return E_FAIL;
    mFileBytes.resize(static_cast<size_t>(length));
    size_t got = 0;
    // A read may deliver fewer bytes than asked, so reading goes on until the buffer is full or
    // nothing more comes.
    while (got < mFileBytes.size()) {
      const int32_t read = file.Read(mFileBytes.data() + got, static_cast<uint32_t>(mFileBytes.size() - got));
      if (read <= 0)
        break;
      got += static_cast<size_t>(read);
    }
    mFileBytes.resize(got);
  } catch (const std::bad_alloc &) {
    mFileBytes.clear();
    return E_OUTOFMEMORY;
  } catch (const std::exception &) {
    mFileBytes.clear();
    return E_FAIL;  // an empty path, a failed read
  }
  // The view is taken only after the last resize, which could otherwise leave it with a stale
  // length.
  mBytes = {reinterpret_cast<const uint8_t *>(mFileBytes.data()), mFileBytes.size()};
  return S_OK;
}

}  // namespace BV
