// One keystroke in a text box: a character typed at the end of the text, then the box repainted
// offscreen through the 2D back-end, in a box holding 1,000 characters and in one holding 10,000.
// Keystroke times both in every iteration and reports the long text's time over the short
// one's as long_over_short, which should be at most 15 (work linear in the length gives about
// 10, quadratic work about 100). The text is put back to its length, untimed, before each
// keystroke.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/TextBox.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/MeasuringApplication.h"
#include "support/TestFolders.h"

namespace {

using namespace BV;

constexpr int kWidth = 300;
constexpr int kHeight = 24;
constexpr int kShortLength = 1000;
constexpr int kLongLength = 10000;

class PlainControl : public LControl {
public:
  PlainControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~PlainControl() override = default;
};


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
  return "<Root><Application Name=\"PresetEditor\"><Colorizers>"
         "<Colorizer Name=\"window\" ColorType=\"SolidFill\" Color=\"FF1B1E23\"/>"
         "<Colorizer Name=\"text\" ColorType=\"SolidFill\" Color=\"FFE8EAED\"/></Colorizers><Parts>"
         "<Part Name=\"fill\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"window\"/>"
         "<Part Name=\"ink\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"text\"/></Parts><Looks>"
         "<Look Name=\"field\"><ClientPart Name=\"fill\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
         "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" "
         "TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
         "TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look></Looks><LookLists>"
         "<LookList Name=\"box\" NumLooks=\"14\">" +
         list +
         "</LookList></LookLists><Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">"
         "<SubControl Class=\"Test.Plain\" Name=\"main\" XSizeAbs=\"" +
         std::to_string(kWidth) + "\" YSizeAbs=\"" + std::to_string(2 * kHeight) + "\"><Skin Name=\"m\">" +
         Box("short", 0) + Box("long", kHeight) + "</Skin></SubControl></Skin></Skins></Application></Root>";
}

WString Digits(int length) { return WString(std::u16string(static_cast<size_t>(length), u'7').c_str()); }

// Both text boxes, each with its text and the caret at the end, and an offscreen frame.
struct Scene {
  Scene() {
    factory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    factory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    BV::Test::WriteTextFile(folder / "Skins.xml", Skin());
    factory->LoadSkins(WString((folder / "Skins.xml").c_str()));
    main = factory->CreateRootControl(u"main", RCPtr<IRootWindow>());
    shortBox = RCPtr<LTextBox>::DynamicCast(main->FindChild(u"short"));
    longBox = RCPtr<LTextBox>::DynamicCast(main->FindChild(u"long"));
    RCPtr<LRenderContextInfo> made;
    renderer->InitRenderContextInfo({0, 0, kWidth, 2 * kHeight}, nullptr, 1, made);
    context = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  }

  static void Reset(const RCPtr<LTextBox> &box, const WString &text) {
    box->SetText(text);
    box->SetCaretPosition(box->GetTextLength(), false);
  }

  // A character typed at the end of the box's text, then the box painted.
  void Keystroke(const RCPtr<LTextBox> &box) {
    box->OnKey(LKeyParam::Create(KeyCode(u'8'), 1));
    renderer->RenderStart(context);
    LRegion update;
    update.AddRect({0, 0, kWidth, 2 * kHeight});
    RCPtrArray<LControl> deferred;
    {
      const CAutoClip clip(renderer, {0, 0, kWidth, 2.0 * kHeight}, {0, 0, kWidth, 2.0 * kHeight},
                           RCPtr<LStencil>());
      box->Render(renderer, update, deferred, 0);
    }
    renderer->RenderFinish(context);
  }

  BV::Test::TemporaryFolder folder;
  RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
  RCPtr<LControlFactory> factory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(factory, renderer);
  RCPtr<LControl> main;
  RCPtr<LTextBox> shortBox;
  RCPtr<LTextBox> longBox;
  RCPtr<LGDIRenderContextInfo> context;
};

double SecondsOf(const std::function<void()> &work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Keystroke(benchmark::State &state) {
  Scene scene;
  const WString shortText = Digits(kShortLength);
  const WString longText = Digits(kLongLength);
  double shortSeconds = 0.0;
  double longSeconds = 0.0;
  for (auto _ : state) {
    Scene::Reset(scene.shortBox, shortText);
    Scene::Reset(scene.longBox, longText);
    const double shortTime = SecondsOf([&] { scene.Keystroke(scene.shortBox); });
    const double longTime = SecondsOf([&] { scene.Keystroke(scene.longBox); });
    shortSeconds += shortTime;
    longSeconds += longTime;
    state.SetIterationTime(shortTime + longTime);
  }
  const double keystrokes = static_cast<double>(state.iterations());
  state.counters["short_us"] = shortSeconds / keystrokes * 1e6;
  state.counters["long_us"] = longSeconds / keystrokes * 1e6;
  state.counters["long_over_short"] = longSeconds / shortSeconds;
}
BENCHMARK(Keystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
