#include "framework/renderer/fonts/FontFileInfo.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Array.h"
#include "framework/core/Exception.h"
#include "framework/core/File.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RCPtrMap.h"
#include "framework/renderer/Font.h"

namespace BV {

namespace {

RCPtrArray<LFontFileInfo> &FontList() {
  static RCPtrArray<LFontFileInfo> list;
  return list;
}

RCPtrMap<LFont, LFontFileInfo> &FontMap() {
  static RCPtrMap<LFont, LFontFileInfo> map;
  return map;
}

uint32_t ReadU16(const uint8_t *bytes) { return (uint32_t{bytes[0]} << 8) | bytes[1]; }

uint32_t ReadU32(const uint8_t *bytes) { return (ReadU16(bytes) << 16) | ReadU16(bytes + 2); }

WString AsciiLower(const WString &text) {
  std::u16string lower(text.GetChars());
  for (char16_t &c : lower)
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
  return WString(lower.c_str());
}

// Reads the parts of a font file the names need. Every read is checked against the file's size
// first, so a damaged offset or length fails the read instead of reaching past the end.
class FontFileReader {
public:
  FontFileReader(File &file, int64_t size) : mFile(file), mSize(size) {}

  // `count` bytes at `offset` into `bytes`; false when they do not all lie in the file.
  bool Read(uint64_t offset, uint64_t count, std::vector<uint8_t> &bytes) {
    if (offset > static_cast<uint64_t>(mSize) || count > static_cast<uint64_t>(mSize) - offset)
      return false;
    bytes.resize(count);
    return count == 0 ||
           mFile.Read(bytes.data(), static_cast<uint32_t>(count), static_cast<int64_t>(offset)) ==
               static_cast<int32_t>(count);
  }

private:
  File &mFile;
  int64_t mSize;
};

// The family and subfamily pairs of one font's name table; E_FAIL when the font is damaged.
// A font without a name table gives no pairs.
class NameTableReader {
public:
  NameTableReader(FontFileReader &reader, const WString &path, int32_t faceIndex)
      : mReader(reader), mPath(path), mFaceIndex(faceIndex) {}

  // S_OK when a pair was registered, S_FALSE when none, E_FAIL for a damaged font.
  BVRESULT Read(uint64_t fontStart, void (*registerPair)(const WString &, const WString &, const WString &, int32_t)) {
    uint64_t tableOffset = 0;
    const BVRESULT found = FindNameTable(fontStart, tableOffset);
    if (found != S_OK)
      return found;
    std::vector<uint8_t> header;
    if (!mReader.Read(tableOffset, 6, header))
      return E_FAIL;
    const uint32_t recordCount = ReadU16(&header[2]);
    const uint64_t storage = tableOffset + ReadU16(&header[4]);
    std::vector<uint8_t> records;
    if (!mReader.Read(tableOffset + 6, uint64_t{recordCount} * 12, records))
      return E_FAIL;
    BVRESULT result = S_FALSE;
    WString family;
    WString subfamily;
    for (uint32_t i = 0; i < recordCount; ++i) {
      WString text;
      const uint8_t *record = &records[i * 12];
      if (!IsUsed(record))
        continue;
      if (!ReadText(record, storage, text))
        return E_FAIL;
      if (text.IsEmpty())
        continue;
      if (ReadU16(record + 6) == 1 && family.IsEmpty())
        family = text;
      else if (ReadU16(record + 6) == 2 && subfamily.IsEmpty())
        subfamily = AsciiLower(text);
      if (!family.IsEmpty() && !subfamily.IsEmpty()) {
        registerPair(family, subfamily, mPath, mFaceIndex);
        family.Clear();
        subfamily.Clear();
        result = S_OK;
      }
    }
    return result;
  }

private:
  // The name table's offset from the table records: S_OK, S_FALSE when the font has none,
  // E_FAIL when the records or the table lie beyond the file.
  BVRESULT FindNameTable(uint64_t fontStart, uint64_t &tableOffset) {
    std::vector<uint8_t> offsetTable;
    if (!mReader.Read(fontStart, 12, offsetTable))
      return E_FAIL;
    const uint32_t tableCount = ReadU16(&offsetTable[4]);
    std::vector<uint8_t> tables;
    if (!mReader.Read(fontStart + 12, uint64_t{tableCount} * 16, tables))
      return E_FAIL;
    for (uint32_t i = 0; i < tableCount; ++i) {
      const uint8_t *table = &tables[i * 16];
      if (table[0] == 0)
        return S_FALSE;
      char tag[4];
      for (int k = 0; k < 4; ++k)
        tag[k] = static_cast<char>(table[k] >= 'A' && table[k] <= 'Z' ? table[k] - 'A' + 'a' : table[k]);
      if (std::memcmp(tag, "name", 4) != 0)
        continue;
      std::vector<uint8_t> unused;
      tableOffset = ReadU32(table + 8);
      // The whole table must lie in the file; checked without reading it.
      if (!mReader.Read(tableOffset + ReadU32(table + 12), 0, unused))
        return E_FAIL;
      return S_OK;
    }
    return S_FALSE;
  }

  // Macintosh English or Windows US English family and subfamily names.
  static bool IsUsed(const uint8_t *record) {
    const uint32_t platform = ReadU16(record);
    const uint32_t language = ReadU16(record + 4);
    const uint32_t nameId = ReadU16(record + 6);
    return ((platform == 1 && language == 0) || (platform == 3 && language == 0x0409)) && (nameId == 1 || nameId == 2);
  }

  // The record's text: narrow for Macintosh, big-endian UTF-16 for Windows; false when it lies
  // beyond the file.
  bool ReadText(const uint8_t *record, uint64_t storage, WString &text) {
    std::vector<uint8_t> bytes;
    const uint32_t length = ReadU16(record + 8);
    if (!mReader.Read(storage + ReadU16(record + 10), length, bytes))
      return false;
    if (ReadU16(record) == 1) {
      text.AssignFromNarrow(reinterpret_cast<const char *>(bytes.data()), length);
      return true;
    }
    std::u16string units;
    for (uint32_t i = 0; i + 1 < length; i += 2)
      units.push_back(static_cast<char16_t>(ReadU16(&bytes[i])));
    text.Assign(units.c_str());
    return true;
  }

  FontFileReader &mReader;
  const WString &mPath;
  int32_t mFaceIndex;
};

// The start of each font of the file: the collection's offsets, or 0 for a single font; false
// when the header or the offsets lie beyond the file.
bool ReadFontStarts(FontFileReader &reader, std::vector<uint64_t> &starts) {
  std::vector<uint8_t> header;
  if (!reader.Read(0, 12, header))
    return false;
  if (std::memcmp(header.data(), "ttcf", 4) != 0) {
    starts.assign(1, 0);
    return true;
  }
  const uint32_t fontCount = ReadU32(&header[8]);
  std::vector<uint8_t> offsets;
  if (!reader.Read(12, uint64_t{fontCount} * 4, offsets))
    return false;
  for (uint32_t i = 0; i < fontCount; ++i)
    starts.push_back(ReadU32(&offsets[i * 4]));
  return true;
}

// The folders fontconfig takes fonts from, subfolders included.
std::vector<std::string> FontFolders() {
  std::vector<std::string> folders;
  FcConfig *config = FcConfigGetCurrent();
  FcStrList *list = config ? FcConfigGetFontDirs(config) : nullptr;
  if (!list)
    return folders;
  while (const FcChar8 *folder = FcStrListNext(list))
    folders.emplace_back(reinterpret_cast<const char *>(folder));
  FcStrListDone(list);
  return folders;
}

}  // namespace

LFontFileInfo::LFontFileInfo(int32_t index) : mIndex(index) {}

BVRESULT LFontFileInfo::ScanSystemFonts() {
  ReleaseFonts();
  const std::vector<std::string> folders = FontFolders();
  if (folders.empty())
    return E_FAIL;
  for (const std::string &folder : folders) {
    for (const char16_t *pattern : {u"*.ttf", u"*.ttc", u"*.otf"}) {
      Array<WString> files;
      File::ListFiles(WString(folder.c_str()), pattern, files);
      // The system lists a folder in no particular order; which file of a family and style a
      // scan keeps must not depend on it.
      std::sort(files.GetData(), files.GetData() + files.GetCount());
      for (const WString &path : files)
        AddFontFile(path);
    }
  }
  return S_OK;
}

BVRESULT LFontFileInfo::AddFontFile(const WString &path) {
  File file(path, WString(), File::kRead);
  const int64_t size = file.Seek(0, File::kSeekEnd);
  if (size < 0)
    return E_FAIL;
  FontFileReader reader(file, size);
  std::vector<uint64_t> starts;
  if (!ReadFontStarts(reader, starts))
    return E_FAIL;
  BVRESULT result = S_FALSE;
  for (size_t i = 0; i < starts.size(); ++i) {
    NameTableReader names(reader, path, static_cast<int32_t>(i));
    const BVRESULT read = names.Read(starts[i], &LFontFileInfo::Register);
    if (read == E_FAIL)
      return E_FAIL;
    if (read == S_OK)
      result = S_OK;
  }
  return result;
}

void LFontFileInfo::ReleaseFonts() {
  FontMap().RemoveAll();
  FontList().RemoveAll();
}

int32_t LFontFileInfo::GetFileID(const RCPtr<LFont> &font) {
  RCPtr<LFontFileInfo> entry = *FontMap().Lookup(font.Get());
  if (!entry) {
    entry = FindFamily(font->GetFaceName());
    if (!entry) {
      WString defaultFace;
      float size = 0;
      int32_t styleFlags = 0;
      if (IApplicationServices *application = GetApplication())
        application->GetDefaultFont(defaultFace, size, styleFlags);
      entry = FindFamily(defaultFace);
    }
    if (!entry)
      BV_THROW(std::runtime_error, "", "BV::LFontFileInfo::GetFileID");
    FontMap().Set(font, entry);
  }
  // Only the bold and italic bits choose a file.
  const int32_t style = font->GetStyle() & 3;
  entry->FillFromOtherStyles(style);
  return entry->mIndex * kStyleCount + style;
}

WString LFontFileInfo::GetFilePath(int32_t faceId) {
  if (faceId < 0 || static_cast<uint32_t>(faceId / kStyleCount) >= FontList().GetCount())
    return WString();
  return FontList().ElementAt(faceId / kStyleCount)->mSlots[faceId % kStyleCount].path;
}

int32_t LFontFileInfo::GetFaceIndex(int32_t faceId) {
  if (GetFilePath(faceId).IsEmpty())
    return -1;
  return FontList().ElementAt(faceId / kStyleCount)->mSlots[faceId % kStyleCount].faceIndex;
}

RCPtr<LFontFileInfo> LFontFileInfo::FindFamily(const WString &name) {
  RCPtrArray<LFontFileInfo> &list = FontList();
  for (uint32_t i = list.GetCount(); i-- > 0;)
    if (list.ElementAt(i)->mFamilyName == name)
      return list.ElementAt(i);
  return RCPtr<LFontFileInfo>();
}

void LFontFileInfo::Register(const WString &family, const WString &subfamily, const WString &path, int32_t faceIndex) {
  RCPtr<LFontFileInfo> entry = FindFamily(family);
  if (!entry) {
    RCPtrArray<LFontFileInfo> &list = FontList();
    entry = RCPtr<LFontFileInfo>(new LFontFileInfo(static_cast<int32_t>(list.GetCount())));
    entry->mFamilyName = family;
    list.AddItem(entry);
  }
  entry->SetFile(subfamily, path, faceIndex);
}

void LFontFileInfo::SetFile(const WString &subfamily, const WString &path, int32_t faceIndex) {
  int32_t style = LFont::kStyleRegular;
  int32_t rank = kRankNamed;
  if (subfamily == u"bold")
    style = LFont::kStyleBold;
  else if (subfamily == u"italic")
    style = LFont::kStyleItalic;
  else if (subfamily == u"bold italic")
    style = LFont::kStyleBoldItalic;
  else if (subfamily == u"book" || subfamily == u"normal" || subfamily == u"roman")
    rank = kRankRegularLike;
  else if (subfamily != u"regular")
    rank = kRankStandIn;
  Slot &slot = mSlots[style];
  // A later file of the same style replaces the earlier one; a name we cannot place ("bold
  // oblique", "light") only stands in for the regular face while nothing better is known, so
  // the regular face does not depend on the order the files are read in.
  if (rank < slot.rank || (rank == kRankStandIn && slot.rank == kRankStandIn))
    return;
  slot = {path, faceIndex, rank};
}

void LFontFileInfo::FillFromOtherStyles(int32_t style) {
  static constexpr int32_t kFallbacks[kStyleCount][kStyleCount - 1] = {
      {1, 2, 3},  // regular: bold, italic, bold italic
      {3, 0, 2},  // bold: bold italic, regular, italic
      {3, 0, 1},  // italic: bold italic, regular, bold
      {1, 2, 0},  // bold italic: bold, italic, regular
  };
  if (!mSlots[style].path.IsEmpty())
    return;
  for (int32_t other : kFallbacks[style]) {
    if (!mSlots[other].path.IsEmpty()) {
      mSlots[style] = {mSlots[other].path, mSlots[other].faceIndex, kRankBorrowed};
      return;
    }
  }
}

}  // namespace BV
