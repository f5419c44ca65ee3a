/*
 * Builds control, look and part descriptors from the element events of a skin document.
 * StartElement picks a handler by name from a table, and the handlers find earlier results by
 * name: parts look up colorizers, looks look up parts, look lists look up looks, and control skins
 * look up lists, so a definition has to come before its use. mCurrent is the open control or skin
 * root that new controls, skins and parameters attach to; "SubControl" moves it down and back up.
 * Most incomplete elements are skipped silently, but a bad "SubControl" or a number out of range
 * throws.
 */
#include "framework/controlbase/SkinReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "framework/controlbase/DockedPart.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Exception.h"
#include "framework/renderer/Renderer.h"

namespace BV {

namespace {

// Look lists longer than the largest "0x" number are refused: no control has that many looks,
// and a bad skin must not make the reader take gigabytes.
constexpr int32_t kMaxLooks = 0xFFFF;

// Pixels and factors of a skin lie within +-2^23, where a float still holds every whole number:
// far beyond any screen, and small enough that the sums and products that lay controls and looks
// out stay finite and within the integer range. A factor other than 0 is at least a float's
// smallest normal number, so that dividing by it (an anchor) stays finite too.
constexpr double kNumberLimit = 8388608.0;
constexpr double kSmallestFactor = std::numeric_limits<float>::min();

bool Is(const char *name, const char *expected) { return std::strcmp(name, expected) == 0; }

[[noreturn]] void ThrowBadSubControl() {
  BV_THROW(std::runtime_error, "Bad Subcontrol Element", "BV::LControlFactory::XMLStartElement");
}

// A number beyond the limits (or one too large for a float) ends the read.
template <class Number>
Number Bounded(Number value, const char *name) {
  const double magnitude = std::fabs(double(value));
  // The comparison is negated so that a NaN is refused too. Zero and both limits themselves pass.
  if (!(magnitude <= kNumberLimit) || (magnitude > 0.0 && magnitude < kSmallestFactor))
    BV_THROW(std::runtime_error, std::string("Number out of range: ") + name, "BV::LControlFactory::XMLStartElement");
  return value;
}

// GetIntAttribute (pixels) or GetFloatAttribute (factors), a value out of range ending the read.
template <class Number>
bool GetNumber(const SkinAttributes &attributes, const char *name, Number &value) {
  // Read into a copy, so that the caller's value is untouched when Bounded throws.
  Number read = value;
  bool found = false;
  if constexpr (std::is_same_v<Number, float>)
    found = attributes.GetFloatAttribute(name, read);
  else
    found = attributes.GetIntAttribute(name, read);
  if (found)
    value = Bounded(read, name);
  return found;
}

// Any word but these two means stretching, an unknown one included.
int32_t ResizeTypeFromWord(const char *word) {
  if (Is(word, "Tile"))
    return LRenderer::kResizeTile;
  if (Is(word, "Center"))
    return LRenderer::kResizeCenter;
  return LRenderer::kResizeStretch;
}

// A file name as the skin's parts name their images: ASCII letters in lower case.
WString LowerCaseFileName(const char *name) {
  // Bytes outside A to Z pass unchanged, those of UTF-8 sequences included: "Btn_OK.PNG" becomes
  // "btn_ok.png".
  std::string lower(name);
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return WString(lower.c_str());
}

// A position reference: "Parent" or "Screen", "Client" or "Active Window", else a sibling's name.
LayoutFields::Reference PositionReference(const char *text) {
  // The comparison is exact and a sibling's name is not checked here, so "parent" in lower case is
  // taken for a sibling of that name.
  if (Is(text, "Parent") || Is(text, "Screen"))
    return {LayoutFields::kPositionParent, WString()};
  if (Is(text, "Client") || Is(text, "Active Window"))
    return {LayoutFields::kPositionClient, WString()};
  return {LayoutFields::kPositionSibling, WString(text)};
}

// A size reference: as a position's, with "Self" besides.
LayoutFields::Reference SizeReference(const char *text) {
  // Tested first, since PositionReference would take "Self" for a sibling's name.
  if (Is(text, "Self"))
    return {LayoutFields::kSizeSelf, WString()};
  const LayoutFields::Reference position = PositionReference(text);
  if (position.kind == LayoutFields::kPositionSibling)
    return {LayoutFields::kSizeSibling, position.name};
  return position;  // the parent and client kinds have the same numbers
}

// What one "SubControl" attribute sets in the layout record, from its name and text.
using LayoutSetter = void (*)(const char *name, const char *text, LayoutFields &layout);

// The field is a template argument, so each field gets a plain function of its own that fits
// LayoutSetter and can stand in the table below.
template <bool LayoutFields::*Field>
void SetBoolean(const char *, const char *text, LayoutFields &layout) {
  layout.*Field = SkinAttributes::ParseBool(text);
}

template <float LayoutFields::*Field>
void SetReal(const char *name, const char *text, LayoutFields &layout) {
  // The attribute's name is needed only for the error text, should Bounded refuse the value.
  layout.*Field = Bounded(SkinAttributes::ParseReal(text), name);
}

template <double LayoutFields::*Field>
void SetPixels(const char *name, const char *text, LayoutFields &layout) {
  // Whole pixels, though the field is a double: "12.9" is stored as 12. A text too long for 32
  // bits is cut to 2147483647, which still lies beyond the pixel limit and so ends the read.
  layout.*Field = Bounded(SkinAttributes::ParseDecimal(text), name);
}

template <int32_t LayoutFields::*Field>
void SetLayoutInteger(const char *, const char *text, LayoutFields &layout) {
  // These are ordering numbers rather than distances, so the whole 32-bit range passes without
  // Bounded.
  layout.*Field = SkinAttributes::ParseDecimal(text);
}

void SetLayoutOrder(const char *, const char *text, LayoutFields &layout) {
  // The one layout number read with ParseInt: "0x10" is 16 here, while ParseDecimal would stop at
  // the "x" and give 0.
  layout.LayoutOrder = SkinAttributes::ParseInt(text);
}

template <LayoutFields::Reference LayoutFields::*Field>
void SetPosition(const char *, const char *text, LayoutFields &layout) {
  layout.*Field = PositionReference(text);
}

template <LayoutFields::Reference LayoutFields::*Field>
void SetSize(const char *, const char *text, LayoutFields &layout) {
  layout.*Field = SizeReference(text);
}

// "Self", or a child's name or "Children".
template <LayoutFields::LimitReference LayoutFields::*Field>
void SetLimit(const char *, const char *text, LayoutFields &layout) {
  // A default record stands for the control itself; any other text is kept as a name together with
  // the flag that marks it as one.
  layout.*Field = Is(text, "Self") ? LayoutFields::LimitReference{} : LayoutFields::LimitReference{true, text};
}

void SetTextDecoration(const char *, const char *text, LayoutFields &layout) { layout.TextDecoration = WString(text); }

// Any other word leaves the type.
void SetOverflowX(const char *, const char *text, LayoutFields &layout) {
  if (Is(text, "Clip"))
    layout.TextOverflowXType = LayoutFields::kOverflowClip;
  else if (Is(text, "Expand"))
    layout.TextOverflowXType = LayoutFields::kOverflowExpand;
  else if (Is(text, "Wrap"))
    layout.TextOverflowXType = LayoutFields::kOverflowWrap;
}

// There is no "Wrap" for the height: that word leaves the type as it is, like an unknown one.
void SetOverflowY(const char *, const char *text, LayoutFields &layout) {
  if (Is(text, "Clip"))
    layout.TextOverflowYType = LayoutFields::kOverflowClip;
  else if (Is(text, "Expand"))
    layout.TextOverflowYType = LayoutFields::kOverflowExpand;
}

// One row of the table: the function that stores the attribute's value, and whether a control
// directly under a skin root passes it over.
struct LayoutAttribute {
  LayoutSetter setter;
  bool nestedOnly;  // not read for a top-level control
};

// The "SubControl" attributes that fill the layout record, by name: a skin's controls carry
// dozens of attributes each, so each is looked up once rather than each name searched for.
const std::unordered_map<std::string_view, LayoutAttribute> &LayoutAttributes() {
  using F = LayoutFields;
  // Built at the first call and shared by later ones. The keys are views of string literals, which
  // live as long as the program, so no key owns its text.
  static const std::unordered_map<std::string_view, LayoutAttribute> attributes = {
      {"ClipToParent", {&SetBoolean<&F::ClipToParent>, false}},
      {"Z_Order", {&SetLayoutInteger<&F::Z_Order>, false}},
      {"TabStop", {&SetLayoutInteger<&F::TabStop>, true}},
      {"LayoutOrder", {&SetLayoutOrder, false}},
      {"IsVisible", {&SetBoolean<&F::IsVisible>, true}},
      {"XPlacementAnchor", {&SetReal<&F::XPlacementAnchor>, false}},
      {"YPlacementAnchor", {&SetReal<&F::YPlacementAnchor>, false}},
      {"XIsDocked", {&SetBoolean<&F::XIsDocked>, false}},
      {"YIsDocked", {&SetBoolean<&F::YIsDocked>, false}},
      {"XPositionToControl", {&SetPosition<&F::XPositionToControl>, false}},
      {"YPositionToControl", {&SetPosition<&F::YPositionToControl>, false}},
      {"XPositionRel", {&SetReal<&F::XPositionRel>, false}},
      {"YPositionRel", {&SetReal<&F::YPositionRel>, false}},
      {"XPositionAbs", {&SetPixels<&F::XPositionAbs>, false}},
      {"YPositionAbs", {&SetPixels<&F::YPositionAbs>, false}},
      {"XSizeToControl", {&SetSize<&F::XSizeToControl>, false}},
      {"YSizeToControl", {&SetSize<&F::YSizeToControl>, false}},
      {"XSizeRel", {&SetReal<&F::XSizeRel>, false}},
      {"YSizeRel", {&SetReal<&F::YSizeRel>, false}},
      {"XSizeAbs", {&SetPixels<&F::XSizeAbs>, false}},
      {"YSizeAbs", {&SetPixels<&F::YSizeAbs>, false}},
      {"XMinSizeToControl", {&SetLimit<&F::XMinSizeToControl>, false}},
      {"YMinSizeToControl", {&SetLimit<&F::YMinSizeToControl>, false}},
      {"XMaxSizeToControl", {&SetLimit<&F::XMaxSizeToControl>, false}},
      {"YMaxSizeToControl", {&SetLimit<&F::YMaxSizeToControl>, false}},
      {"XMinSizeRel", {&SetReal<&F::XMinSizeRel>, false}},
      {"YMinSizeRel", {&SetReal<&F::YMinSizeRel>, false}},
      {"XMaxSizeRel", {&SetReal<&F::XMaxSizeRel>, false}},
      {"YMaxSizeRel", {&SetReal<&F::YMaxSizeRel>, false}},
      {"XMinSizeAbs", {&SetPixels<&F::XMinSizeAbs>, false}},
      {"YMinSizeAbs", {&SetPixels<&F::YMinSizeAbs>, false}},
      {"XMaxSizeAbs", {&SetPixels<&F::XMaxSizeAbs>, false}},
      {"YMaxSizeAbs", {&SetPixels<&F::YMaxSizeAbs>, false}},
      {"TextDecoration", {&SetTextDecoration, false}},
      {"TextOverflowXType", {&SetOverflowX, false}},
      {"TextOverflowYType", {&SetOverflowY, false}},
  };
  return attributes;
}

// Fills the layout record from the "SubControl" attributes; a top-level control's tab stop and
// visibility are not read.
void ReadLayout(const SkinAttributes &attributes, bool topLevel, LayoutFields &layout) {
  const std::unordered_map<std::string_view, LayoutAttribute> &setters = LayoutAttributes();
  // The loop runs over the element's attributes, not over the table: a field whose attribute is
  // absent keeps the record's default, and names without a row, such as "Class" or "FontName", are
  // left to StartSubControl.
  attributes.ForEach([&](const char *name, const char *text) {
    const auto found = setters.find(name);
    if (found != setters.end() && !(topLevel && found->second.nestedOnly))
      found->second.setter(name, text, layout);
  });
}

}  // namespace

// The names differ, so the order of the rows does not affect which handler runs. An element
// without a row is ignored, but its children still come through StartElement and are handled as
// usual.
const SkinReader::ElementStart SkinReader::kElementStarts[] = {
    {"SubControl", &SkinReader::StartSubControl},
    {"Skin", &SkinReader::StartSkin},
    {"CreateParamList", &SkinReader::StartCreateParamList},
    {"CreateParam", &SkinReader::StartCreateParam},
    {"Look", &SkinReader::StartLook},
    {"Part", &SkinReader::StartPart},
    {"NonClientPart", &SkinReader::StartNonClientPart},
    {"ClientPart", &SkinReader::StartClientPart},
    {"TextProperties", &SkinReader::StartTextProperties},
    {"LookList", &SkinReader::StartLookList},
    {"Colorizer", &SkinReader::StartColorizer},
    {"Looks", &SkinReader::StartLooks},
    {"LookLists", &SkinReader::StartLookLists},
    {"FontLocale", &SkinReader::StartFontLocale},
    {"FontXLat", &SkinReader::StartFontXLat},
};

BVRESULT SkinReader::Read(const char *data, size_t length, const WString &source, WString &applicationName) {
  // Resetting before the read keeps leftovers of an earlier one out of this document; resetting
  // again afterwards drops the pointers to open descriptors, which must not be followed once the
  // read is over.
  ResetDocumentState();
  XmlReader::Error error;
  const bool read = ReadDocument(data, length, applicationName, error);
  ResetDocumentState();
  if (read)
    return S_OK;
  KeepError(source, error);
  return E_FAIL;
}

// Clears what belongs to a single document. The tables of colorizers, parts, looks and look lists
// are left alone, so a later document can still refer to their entries. mCreateParamText needs no
// reset, since StartCreateParam empties it before any text is collected.
void SkinReader::ResetDocumentState() {
  mCurrent = nullptr;
  mOpenControls.clear();
  mSkinRoot = nullptr;
  mInLooks = false;
  mLook.Reset();
  mLookList.Reset();
  mCreateParams.Reset();
  mInCreateParam = false;
  mPendingFont = PendingFont{};
  mFontLocale.reset();
  mFontSubstitutions.clear();
}

void SkinReader::StartElement(const char *name, const SkinAttributes &attributes) {
  for (const ElementStart &start : kElementStarts) {
    if (Is(name, start.name)) {
      (this->*start.handler)(attributes);
      return;
    }
  }
}

void SkinReader::OnEndElement(const char *name) {
  if (Is(name, "SubControl")) {
    EndSubControl();
  } else if (Is(name, "Skin")) {
    // The end of a skin root; a control's own skin changes nothing.
    if (mCurrent && mCurrent == mSkinRoot)
      mCurrent = mSkinRoot = nullptr;
  } else if (Is(name, "CreateParamList")) {
    // The table is handed over at the end tag, when its parameters have been read. Without a
    // current control it goes to none.
    if (mCurrent)
      mCurrent->SetCreateParams(mCreateParams);
  } else if (Is(name, "CreateParam")) {
    // Text after this tag, such as the blanks between two parameters, is no longer collected.
    mInCreateParam = false;
  } else if (Is(name, "Looks")) {
    // From here on a "Look" element is again an entry of a look list.
    mInLooks = false;
  }
}

void SkinReader::OnCharacterData(const char *text, int length) {
  // mCreateParams is still null when a "CreateParam" comes before the document's first list.
  if (!mInCreateParam || !mCreateParams)
    return;
  // The parameter's whole text, joined from the pieces the parser hands over.
  mCreateParamText.InsertNarrow(mCreateParamText.GetLength(), text, static_cast<uint32_t>(length));
  // Set again with each piece: for "Hel" and "lo" the entry is first set to "Hel" and then to
  // "Hello".
  mCreateParams->SetString(mCreateParamId, mCreateParamText);
}

void SkinReader::StartColorizer(const SkinAttributes &attributes) {
  const RCPtr<LColorizer> colorizer = LColorizer::CreateFromAttributes(attributes.ToMap());
  // Attributes that make no colorizer are passed over, and the first colorizer of a name stays.
  if (colorizer)
    mColorizers.emplace(colorizer->GetName(), colorizer);
}

void SkinReader::StartPart(const SkinAttributes &attributes) {
  WString name;
  int32_t width = 0;
  int32_t height = 0;
  const char *resizeType = attributes.Find("ResizeType");
  // Name, size and resize type are required, and the first part of a name stays. A part lacking
  // one of them is dropped without an error, so later references to it find nothing; a size out of
  // range ends the read instead.
  if (!attributes.GetStringAttribute("Name", name) || !GetNumber(attributes, "Width", width) ||
      !GetNumber(attributes, "Height", height) || !resizeType || mParts.contains(name))
    return;

  LVisualPartDescriptor::Source image;
  const char *imageFile = attributes.Find("ImageFile");
  // Both coordinates are needed. If one is missing, the file name stays empty, and that is what
  // marks the part as having no image below.
  if (imageFile && *imageFile && GetNumber(attributes, "ImageLocX", image.x) &&
      GetNumber(attributes, "ImageLocY", image.y))
    image = {mResourceLocation + LowerCaseFileName(imageFile), image.x, image.y, width, height};
  // Stays null when the name is absent or no colorizer read so far has it.
  RCPtr<LColorizer> colorizer;
  if (const char *colorizerName = attributes.Find("ColorizerName"))
    if (const auto found = mColorizers.find(WString(colorizerName)); found != mColorizers.end())
      colorizer = found->second;
  // A part needs an image or a colorizer to draw with; it may have both.
  if (!colorizer && image.fileName.IsEmpty())
    return;

  float alphaMod = 1.0f;
  // Optional: the factor stays 1 when it is not given.
  GetNumber(attributes, "ColorizerAlphaMod", alphaMod);
  LVisualPartDescriptor::Source mask;
  WString maskFile;
  // The mask has no size attributes of its own and takes the part's. It is left empty unless its
  // file and both coordinates are given.
  if (attributes.GetStringAttribute("ColorizerMaskFile", maskFile) && GetNumber(attributes, "MaskLocX", mask.x) &&
      GetNumber(attributes, "MaskLocY", mask.y))
    mask = {mResourceLocation + maskFile, mask.x, mask.y, width, height};
  const int32_t resize = ResizeTypeFromWord(resizeType);
  // An image record carries the size with it, so only the part made from a colorizer alone is
  // passed width and height. The colorizer of an image part may be null.
  mParts.emplace(name, image.fileName.IsEmpty()
                           ? LVisualPartDescriptor::CreateFromColorizer(name, colorizer, width, height, resize,
                                                                        alphaMod, mask)
                           : LVisualPartDescriptor::CreateFromImage(name, image, resize, colorizer, alphaMod, mask));
}

// Makes the "Look" elements that follow definitions rather than list entries, until OnEndElement
// sees the end of the section.
void SkinReader::StartLooks(const SkinAttributes &) { mInLooks = true; }

void SkinReader::StartLook(const SkinAttributes &attributes) {
  if (!mInLooks)
    return SetLookListEntry(attributes);
  WString name;
  if (!attributes.GetStringAttribute("Name", name))
    return;
  // A second look of a name is still the one the following parts go to, but nothing finds it.
  mLook = LLookDescriptor::Create(name);
  mLooks.emplace(name, mLook);
}

void SkinReader::SetLookListEntry(const SkinAttributes &attributes) {
  const char *name = attributes.Find("Name");
  const char *indexText = attributes.Find("Index");
  // mLookList is null after a list whose name was already taken, so the entries of such a list are
  // dropped here.
  if (!mLookList || !name || !indexText)
    return;
  const int32_t index = SkinAttributes::ParseDecimal(indexText);
  const auto look = mLooks.find(WString(name));
  // With "NumLooks" 3 the indexes 0 to 2 pass. An entry naming an unknown look is skipped, and its
  // place stays as the list was created.
  if (index < 0 || static_cast<uint32_t>(index) >= mLookList->GetCount() || look == mLooks.end())
    return;
  mLookList->ElementAt(static_cast<uint32_t>(index)) = look->second;
}

void SkinReader::StartClientPart(const SkinAttributes &attributes) {
  LDockedPart::Placement placement;
  // A client part is tied to all four edges, so unlike a non-client part it needs all four
  // offsets; when one is missing, the look keeps the client part it had.
  placement.AnchorEdges = LDockedPart::kAnchorAll;
  const RCPtr<LVisualPartDescriptor> part = FindPart(attributes, "Name");
  if (mLook && part && GetNumber(attributes, "OffsetLeft", placement.OffsetLeft) &&
      GetNumber(attributes, "OffsetTop", placement.OffsetTop) &&
      GetNumber(attributes, "OffsetRight", placement.OffsetRight) &&
      GetNumber(attributes, "OffsetBottom", placement.OffsetBottom))
    mLook->SetClientPart(LDockedPart::Create(part, placement));
}

void SkinReader::StartTextProperties(const SkinAttributes &attributes) {
  LLookDescriptor::TextProperties text;
  const RCPtr<LVisualPartDescriptor> part = FindPart(attributes, "TextForegroundPart");
  // The known part and all ten numbers are required. They are collected in a local record, so a
  // set that breaks off halfway leaves the look's text properties as they were.
  if (mLook && part && GetNumber(attributes, "TextLeftRel", text.TextLeftRel) &&
      GetNumber(attributes, "TextLeftAbs", text.TextLeftAbs) &&
      GetNumber(attributes, "TextRightRel", text.TextRightRel) &&
      GetNumber(attributes, "TextRightAbs", text.TextRightAbs) &&
      GetNumber(attributes, "TextHAlign", text.TextHAlign) &&
      GetNumber(attributes, "TextTopRel", text.TextTopRel) &&
      GetNumber(attributes, "TextTopAbs", text.TextTopAbs) &&
      GetNumber(attributes, "TextBottomRel", text.TextBottomRel) &&
      GetNumber(attributes, "TextBottomAbs", text.TextBottomAbs) &&
      GetNumber(attributes, "TextVAlign", text.TextVAlign))
    mLook->SetTextProperties(text, part);
}

void SkinReader::StartNonClientPart(const SkinAttributes &attributes) {
  const RCPtr<LVisualPartDescriptor> part = FindPart(attributes, "Name");
  if (!mLook || !part)
    return;
  LDockedPart::Placement placement;
  // Each offset that is given also ties the part to its edge: "OffsetLeft" and "OffsetTop" alone
  // add kAnchorLeft and kAnchorTop. A missing offset is therefore no error, but means that the
  // part does not hang on that edge.
  const struct {
    const char *name;
    int32_t LDockedPart::Placement::*offset;
    int32_t edge;
  } kOffsets[] = {{"OffsetLeft", &LDockedPart::Placement::OffsetLeft, LDockedPart::kAnchorLeft},
                  {"OffsetTop", &LDockedPart::Placement::OffsetTop, LDockedPart::kAnchorTop},
                  {"OffsetRight", &LDockedPart::Placement::OffsetRight, LDockedPart::kAnchorRight},
                  {"OffsetBottom", &LDockedPart::Placement::OffsetBottom, LDockedPart::kAnchorBottom}};
  for (const auto &[name, offset, edge] : kOffsets)
    if (GetNumber(attributes, name, placement.*offset))
      placement.AnchorEdges |= edge;
  GetNumber(attributes, "Width", placement.Width);
  GetNumber(attributes, "Height", placement.Height);
  // A size of 0 or less counts as not given.
  placement.HasWidth = placement.Width > 0;
  placement.HasHeight = placement.Height > 0;
  mLook->AddNonClientPart(LDockedPart::Create(part, placement));
}

// With no current control, the lists of this section are only recorded by name and not given to
// any control's skin. Since mCurrent is lost here, EndSubControl takes its control from
// mOpenControls instead.
void SkinReader::StartLookLists(const SkinAttributes &) { mCurrent = nullptr; }

void SkinReader::StartLookList(const SkinAttributes &attributes) {
  WString name;
  int32_t count = 0;
  // The count decides how much is allocated, so it is checked before Create: 0 and 65535 pass,
  // while -1 and 65536 drop the list.
  if (!attributes.GetStringAttribute("Name", name) || !attributes.GetIntAttribute("NumLooks", count) || count < 0 ||
      count > kMaxLooks)
    return;
  // A second list of a name takes no entries, but a skin that writes it still gets the first.
  RCPtr<LookList> &list = mLookLists[name];
  // Cleared first, so that the entries under a repeated name do not end up in the list before it.
  mLookList.Reset();
  if (!list) {
    list = LookList::Create(static_cast<uint32_t>(count));
    mLookList = list;
  }
  // A list written inside a control or root goes straight to its skin, which works only when the
  // "Skin" element came earlier.
  if (mCurrent && mCurrent->GetSkin())
    mCurrent->GetSkin()->LookList = list;
}

void SkinReader::StartSkin(const SkinAttributes &attributes) {
  WString name;
  attributes.GetStringAttribute("Name", name);  // a skin without a name gets the empty one
  const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(name);
  // With a control or root open, the element is the skin of that descriptor; otherwise it opens a
  // new skin root.
  if (mCurrent)
    ReadControlSkin(*skin, attributes);
  else
    StartSkinRoot(*skin, attributes);
  // mCurrent is set in both cases, as StartSkinRoot has just made the new root current.
  mCurrent->SetSkin(skin);
}

void SkinReader::StartSkinRoot(LSkinDescriptor &skin, const SkinAttributes &attributes) {
  // Read before the root joins the list, so that a number out of range leaves no root without skin.
  attributes.GetStringAttribute("FontName", skin.FontName);
  GetNumber(attributes, "FontSize", skin.FontSize);
  attributes.GetIntAttribute("FontStyle", skin.FontStyle);
  const RCPtr<LControlDescriptor> root =
      LControlDescriptor::Create(LControlDescriptor::kSkinRootClass, GetApplicationName(), nullptr);
  // The list keeps the root alive once this function returns; mCurrent and mSkinRoot are only set
  // from its plain pointer.
  mSkins.AddItem(root);
  mCurrent = mSkinRoot = root.Get();
  // Substitutions belong to one root: the "FontXLat" elements that follow fill the map for this
  // one.
  mFontSubstitutions.clear();
}

void SkinReader::ReadControlSkin(LSkinDescriptor &skin, const SkinAttributes &attributes) const {
  // The font comes from the attributes of the "SubControl" read last, not from the "Skin" element.
  // A control's skin therefore has to come before its child controls, whose start tags replace
  // mPendingFont. The name is translated here, so substitutions have to be read before the
  // controls they are meant for.
  skin.FontName = TranslateFontName(mPendingFont.name);
  skin.FontSize = mPendingFont.size;
  skin.FontStyle = mPendingFont.style;
  skin.FontInheritsFromParent = mPendingFont.inheritsFromParent;
  skin.FontSizeIsRelative = mPendingFont.sizeIsRelative;
  if (const char *listName = attributes.Find("LookList"))
    if (const auto found = mLookLists.find(WString(listName)); found != mLookLists.end())
      skin.LookList = found->second;
}

void SkinReader::StartFontLocale(const SkinAttributes &attributes) {
  int32_t locale = 0;
  // Stays in force until the next "FontLocale" with a number or the end of the document. "0x0407"
  // and "1031" give the same locale, since ParseInt reads both forms.
  if (attributes.GetIntAttribute("LCID", locale))
    mFontLocale = locale;
}

void SkinReader::StartFontXLat(const SkinAttributes &attributes) {
  // Substitutions count only within a skin root and under a locale equal to the reader's language;
  // those for other languages are passed over.
  if (!mSkinRoot || !mFontLocale || mFontLocale != mLanguageId)
    return;
  WString name;
  WString substitute;
  attributes.GetStringAttribute("Name", name);
  attributes.GetStringAttribute("XLat", substitute);
  mFontSubstitutions.emplace(name, substitute);
  // The root's own font was read before its substitutions, so it is replaced afterwards, while
  // controls get theirs through TranslateFontName. The root has a skin by now, because StartSkin
  // sets one as soon as the root is made.
  LSkinDescriptor &rootSkin = *mSkinRoot->GetSkin();
  if (rootSkin.FontName == name)
    rootSkin.FontName = substitute;
}

void SkinReader::StartSubControl(const SkinAttributes &attributes) {
  WString className;
  WString name;
  // A control without class or name, or without a current descriptor to hold it, ends the read
  // instead of being skipped like other incomplete elements.
  if (!attributes.GetStringAttribute("Class", className) || !attributes.GetStringAttribute("Name", name) ||
      className.IsEmpty() || name.IsEmpty() || !mCurrent)
    ThrowBadSubControl();
  // Read before the control joins the tree, so that a number out of range leaves no half-read control.
  const RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
  // The parent decides: a control directly under a skin root is a top-level one.
  ReadLayout(attributes, mCurrent->IsSkinRoot(), *layout);
  PendingFont font;
  attributes.GetBoolAttribute("FontInheritsFromParent", font.inheritsFromParent);
  attributes.GetBoolAttribute("FontSizeIsRelative", font.sizeIsRelative);
  attributes.GetStringAttribute("FontName", font.name);
  // Without a size of its own there is nothing that could be relative, so the flag just read is
  // taken back.
  if (!GetNumber(attributes, "FontSize", font.size))
    font.sizeIsRelative = false;
  attributes.GetIntAttribute("FontStyle", font.style);

  // The attributes have been checked by now, so from here on the tree and the reader's state may
  // change.
  const RCPtr<LControlDescriptor> control = LControlDescriptor::Create(className, name, mCurrent);
  mCurrent->AddChild(control);
  control->SetLayout(layout);
  // Kept for the control's "Skin" element, which ReadControlSkin handles later.
  mPendingFont = font;
  mCurrent = control.Get();
  mOpenControls.push_back(mCurrent);
}

void SkinReader::EndSubControl() {
  // The control this end tag closes, even when a section inside it cleared the current control;
  // none for a root element named "SubControl".
  if (mOpenControls.empty())
    return;
  LControlDescriptor *control = mOpenControls.back();
  mOpenControls.pop_back();
  // Layout and creation follow this order; equal places keep the order of the document.
  RCPtrArray<LControlDescriptor> &children = control->GetChildren();
  // A control's children end before it does, so the list is complete here. Orders 2, 1, 1 for the
  // children A, B, C give B, C, A; an unstable sort could swap B and C.
  std::stable_sort(children.GetData(), children.GetData() + children.GetCount(),
                   [](const RCPtr<LControlDescriptor> &a, const RCPtr<LControlDescriptor> &b) {
                     // The layouts need no null check: StartSubControl sets one on every child it
                     // adds.
                     return a->GetLayout()->LayoutOrder < b->GetLayout()->LayoutOrder;
                   });
  // Goes back to the parent even when mCurrent was cleared in between. For a top-level control
  // that is the skin root, which lets the root's own end tag recognise itself by comparing
  // mCurrent with mSkinRoot.
  mCurrent = control->GetParent();
}

// A new table for each list, so that filling this one does not change the table an earlier control
// was given.
void SkinReader::StartCreateParamList(const SkinAttributes &) { mCreateParams = LStringTable::Create(); }

void SkinReader::StartCreateParam(const SkinAttributes &attributes) {
  // Without an "ID" collecting is not switched on, so the parameter's text is passed over.
  if (!attributes.GetStringAttribute("ID", mCreateParamId))
    return;
  // Emptied for each parameter, or its text would be appended to that of the one before.
  mCreateParamText.Clear();
  mInCreateParam = true;
}

WString SkinReader::TranslateFontName(const WString &name) const {
  const auto found = mFontSubstitutions.find(name);
  // A font without a substitute keeps its name. The result is not looked up again: with A to B and
  // B to C in the map, A gives B.
  return found == mFontSubstitutions.end() ? name : found->second;
}

// Null when the attribute is missing or names a part not read so far; the calling handlers then
// skip their element without an error.
RCPtr<LVisualPartDescriptor> SkinReader::FindPart(const SkinAttributes &attributes,
                                                  const char *attributeName) const {
  const char *name = attributes.Find(attributeName);
  if (!name)
    return {};
  const auto found = mParts.find(WString(name));
  return found == mParts.end() ? RCPtr<LVisualPartDescriptor>() : found->second;
}

}  // namespace BV
