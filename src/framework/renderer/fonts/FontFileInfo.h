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
  // fontconfig knows (with their subfolders), each folder's files in the order of their names.
  // 0, or E_FAIL when no font folder can be located. A read the system refuses throws the read
  // error of File.
  static BVRESULT ScanSystemFonts();
  // Reads one font file and registers the families it names: S_OK when it named at least one,
  // S_FALSE when it has no usable names, E_FAIL when it cannot be opened or something it points
  // to lies beyond its end (what was registered before the damage stays).
  //
  // A font's subfamily picks its family's slot: "bold", "italic" and "bold italic" theirs, any
  // other name the regular one, and a later file of a slot replaces an earlier one. For the
  // regular slot, a name of the regular style ("regular", then "book", "normal", "roman") wins
  // over any other name whenever it comes, and another name ("bold oblique", "light") only
  // fills the slot while it is empty.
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
  // How well a file fits its slot, worst first: borrowed from another style for a lookup, a
  // subfamily name that is no style we know, a common name of the regular style ("book"), the
  // style's own name.
  static constexpr int32_t kRankBorrowed = 0;
  static constexpr int32_t kRankStandIn = 1;
  static constexpr int32_t kRankRegularLike = 2;
  static constexpr int32_t kRankNamed = 3;

  struct Slot {
    WString path;
    int32_t faceIndex = 0;
    int32_t rank = kRankBorrowed;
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
