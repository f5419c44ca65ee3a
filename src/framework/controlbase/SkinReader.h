#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/LookDescriptor.h"
#include "framework/controlbase/SkinDocumentReader.h"
#include "framework/controlbase/SkinDescriptor.h"
#include "framework/controlbase/VisualPartDescriptor.h"
#include "framework/core/LRCPtrArray.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/Colorizer.h"

namespace BV {

// Reads skin documents into descriptors: the colorizers, parts, looks and look lists they define,
// kept by name (the first definition of a name wins) and shared by everything that names them,
// and one skin root per top-level "Skin" element, holding the tree of its controls.
//
// A document names things before it uses them (colorizers, parts, looks, look lists, skins); a
// name used before its definition, or never defined, refers to nothing. Elements, attributes and
// keywords are compared exactly. An element that lacks an attribute it needs is skipped, but a
// "SubControl" without "Class" or "Name", or outside any skin, ends the read with an error.
class SkinReader final : private SkinDocumentReader {
public:
  using SkinDocumentReader::GetLastError;
  using SkinDocumentReader::kMaxDepth;

  // Prefix of the skin's image and mask file names: "::" for embedded resources, else a folder
  // and "/".
  void SetResourceLocation(const WString &location) { mResourceLocation = location; }
  // The language of the loaded texts, which picks the "FontXLat" font substitutions that apply.
  void SetLanguageId(std::optional<int32_t> languageId) { mLanguageId = languageId; }

  // Reads one skin document of `length` bytes; `source` names it in the error. The skin roots it
  // defines are appended to GetSkins(), named `applicationName`, which an "Application" element
  // changes. 0, or E_FAIL when the document is not well formed or a "SubControl" is bad: what was
  // read before stays, and the error is kept (GetLastError) and logged.
  BVRESULT Read(const char *data, size_t length, const WString &source, WString &applicationName);

  // The skin roots (class "Application") in the order they were read. A root's children keep
  // document order; every other control's children come in ascending LayoutOrder, equal ones in
  // document order.
  const RCPtrArray<LControlDescriptor> &GetSkins() const { return mSkins; }

private:
  using LookList = LRCPtrArray<LLookDescriptor>;

  // The font attributes of a "SubControl", which its own "Skin" takes.
  struct PendingFont {
    bool inheritsFromParent = false;
    bool sizeIsRelative = false;
    WString name;
    float size = 0.0f;
    int32_t style = -1;
  };

  using StartHandler = void (SkinReader::*)(const SkinAttributes &attributes);
  struct ElementStart {
    const char *name;
    StartHandler handler;
  };
  static const ElementStart kElementStarts[];

  void ResetDocumentState();

  void StartElement(const char *name, const SkinAttributes &attributes) override;
  void OnEndElement(const char *name) override;
  void OnCharacterData(const char *text, int length) override;

  void StartColorizer(const SkinAttributes &attributes);
  void StartPart(const SkinAttributes &attributes);
  void StartLooks(const SkinAttributes &attributes);
  void StartLook(const SkinAttributes &attributes);
  void StartClientPart(const SkinAttributes &attributes);
  void StartTextProperties(const SkinAttributes &attributes);
  void StartNonClientPart(const SkinAttributes &attributes);
  void StartLookLists(const SkinAttributes &attributes);
  void StartLookList(const SkinAttributes &attributes);
  void StartSkin(const SkinAttributes &attributes);
  void StartFontLocale(const SkinAttributes &attributes);
  void StartFontXLat(const SkinAttributes &attributes);
  void StartSubControl(const SkinAttributes &attributes);
  void StartCreateParamList(const SkinAttributes &attributes);
  void StartCreateParam(const SkinAttributes &attributes);

  // The look entry of the current look list.
  void SetLookListEntry(const SkinAttributes &attributes);
  // A new skin root, made the current control.
  void StartSkinRoot(LSkinDescriptor &skin, const SkinAttributes &attributes);
  // The skin of the current control, from the pending font and the named look list.
  void ReadControlSkin(LSkinDescriptor &skin, const SkinAttributes &attributes) const;
  void EndSubControl();
  // The font name the current skin root substitutes for `name`, or `name` itself.
  WString TranslateFontName(const WString &name) const;
  // The part of that name, or null.
  RCPtr<LVisualPartDescriptor> FindPart(const SkinAttributes &attributes, const char *attributeName) const;

  WString mResourceLocation;
  std::optional<int32_t> mLanguageId;
  RCPtrArray<LControlDescriptor> mSkins;
  std::map<WString, RCPtr<LColorizer>> mColorizers;
  std::map<WString, RCPtr<LVisualPartDescriptor>> mParts;
  std::map<WString, RCPtr<LLookDescriptor>> mLooks;
  std::map<WString, RCPtr<LookList>> mLookLists;

  // The document in progress.
  LControlDescriptor *mCurrent = nullptr;   // the control whose elements are being read
  std::vector<LControlDescriptor *> mOpenControls;  // the "SubControl" elements not ended yet
  LControlDescriptor *mSkinRoot = nullptr;  // the skin root being read
  bool mInLooks = false;                    // inside "Looks": a "Look" defines a look
  RCPtr<LLookDescriptor> mLook;             // the look defined last
  RCPtr<LookList> mLookList;                // the look list whose entries follow
  RCPtr<LStringTable> mCreateParams;        // the create-parameter list being filled
  bool mInCreateParam = false;
  WString mCreateParamId;
  WString mCreateParamText;
  PendingFont mPendingFont;
  std::optional<int32_t> mFontLocale;
  std::map<WString, WString> mFontSubstitutions;
};

}  // namespace BV
