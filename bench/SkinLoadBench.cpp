// Loading a skin file as the program does at start: a control factory made and the skin read
// through it from its file, with every descriptor built (32 colorizers, 535 parts, 484 looks, 90
// look lists and two skin roots). The argument is the number of "SubControl" elements in all
// (the shipped skin has 3,244). Beside it in the same run, the baseline reads the same file into
// memory and parses it with a bare Expat parser whose callbacks do nothing. load_over_expat
// should be at most 3 at every size; releasing the descriptors afterwards is not timed.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SideBySide.h"
#include "framework/controlbase/ControlFactory.h"
#include "support/TestFolders.h"

namespace {

using namespace BV;

constexpr int kColorizers = 32;
constexpr int kParts = 535;
constexpr int kLooks = 484;
constexpr int kLookLists = 90;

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
// controls, `controlsPerSkin` controls in all.
std::string SkinRoot(const std::string &name, int fontSize, int controlsPerSkin) {
  std::string text = "    <Skin Name=\"" + name + "\" FontName=\"Arial\" FontSize=\"" + Number(fontSize) +
                     "\" FontStyle=\"0\">\n";
  int made = 0;
  text += Control(made++, "toolTip", "      ", false) + "      </SubControl>\n";
  text += Control(made++, "contextMenu", "      ", false) + "      </SubControl>\n";
  text += Control(made++, "mainControl", "      ", true);
  while (made < controlsPerSkin) {
    text += Control(made, "panel" + Number(made), "        ", true);
    ++made;
    for (int group = 0; group < 7 && made < controlsPerSkin; ++group) {
      text += Control(made, "group" + Number(group), "          ", true);
      ++made;
      for (int control = 0; control < 11 && made < controlsPerSkin; ++control, ++made)
        text += Control(made, "control" + Number(control), "            ", false) + "            </SubControl>\n";
      text += ControlEnd("          ");
    }
    text += ControlEnd("        ");
  }
  return text + ControlEnd("      ") + "    </Skin>\n";
}

std::string GeneratedSkin(int controls) {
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
  text += "  </LookLists>\n  <Skins>\n" + SkinRoot("FerrosRev2_HighDPI", 18, controls / 2) +
          SkinRoot("FerrosRev2_StandardDPI", 9, controls - controls / 2);
  return text + "  </Skins>\n  </Application>\n</Brenvo_Skin_Definitions>\n";
}

void XMLCALL IgnoreStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL IgnoreEnd(void *, const XML_Char *) {}
void XMLCALL IgnoreText(void *, const XML_Char *, int) {}

// The file read whole in one call and parsed with callbacks that do nothing; false when either
// failed.
bool BareExpatParse(const std::filesystem::path &file) {
  std::ifstream stream(file, std::ios::binary);
  std::string bytes(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
  stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream)
    return false;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetElementHandler(parser, IgnoreStart, IgnoreEnd);
  XML_SetCharacterDataHandler(parser, IgnoreText);
  const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed && !bytes.empty();
}

void BM_SkinLoad(benchmark::State &state) {
  const int controls = static_cast<int>(state.range(0));
  const BV::Test::TemporaryFolder folder;
  const std::filesystem::path file = folder / "Skins.xml";
  BV::Test::WriteTextFile(file, GeneratedSkin(controls));
  const WString source(file.c_str());
  bool failed = false;
  BV::Bench::SideBySide sides("load", "expat");
  for (auto _ : state) {
    RCPtr<LControlFactory> factory;
    sides.Step(
        state,
        [&] {
          factory = LControlFactory::Create(u"PresetEditor");
          failed |= factory->LoadSkins(source) != S_OK || factory->GetSkinCount() != 2;
        },
        [&] { failed |= !BareExpatParse(file); });
    factory.Reset();  // releasing the descriptors is not part of loading
  }
  if (failed)
    state.SkipWithError("the generated skin did not load");
  sides.Report(state);
  state.counters["controls"] = controls;
  state.counters["load_ns_per_control"] = sides.ProjectSecondsPerStep() / controls * 1e9;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_SkinLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(800)->Arg(1600)->Arg(3244)->Arg(6488)->Arg(12976);

}  // namespace
