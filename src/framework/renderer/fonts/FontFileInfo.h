#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

class LFont;

// One font family found among the system's font files: up to four files, one per style, and
// its position in the process-wide font list. A face id names one style of one family:
// family index × 4 + style (0 regular, 1 bold, 2 italic, 3 bold italic).
//
// The family names come from each file's TrueType "name" table. A collection file holds several
// fonts; each style slot remembers which font of its file it came from (the face index), so the
// text renderer opens exactly that font.
//
// The font list and the map from font objects to families are process-wide and used on the
// rendering (UI) thread only; they take no lock.
class LFontFileInfo : public virtual LRefCountedObject {
public:
  static constexpr int32_t kStyleCount = 4;

  // An empty family with that index.
  explicit LFontFileInfo(int32_t index);

  // Empties the font list and map, then reads every .ttf, .ttc and .otf file of the folders
  // fontconfig knows (with their subfolders). 0, or E_FAIL when no font folder can be located.
  // A read the system refuses throws the read error of File.
  static BVRESULT ScanSystemFonts();
  // Reads one font file and registers the families it names: S_OK when it named at least one,
  // S_FALSE when it has no usable names, E_FAIL when it cannot be opened or something it points
  // to lies beyond its end (what was registered before the damage stays).
  static BVRESULT AddFontFile(const WString &path);
  // Empties the font list and the font map.
  static void ReleaseFonts();

  // The face id of the family of the font's face name, else of the application's default font,
  // filling an empty style slot from the family's other styles. Throws a runtime error when
  // neither family is known.
  static int32_t GetFileID(const RCPtr<LFont> &font);
  // The path of that family's style; empty for a negative id or one beyond the list.
  static WString GetFilePath(int32_t faceId);
  // The index of the font inside that file (0 for a single-font file); -1 where GetFilePath
  // gives the empty string.
  static int32_t GetFaceIndex(int32_t faceId);

private:
  struct Slot {
    WString path;
    int32_t faceIndex = 0;
  };

  ~LFontFileInfo() override = default;

  // The family named exactly `name`, searched from the last to the first; null when none.
  static RCPtr<LFontFileInfo> FindFamily(const WString &name);
  // Registers one family/subfamily pair of a font file.
  static void Register(const WString &family, const WString &subfamily, const WString &path, int32_t faceIndex);
  // Stores the file for a lower-cased subfamily name.
  void SetFile(const WString &subfamily, const WString &path, int32_t faceIndex);
  // Fills an empty slot from the other styles in that style's order of preference.
  void FillFromOtherStyles(int32_t style);

  WString mFamilyName;
  Slot mSlots[kStyleCount];
  int32_t mIndex;
};

}  // namespace BV
