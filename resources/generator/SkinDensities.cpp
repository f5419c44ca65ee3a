/*
 * Copies the skin tree section by section and writes out what depends on density once per Density
 * record. MakeTwoDensitySkin checks the outer shape and passes each section to Section, which
 * sends the children through ForDensity for kHigh and then for kStandard. ForDensity recurses and
 * decides from the element and attribute names whether a value is suffixed, scaled, renamed or
 * copied. The source tree is only read, and a problem in it ends the run with an exception instead
 * of a partial result.
 */
#include "SkinDensities.h"

#include <charconv>
#include <set>
#include <stdexcept>
#include <string_view>

namespace ResourceGenerator {

namespace {

struct Density {
  int factor;
  std::string nameSuffix;   // parts, looks, look lists
  std::string rootSuffix;   // skin roots
  std::string onlyPrefix;   // attributes that hold for this density only
};

const Density kHigh{2, ".HighDPI", "_HighDPI", "HighDPI."};
const Density kStandard{1, ".StandardDPI", "_StandardDPI", "StandardDPI."};

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Attributes that name a part, look or look list, by element.
bool IsDensityName(const std::string &element, const std::string &attribute) {
  if (element == "Part" || element == "Look" || element == "ClientPart" || element == "NonClientPart" ||
      element == "LookList")
    return attribute == "Name";
  if (element == "TextProperties")
    return attribute == "TextForegroundPart";
  if (element == "Skin")
    return attribute == "LookList";
  return false;
}

// Whether an attribute is a length depends on the element as well: Width counts on a Part or a
// ClientPart, but on a SubControl only names ending in "Abs" do. A length not listed here reaches
// the high-density copy unscaled.
bool IsLength(const std::string &element, const std::string &attribute) {
  static const std::set<std::string> partLengths{"Width", "Height", "ImageLocX", "ImageLocY", "MaskLocX", "MaskLocY"};
  static const std::set<std::string> dockLengths{"OffsetLeft", "OffsetTop", "OffsetRight", "OffsetBottom", "Width",
                                                 "Height"};
  static const std::set<std::string> textLengths{"TextLeftAbs", "TextRightAbs", "TextTopAbs", "TextBottomAbs"};
  if (element == "Part")
    return partLengths.count(attribute) > 0;
  if (element == "ClientPart" || element == "NonClientPart")
    return dockLengths.count(attribute) > 0;
  if (element == "TextProperties")
    return textLengths.count(attribute) > 0;
  if (element == "SubControl")
    return EndsWith(attribute, "Abs");
  return false;
}

// Gives error messages a place to look, such as <Part Name="Knob"> Width; the name is left out
// when the element has none.
std::string Where(const XmlElement &element, const std::string &attribute) {
  const std::string *name = element.Find("Name");
  return "<" + element.name + (name ? " Name=\"" + *name + "\"" : "") + "> " + attribute;
}

// The whole value must be a number, so "12px" and "1.5" throw, while "-3" with factor 2 gives
// "-6". Factor 1 takes the same path, which rewrites "012" as "12".
std::string Doubled(const XmlElement &element, const std::string &attribute, const std::string &value, int factor) {
  int number = 0;
  const char *end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  if (value.empty() || error != std::errc() || stop != end)
    throw std::runtime_error(Where(element, attribute) + " is \"" + value + "\", not a whole number of pixels");
  return std::to_string(number * factor);
}

std::string DoubledFontSize(const XmlElement &element, const std::string &value, int factor) {
  double size = 0;
  const char *end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, size);
  if (value.empty() || error != std::errc() || stop != end)
    throw std::runtime_error(Where(element, "FontSize") + " is \"" + value + "\", not a number");
  char text[32];
  // Without a format, to_chars writes the shortest text that reads back as the same number,
  // whatever the locale: 8.5 doubled becomes "17". It adds no terminating zero, hence the string
  // built up to result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, size * factor);
  return std::string(text, result.ptr);
}

bool IsForOneDensity(const std::string &attribute) {
  return attribute.rfind(kHigh.onlyPrefix, 0) == 0 || attribute.rfind(kStandard.onlyPrefix, 0) == 0;
}

// The comparison is exact: "true" or "1" counts as not relative, and the font size is then scaled.
bool HasRelativeFontSize(const XmlElement &element) {
  const std::string *relative = element.Find("FontSizeIsRelative");
  return relative && *relative == "True";
}

// The element for one density: lengths, font sizes, image files and names as that density has
// them, and its own attributes applied last; the same for its children.
XmlElement ForDensity(const XmlElement &source, const Density &density) {
  XmlElement out{source.name, {}, source.text, {}};
  for (const auto &[name, value] : source.attributes) {
    // Both prefixes are skipped here, so an attribute meant for the other density leaves no trace
    // in this copy.
    if (IsForOneDensity(name))
      continue;
    std::string scaled = value;
    if (IsDensityName(source.name, name))
      scaled += density.nameSuffix;
    else if (IsLength(source.name, name))
      scaled = Doubled(source, name, value, density.factor);
    else if (name == "FontSize" && !HasRelativeFontSize(source))
      scaled = DoubledFontSize(source, value, density.factor);
    else if ((name == "ImageFile" || name == "ColorizerMaskFile") && density.factor == 2)
      scaled = HighDensityFileName(value);
    out.attributes.emplace_back(name, scaled);
  }
  // This runs after the loop above so that the density's own value wins wherever it stands in the
  // source. A Part with Width="10" and HighDPI.Width="21" gets 21 in the high-density copy, not
  // 20, and keeps 10 in the standard one.
  for (const auto &[name, value] : source.attributes)
    if (name.rfind(density.onlyPrefix, 0) == 0)
      out.Set(name.substr(density.onlyPrefix.size()), value);
  for (const XmlElement &child : source.children)
    out.children.push_back(ForDensity(child, density));
  return out;
}

// ForDensity suffixes a Skin's LookList but not its Name, so the root's own suffix is added here,
// after any density-only Name has been applied.
XmlElement SkinRootForDensity(const XmlElement &root, const Density &density) {
  XmlElement out = ForDensity(root, density);
  for (auto &[name, value] : out.attributes)
    if (name == "Name")
      value += density.rootSuffix;
  return out;
}

XmlElement Section(const XmlElement &section) {
  // Colours do not depend on density, so this section passes through whole.
  if (section.name == "Colorizers")
    return section;
  XmlElement out{section.name, section.attributes, {}, {}};
  if (section.name == "Parts" || section.name == "Looks" || section.name == "LookLists") {
    for (const Density *density : {&kHigh, &kStandard})
      for (const XmlElement &child : section.children)
        out.children.push_back(ForDensity(child, *density));
    return out;
  }
  if (section.name == "Skins") {
    if (section.children.size() != 1 || section.children[0].name != "Skin")
      throw std::runtime_error("<Skins> must hold exactly one skin root");
    // High density must stay first: LApplication::RunApplicationStartup selects skin 0 on a dense
    // screen and skin 1 otherwise.
    for (const Density *density : {&kHigh, &kStandard})
      out.children.push_back(SkinRootForDensity(section.children[0], *density));
    return out;
  }
  // A new kind of section has to be given a branch above before the source may use it.
  throw std::runtime_error("unknown section <" + section.name + "> in <Application>");
}

}  // namespace

std::string HighDensityFileName(const std::string &fileName) {
  // The last dot counts: "a.b.png" becomes "a.b_2x.png".
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos)
    return fileName + "_2x";
  return fileName.substr(0, dot) + "_2x" + fileName.substr(dot);
}

XmlElement MakeTwoDensitySkin(const XmlElement &source) {
  const XmlElement *application = source.Child("Application");
  if (!application || source.children.size() != 1)
    throw std::runtime_error("the skin source must hold one <Application> under its root");
  XmlElement out{source.name, source.attributes, {}, {}};
  XmlElement app{application->name, application->attributes, {}, {}};
  for (const XmlElement &section : application->children)
    app.children.push_back(Section(section));
  if (!app.Child("Skins"))
    throw std::runtime_error("the skin source has no <Skins>");
  out.children.push_back(std::move(app));
  return out;
}

}  // namespace ResourceGenerator
