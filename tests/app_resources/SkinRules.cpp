/*
 * Checks a skin document in a single pass while the XML reader calls back for each start and end
 * tag. Start tags are sorted by element name to small methods that record definitions in maps and
 * sets and look up names used by later elements, so "defined before" simply means "already
 * recorded". Two stacks follow the nesting: one of open element names, which tells a definition
 * from a use, and one of open controls, which gathers what can only be judged when a control
 * closes. A broken rule adds a text to a shared list and the walk goes on.
 */
#include "app_resources/SkinRules.h"

#include <algorithm>
#include <array>

#include "framework/controlbase/SkinAttributes.h"
#include "framework/controlbase/SkinDocumentReader.h"
#include "platform/resources/EmbeddedResources.h"

namespace BV::Test {

namespace {

// The position in this array is the required position in the document, so reordering it changes
// the rule.
constexpr std::array<std::string_view, 5> kSections = {"Colorizers", "Parts", "Looks", "LookLists", "Skins"};
constexpr std::array<const char *, 6> kBooleans = {"ClipToParent", "IsVisible", "XIsDocked",
                                                   "YIsDocked", "FontInheritsFromParent", "FontSizeIsRelative"};

// A missing attribute and an empty one both come back as empty text. A caller that must tell them
// apart has to ask the map itself, as DefinePart does for "ImageFile".
std::string Value(const std::map<std::string, std::string> &attributes, const std::string &name) {
  const auto found = attributes.find(name);
  return found == attributes.end() ? std::string() : found->second;
}

int32_t IntValue(const std::map<std::string, std::string> &attributes, const std::string &name) {
  return SkinAttributes::ParseInt(Value(attributes, name).c_str());
}

// Reads four bytes, most significant first, as PNG stores its integers: 00 00 01 00 gives 256.
// Widening before the shift keeps a high first byte out of the sign bit of int.
uint32_t BigEndian(const uint8_t *bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

}  // namespace

// The recorded names, the section position and the errors are not cleared here, so each document
// needs its own object. ColourOf answers from the same records and is useful only after this call.
std::vector<std::string> SkinRules::Check(std::string_view document) {
  XmlReader::Error error;
  // Malformed XML becomes one more entry, after the rule errors found up to that point.
  if (!XmlReader::Read(document.data(), document.size(), SkinDocumentReader::kMaxDepth, *this, error))
    Fail("document", "line " + std::to_string(error.line) + ": " + error.message);
  return mErrors;
}

std::string SkinRules::ColourOf(const std::string &colorizer) const {
  const auto found = mColorizers.find(colorizer);
  return found == mColorizers.end() ? std::string() : found->second.colour;
}

void SkinRules::Fail(const std::string &where, const std::string &what) { mErrors.push_back(where + ": " + what); }

void SkinRules::OnStartElement(const char *name, const char **pairs) {
  const std::string element = name;
  Attributes attributes;
  // The array alternates names and values and ends with a null name.
  for (; pairs[0]; pairs += 2)
    attributes[pairs[0]] = pairs[1];
  CheckSectionOrder(element);
  CheckBooleans(element, attributes);
  // "Look" and "Skin" each occur in two roles, so their branches depend on the parent element,
  // which is still the last entry of mOpen at this point.
  if (element == "Colorizer")
    mColorizers.emplace(Value(attributes, "Name"),
                        Colorizer{Value(attributes, "ColorType"), Value(attributes, "Color")});
  else if (element == "Part")
    DefinePart(attributes);
  else if (element == "Look")
    DefineOrUseLook(attributes);
  else if (element == "ClientPart" || element == "NonClientPart")
    CheckPartName(element, Value(attributes, "Name"));
  else if (element == "TextProperties")
    CheckTextForeground(attributes);
  else if (element == "LookList")
    DefineLookList(attributes);
  else if (element == "Skin" && !mOpen.empty() && mOpen.back() == "SubControl")
    UseLookList(attributes);
  else if (element == "SubControl")
    StartControl(attributes);
  // Pushed last; any earlier and the handlers above would see the element itself as its own
  // parent.
  mOpen.push_back(element);
}

void SkinRules::OnEndElement(const char *name) {
  mOpen.pop_back();
  if (std::string_view(name) == "SubControl")
    EndControl();
}

void SkinRules::CheckSectionOrder(const std::string &element) {
  const auto found = std::find(kSections.begin(), kSections.end(), element);
  if (found == kSections.end())
    return;
  const int section = static_cast<int>(found - kSections.begin());
  // Equality counts too, so a repeated section is reported. With "Looks" (2) read before "Parts"
  // (1), 1 <= 2 gives "Parts: comes after Looks". The first section is at least 0 and mSection
  // starts at -1, so the array is never indexed with -1.
  if (section <= mSection)
    Fail(element, "comes after " + std::string(kSections[static_cast<size_t>(mSection)]));
  mSection = section;
}

// Runs for every element, whatever its type. An absent attribute is accepted; a present one must
// match in case as well, so "false" is reported.
void SkinRules::CheckBooleans(const std::string &element, const Attributes &attributes) {
  for (const char *name : kBooleans) {
    const auto found = attributes.find(name);
    if (found != attributes.end() && found->second != "True" && found->second != "False")
      Fail(element + " " + Value(attributes, "Name"), std::string(name) + " is \"" + found->second + "\"");
  }
}

void SkinRules::DefinePart(const Attributes &attributes) {
  const std::string name = Value(attributes, "Name");
  const std::string colorizer = Value(attributes, "ColorizerName");
  if (!colorizer.empty() && !mColorizers.count(colorizer))
    Fail("Part " + name, "colorizer " + colorizer + " is not defined before");
  // Tests for presence, not content, so an empty "ImageFile" still goes through the image check.
  const bool hasImage = attributes.count("ImageFile") > 0;
  if (hasImage)
    CheckImage(name, attributes);
  if (!hasImage && colorizer.empty())
    Fail("Part " + name, "has neither image nor colorizer");
  // The part is recorded even if it failed a check above, which spares its users a misleading "not
  // defined" error. For a duplicate name the first definition stays.
  if (!mParts.emplace(name, Part{hasImage, colorizer}).second)
    Fail("Part " + name, "is defined twice");
}

void SkinRules::CheckImage(const std::string &part, const Attributes &attributes) {
  const std::string file = Value(attributes, "ImageFile");
  std::string lower = file;
  // Shifts only ASCII capitals, independent of the locale: 'F' (70) becomes 'f' (102).
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (lower != file)
    Fail("Part " + part, "image file " + file + " is not in lower case");
  // Looks up the lowered name, so a file that is wrong only in case gets the case error and not a
  // second one for a missing image.
  const auto bytes = Platform::FindEmbeddedResource("GDIPLUS", Platform::EmbeddedResourceName(lower));
  // The size test comes first because it guards the indexing here and below: a PNG's width is at
  // bytes 16 to 19 and its height at 20 to 23, hence 24 bytes.
  if (bytes.size() < 24 || bytes[0] != 0x89 || bytes[1] != 'P') {
    Fail("Part " + part, "image " + file + " is not an embedded PNG");
    return;
  }
  // Summed in 64 bits so large attribute values cannot overflow. An exact fit is allowed: at
  // offset 8 with width 4 the right edge is 12, which passes for an image 12 wide, while offset 9
  // gives 13 and fails.
  const int64_t right = int64_t{IntValue(attributes, "ImageLocX")} + IntValue(attributes, "Width");
  const int64_t bottom = int64_t{IntValue(attributes, "ImageLocY")} + IntValue(attributes, "Height");
  if (right > BigEndian(&bytes[16]) || bottom > BigEndian(&bytes[20]))
    Fail("Part " + part, "rectangle reaches outside " + file);
}

void SkinRules::CheckPartName(const std::string &element, const std::string &name) {
  if (!mParts.count(name))
    Fail(element + " " + name, "part is not defined before");
}

void SkinRules::CheckTextForeground(const Attributes &attributes) {
  const std::string name = Value(attributes, "TextForegroundPart");
  const auto part = mParts.find(name);
  if (part == mParts.end())
    return Fail("TextProperties " + name, "part is not defined before");
  // A part without a colorizer looks up the empty name, normally finds nothing and so fails the
  // rule below.
  const auto colorizer = mColorizers.find(part->second.colorizer);
  if (part->second.hasImage || colorizer == mColorizers.end() || colorizer->second.type == "LinearGradient" ||
      colorizer->second.type == "RadialGradient")
    Fail("TextProperties " + name, "a text-foreground part must be a solid colour without image");
}

void SkinRules::DefineOrUseLook(const Attributes &attributes) {
  const std::string name = Value(attributes, "Name");
  // Directly under "Looks" the element defines a look; anywhere else it is treated as an entry of
  // the current look list.
  if (!mOpen.empty() && mOpen.back() == "Looks") {
    if (!mLooks.insert(name).second)
      Fail("Look " + name, "is defined twice");
    return;
  }
  if (!mLooks.count(name))
    Fail("LookList entry " + name, "look is not defined before");
  const int32_t index = SkinAttributes::ParseDecimal(Value(attributes, "Index").c_str());
  if (index < 0 || index >= mNumLooks)
    Fail("LookList entry " + name, "index " + std::to_string(index) + " is not below NumLooks");
}

void SkinRules::DefineLookList(const Attributes &attributes) {
  const std::string name = Value(attributes, "Name");
  // Kept for the entries nested in this list, and set even for a duplicate list so its entries are
  // measured against their own count.
  mNumLooks = IntValue(attributes, "NumLooks");
  if (!mLookLists.emplace(name, mNumLooks).second)
    Fail("LookList " + name, "is defined twice");
}

void SkinRules::UseLookList(const Attributes &attributes) {
  const std::string name = Value(attributes, "LookList");
  if (name.empty())
    return;
  // mControls cannot be empty, as this runs only for a "Skin" directly inside an open
  // "SubControl". The flag stays false on failure, so a control with children is also reported
  // when it closes.
  if (!mLookLists.count(name))
    return Fail("Skin of " + mControls.back().name, "look list " + name + " is not defined before");
  mControls.back().hasLookList = true;
}

void SkinRules::StartControl(const Attributes &attributes) {
  const std::string name = Value(attributes, "Name");
  if (!mControls.empty()) {
    Control &parent = mControls.back();
    parent.hasChildren = true;
    // Insertion fails when a sibling already used the number. Outermost controls have no parent
    // here, so their order is not compared.
    if (!parent.childOrders.insert(IntValue(attributes, "LayoutOrder")).second)
      Fail("SubControl " + name, "shares its LayoutOrder with a sibling under " + parent.name);
  }
  // Comes after the last use of parent, because growing the vector may move its elements.
  mControls.push_back({name, false, false, {}});
}

// Judged at the end tag because only then are all children and the control's own "Skin" known, in
// whichever order they came.
void SkinRules::EndControl() {
  const Control &control = mControls.back();
  if (control.hasChildren && !control.hasLookList)
    Fail("SubControl " + control.name, "has children but no look list");
  mControls.pop_back();
}

}  // namespace BV::Test
