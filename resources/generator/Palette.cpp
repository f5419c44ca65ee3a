/*
 * Parses the skin's colour strings once, in the constructor, and answers later lookups from the
 * resulting map. A malformed colour therefore stops construction, while a missing role shows when
 * a picture asks for it.
 */
#include "Palette.h"

#include <charconv>
#include <stdexcept>

namespace ResourceGenerator {

namespace {

// "AARRGGBB" or "RRGGBB", with or without "0x", as the skin writes colours.
Colour ParseColour(const std::string &name, std::string text) {
  if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)
    text = text.substr(2);
  unsigned value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops at the first character that is not a hex digit, so the end test turns away
  // "12345G", which has the right length.
  if ((text.size() != 6 && text.size() != 8) || error != std::errc() || stop != text.data() + text.size())
    throw std::runtime_error("colorizer " + name + ": colour \"" + text + "\" is not RRGGBB or AARRGGBB");
  const auto channel = [value](int shift) { return ((value >> shift) & 0xFF) / 255.0; };
  // Six digits carry no alpha and count as opaque: "FF8000" gives red 1, green 128/255, blue 0 and
  // alpha 1.
  return {channel(16), channel(8), channel(0), text.size() == 8 ? channel(24) : 1.0};
}

}  // namespace

Palette::Palette(const XmlElement &skinSource) {
  const XmlElement *application = skinSource.Child("Application");
  const XmlElement *colorizers = application ? application->Child("Colorizers") : nullptr;
  if (!colorizers)
    throw std::runtime_error("the skin source has no <Colorizers>");
  for (const XmlElement &colorizer : colorizers->children) {
    const std::string *name = colorizer.Find("Name");
    const std::string *colour = colorizer.Find("Color");
    // emplace keeps the first of two colorizers with the same name.
    if (name && colour)
      mColours.emplace(*name, ParseColour(*name, *colour));
  }
}

Colour Palette::operator[](const std::string &role) const {
  const auto found = mColours.find("Palette." + role);
  if (found == mColours.end())
    throw std::runtime_error("the skin has no colorizer Palette." + role);
  return found->second;
}

}  // namespace ResourceGenerator
