#pragma once

#include <string>
#include <utility>
#include <vector>

#include "WindowedSkin.h"
#include "framework/controls/Knob.h"
#include "framework/core/Holder.h"
#include "framework/controlbase/ValueParam.h"

namespace controlstest {

using namespace BV;

// One knob of the test skin: its name, frame count, create parameters (id, text) and whether
// its look list has the focus and disabled pictures after the empty look.
struct KnobRow {
  std::string name;
  int frames;
  std::vector<std::pair<std::string, std::string>> params;
  bool strips = false;
};

// A skin whose top control "main" (1024 x 768) holds each knob of `knobs` 64 x 64 at
// (100 + 80 i, 100) and a plain control "other" (focusable) at (0, 0). Every frame is the
// dark look; the focus picture is the tests' embedded "quad.png" (2 x 2: red, green / blue,
// half-white) and the disabled picture the same recoloured in blue.
inline std::string KnobSkinDocument(const std::vector<KnobRow> &knobs) {
  std::string lookLists;
  std::string controls;
  for (size_t i = 0; i < knobs.size(); ++i) {
    const KnobRow &row = knobs[i];
    const int count = row.frames + (row.strips ? 3 : 0);
    lookLists += "<LookList Name=\"" + row.name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int frame = 0; frame < row.frames; ++frame)
      lookLists += "<Look Name=\"dark\" Index=\"" + std::to_string(frame) + "\"/>";
    if (row.strips)
      lookLists += "<Look Name=\"focus\" Index=\"" + std::to_string(row.frames + 1) + "\"/><Look Name=\"disabled\" Index=\"" +
                   std::to_string(row.frames + 2) + "\"/>";
    lookLists += "</LookList>";
    std::string params;
    for (const auto &[id, text] : row.params)
      params += "<CreateParam ID=\"" + id + "\">" + text + "</CreateParam>";
    controls += "<SubControl Class=\"Framework.Knob\" Name=\"" + row.name + "\" TabStop=\"" + std::to_string(i + 2) +
                "\" XPositionAbs=\"" + std::to_string(100 + 80 * i) +
                "\" YPositionAbs=\"100\" XSizeAbs=\"64\" YSizeAbs=\"64\">" +
                (params.empty() ? "" : "<CreateParamList>" + params + "</CreateParamList>") + "<Skin Name=\"" +
                row.name + "\" LookList=\"" + row.name + "\"/></SubControl>";
  }
  const auto look = [](const std::string &name, const std::string &part) {
    return "<Look Name=\"" + name + "\"><ClientPart Name=\"" + part +
           "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
  };
  return "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"grey\" ColorType=\"SolidFill\" "
         "Color=\"FF808080\"/><Colorizer Name=\"dark\" ColorType=\"SolidFill\" Color=\"FF202020\"/><Colorizer "
         "Name=\"blue\" ColorType=\"SolidFill\" Color=\"FF0000FF\"/></Colorizers>"
         "<Parts><Part Name=\"grey\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"grey\"/>"
         "<Part Name=\"dark\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"dark\"/>"
         "<Part Name=\"quad\" Width=\"2\" Height=\"2\" ResizeType=\"Stretch\" ImageFile=\"::quad.png\" ImageLocX=\"0\" "
         "ImageLocY=\"0\"/><Part Name=\"blueQuad\" Width=\"2\" Height=\"2\" ResizeType=\"Stretch\" "
         "ImageFile=\"::quad.png\" ImageLocX=\"0\" ImageLocY=\"0\" ColorizerName=\"blue\"/></Parts><Looks>" +
         look("grey", "grey") + look("dark", "dark") + look("focus", "quad") + look("disabled", "blueQuad") +
         "</Looks><LookLists><LookList Name=\"grey\" NumLooks=\"1\"><Look Name=\"grey\" Index=\"0\"/></LookList>" +
         lookLists +
         "</LookLists><Skins><Skin Name=\"one\"><SubControl Class=\"Test.Plain\" Name=\"main\" XSizeAbs=\"1024\" "
         "YSizeAbs=\"768\"><Skin Name=\"main\" LookList=\"grey\"><SubControl Class=\"Test.Plain\" Name=\"other\" "
         "TabStop=\"1\" XSizeAbs=\"20\" YSizeAbs=\"20\"><Skin Name=\"other\" LookList=\"grey\"/></SubControl>" +
         controls + "</Skin></SubControl></Skin></Skins></Application></Root>";
}

}  // namespace controlstest
