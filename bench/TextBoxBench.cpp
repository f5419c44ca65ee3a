// One keystroke in a text box: a character typed at the end of the text, then the box repainted
// offscreen through the 2D back-end, in a box holding 1,000 characters and in one holding 10,000.
// Keystroke times both in every iteration and reports the long text's time over the short
// one's as long_over_short, which should be at most 15 (work linear in the length gives about
// 10, quadratic work about 100). The text is put back to its length, untimed, before each
// keystroke.

#include <benchmark/benchmark.h>

#include <string>

#include "OffscreenSkinScene.h"
#include "SideBySide.h"
#include "framework/controls/TextBox.h"

namespace {

using namespace BV;

constexpr int kWidth = 300;
constexpr int kHeight = 24;
constexpr int kShortLength = 1000;
constexpr int kLongLength = 10000;

// Fourteen looks of one field colour with the text 4 pixels in, as the shipped skin has them;
// the text boxes "short" and "long" one above the other.
std::string Box(const std::string &name, int y) {
  return "<SubControl Class=\"Framework.TextBox\" Name=\"" + name + "\" YPositionAbs=\"" + std::to_string(y) +
         "\" XSizeAbs=\"" + std::to_string(kWidth) + "\" YSizeAbs=\"" + std::to_string(kHeight) +
         "\"><Skin Name=\"" + name + "\" LookList=\"box\"/></SubControl>";
}

std::string Skin() {
  std::string list;
  for (int i = 0; i < 14; ++i)
    list += "<Look Name=\"field\" Index=\"" + std::to_string(i) + "\"/>";
  return benchscene::TextLookSkinStart("field") + "<LookLists>"
         "<LookList Name=\"box\" NumLooks=\"14\">" +
         list +
         "</LookList></LookLists><Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">"
         "<SubControl Class=\"Test.Plain\" Name=\"main\" XSizeAbs=\"" +
         std::to_string(kWidth) + "\" YSizeAbs=\"" + std::to_string(2 * kHeight) + "\"><Skin Name=\"m\">" +
         Box("short", 0) + Box("long", kHeight) + "</Skin></SubControl></Skin></Skins></Application></Root>";
}

WString Digits(int length) { return WString(std::u16string(static_cast<size_t>(length), u'7').c_str()); }

// Both text boxes, each with its text and the caret at the end, and an offscreen frame.
struct Scene : benchscene::OffscreenSkinScene {
  Scene() {
    factory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    Load(Skin(), kWidth, 2 * kHeight);
    shortBox = RCPtr<LTextBox>::DynamicCast(main->FindChild(u"short"));
    longBox = RCPtr<LTextBox>::DynamicCast(main->FindChild(u"long"));
  }

  static void Reset(const RCPtr<LTextBox> &box, const WString &text) {
    box->SetText(text);
    box->SetCaretPosition(box->GetTextLength(), false);
  }

  // A character typed at the end of the box's text, then the box painted.
  void Keystroke(const RCPtr<LTextBox> &box) {
    box->OnKey(LKeyParam::Create(KeyCode(u'8'), 1));
    Paint(box);
  }

  RCPtr<LTextBox> shortBox;
  RCPtr<LTextBox> longBox;
};

void Keystroke(benchmark::State &state) {
  Scene scene;
  const WString shortText = Digits(kShortLength);
  const WString longText = Digits(kLongLength);
  BV::Bench::SideBySide sides("long", "short");
  for (auto _ : state) {
    Scene::Reset(scene.shortBox, shortText);
    Scene::Reset(scene.longBox, longText);
    sides.Step(state, [&] { scene.Keystroke(scene.longBox); }, [&] { scene.Keystroke(scene.shortBox); });
  }
  sides.Report(state);
}
BENCHMARK(Keystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
