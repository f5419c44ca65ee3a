#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/XmlReader.h"

namespace BV::Test {

// Walks a whole skin document and lists every place where it breaks a rule that the skin reader
// or the painter relies on without saying so:
// - the sections come in the order colorizers, parts, looks, look lists, skins, and every name a
//   part, look, look list or control uses is defined before, and only once;
// - every image a part names is a lower-case file in the embedded "GDIPLUS" resources, large enough
//   for the part's rectangle;
// - a text-foreground part is a solid colour without image;
// - a look-list entry's index lies below the list's "NumLooks";
// - booleans are exactly "True" or "False";
// - a control with children has a look list, and siblings have distinct "LayoutOrder".
class SkinRules : private IXmlHandler {
public:
  // The broken rules, one text each; empty for a document that keeps them all.
  std::vector<std::string> Check(std::string_view document);
  // The "Color" text of a colorizer the document defines, empty when it defines none of that name.
  std::string ColourOf(const std::string &colorizer) const;

private:
  struct Colorizer {
    std::string type;
    std::string colour;
  };
  struct Part {
    bool hasImage = false;
    std::string colorizer;
  };
  struct Control {
    std::string name;
    bool hasChildren = false;
    bool hasLookList = false;
    std::set<int32_t> childOrders;
  };
  using Attributes = std::map<std::string, std::string>;

  void OnStartElement(const char *name, const char **attributes) override;
  void OnEndElement(const char *name) override;
  void OnCharacterData(const char *, int) override {}

  void Fail(const std::string &where, const std::string &what);
  void CheckSectionOrder(const std::string &element);
  void CheckBooleans(const std::string &element, const Attributes &attributes);
  void DefinePart(const Attributes &attributes);
  void CheckImage(const std::string &part, const Attributes &attributes);
  void CheckPartName(const std::string &element, const std::string &name);
  void CheckTextForeground(const Attributes &attributes);
  void DefineOrUseLook(const Attributes &attributes);
  void DefineLookList(const Attributes &attributes);
  void UseLookList(const Attributes &attributes);
  void StartControl(const Attributes &attributes);
  void EndControl();

  std::vector<std::string> mErrors;
  std::vector<std::string> mOpen;
  int mSection = -1;
  std::map<std::string, Colorizer> mColorizers;
  std::map<std::string, Part> mParts;
  std::set<std::string> mLooks;
  std::map<std::string, int32_t> mLookLists;
  int32_t mNumLooks = 0;
  std::vector<Control> mControls;
};

}  // namespace BV::Test
