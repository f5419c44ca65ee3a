// Reading a skin of the shipped size (32 colorizers, 535 parts, 484 looks, 90 look lists and two
// skin roots with 3,244 "SubControl" elements in all) with the skin reader that loading the skin
// goes through, beside its baseline in the same run: a bare Expat parse of the same bytes with
// callbacks that do nothing. The reader builds every descriptor; its target is at most three
// times the bare parse.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <memory>
#include <string>

#include "framework/controlbase/SkinReader.h"

namespace {

using namespace BV;

constexpr int kColorizers = 32;
constexpr int kParts = 535;
constexpr int kLooks = 484;
constexpr int kLookLists = 90;
constexpr int kControlsPerSkin = 3244 / 2;

std::string Number(int value) { return std::to_string(value); }

// A control with the placement, skin and create parameters a skin's controls have; `index`
// varies them.
std::string Control(int index, const std::string &name, const std::string &indent, bool open) {
  std::string text = indent + "<SubControl Class=\"Framework." + (index % 3 == 0 ? "Button" : "Label") +
                     "\" Name=\"" + name + "\" LayoutOrder=\"" + Number(index % 5) +
                     "\" TabStop=\"" + Number(index % 7) + "\" ClipToParent=\"True\" XPositionToControl=\"" +
                     (index % 4 == 0 ? "Client" : "prev") + "\" XPositionRel=\"0.5\" XPositionAbs=\"" +
                     Number(index % 40) + "\" YPositionToControl=\"Client\" YPositionAbs=\"" + Number(index % 90) +
                     "\" XSizeToControl=\"Self\" XSizeAbs=\"" + Number(20 + index % 100) + "\" YSizeAbs=\"24\" " +
                     "XPlacementAnchor=\"0.5\" XMinSizeToControl=\"Children\" TextOverflowXType=\"Expand\"" +
                     (index % 6 == 0 ? " FontSize=\"1.5\" FontSizeIsRelative=\"True\"" : "") + ">\n";
  if (index % 4 == 0)
    text += indent + "  <CreateParamList>\n" + indent +
            "    <CreateParam ID=\"USE_PARENT_TOOLTIP\" Type=\"Boolean\">True</CreateParam>\n" + indent +
            "  </CreateParamList>\n";
  text += indent + "  <Skin Name=\"" + name + "\" LookList=\"list" + Number(index % kLookLists) + "\"" +
          (open ? ">\n" : "/>\n");
  return text;
}

std::string ControlEnd(const std::string &indent) { return indent + "  </Skin>\n" + indent + "</SubControl>\n"; }

// One skin root: a main control holding panels of groups of controls, and two more top-level
// controls, `kControlsPerSkin` controls in all.
std::string SkinRoot(const std::string &name, int fontSize) {
  std::string text = "    <Skin Name=\"" + name + "\" FontName=\"Arial\" FontSize=\"" + Number(fontSize) +
                     "\" FontStyle=\"0\">\n";
  int made = 0;
  text += Control(made++, "toolTip", "      ", false) + "      </SubControl>\n";
  text += Control(made++, "contextMenu", "      ", false) + "      </SubControl>\n";
  text += Control(made++, "mainControl", "      ", true);
  while (made < kControlsPerSkin) {
    text += Control(made, "panel" + Number(made), "        ", true);
    ++made;
    for (int group = 0; group < 7 && made < kControlsPerSkin; ++group) {
      text += Control(made, "group" + Number(group), "          ", true);
      ++made;
      for (int control = 0; control < 11 && made < kControlsPerSkin; ++control, ++made)
        text += Control(made, "control" + Number(control), "            ", false) + "            </SubControl>\n";
      text += ControlEnd("          ");
    }
    text += ControlEnd("        ");
  }
  return text + ControlEnd("      ") + "    </Skin>\n";
}

std::string GeneratedSkin() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brenvo_Skin_Definitions>\n"
                     "  <Application Name=\"PresetEditor\">\n  <Colorizers>\n";
  for (int i = 0; i < kColorizers; ++i)
    text += "    <Colorizer Name=\"color" + Number(i) + "\" ColorType=\"SolidFill\" Color=\"0xFF" +
            Number(100000 + i * 1111) + "\"/>\n";
  text += "  </Colorizers>\n  <Parts>\n";
  for (int i = 0; i < kParts; ++i) {
    text += "    <Part Name=\"part" + Number(i) + "\" Width=\"" + Number(8 + i % 30) + "\" Height=\"" +
            Number(8 + i % 20) + "\" ResizeType=\"" + (i % 3 == 0 ? "Tile" : "Stretch") + "\"";
    if (i % 5 != 0)
      text += " ImageFile=\"Images" + Number(i % 12) + ".png\" ImageLocX=\"" + Number(i * 3 % 500) +
              "\" ImageLocY=\"" + Number(i % 40) + "\"";
    text += " ColorizerName=\"color" + Number(i % kColorizers) + "\" ColorizerAlphaMod=\"1.0\"/>\n";
  }
  text += "  </Parts>\n  <Looks>\n";
  for (int i = 0; i < kLooks; ++i) {
    text += "    <Look Name=\"look" + Number(i) + "\">\n      <ClientPart Name=\"part" + Number(i % kParts) +
            "\" OffsetLeft=\"2\" OffsetTop=\"2\" OffsetRight=\"-2\" OffsetBottom=\"-2\"/>\n";
    if (i % 2 == 0)
      text += "      <TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
              "TextHAlign=\"0.5\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" "
              "TextVAlign=\"0.5\" TextForegroundPart=\"part" +
              Number((i + 7) % kParts) + "\"/>\n";
    text += "      <NonClientParts>\n        <NonClientPart Name=\"part" + Number((i + 1) % kParts) +
            "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" Height=\"2\"/>\n        <NonClientPart Name=\"part" +
            Number((i + 2) % kParts) + "\" OffsetLeft=\"0\" OffsetBottom=\"0\" OffsetRight=\"0\" Height=\"2\"/>\n"
            "      </NonClientParts>\n    </Look>\n";
  }
  text += "  </Looks>\n  <LookLists>\n";
  for (int i = 0; i < kLookLists; ++i) {
    text += "    <LookList Name=\"list" + Number(i) + "\" NumLooks=\"8\">\n";
    for (int entry = 0; entry < 6; ++entry)
      text += "      <Look Name=\"look" + Number((i * 6 + entry) % kLooks) + "\" Index=\"" + Number(entry) + "\"/>\n";
    text += "    </LookList>\n";
  }
  text += "  </LookLists>\n  <Skins>\n" + SkinRoot("FerrosRev2_HighDPI", 18) + SkinRoot("FerrosRev2_StandardDPI", 9);
  return text + "  </Skins>\n  </Application>\n</Brenvo_Skin_Definitions>\n";
}

const std::string &Skin() {
  static const std::string skin = GeneratedSkin();
  return skin;
}

void BM_SkinReader(benchmark::State &state) {
  const std::string &skin = Skin();
  for (auto _ : state) {
    state.PauseTiming();
    auto reader = std::make_unique<SkinReader>();
    reader->SetResourceLocation(u"::");
    WString applicationName = u"PresetEditor";
    state.ResumeTiming();
    if (reader->Read(skin.data(), skin.size(), u"::APP_SKINS", applicationName) != S_OK ||
        reader->GetSkins().GetCount() != 2)
      state.SkipWithError("the generated skin did not read");
    state.PauseTiming();
    reader.reset();  // releasing the descriptors is not part of loading
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * skin.size()));
}
BENCHMARK(BM_SkinReader)->Unit(benchmark::kMillisecond);

void XMLCALL IgnoreStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL IgnoreEnd(void *, const XML_Char *) {}
void XMLCALL IgnoreText(void *, const XML_Char *, int) {}

void BM_BareExpatParse(benchmark::State &state) {
  const std::string &skin = Skin();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, IgnoreStart, IgnoreEnd);
    XML_SetCharacterDataHandler(parser, IgnoreText);
    if (XML_Parse(parser, skin.data(), static_cast<int>(skin.size()), XML_TRUE) != XML_STATUS_OK)
      state.SkipWithError("the generated skin did not parse");
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * skin.size()));
}
BENCHMARK(BM_BareExpatParse)->Unit(benchmark::kMillisecond);

}  // namespace
