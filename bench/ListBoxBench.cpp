// Scrolling a long list: a list box of 10,000 items showing 20 rows scrolls down by one row and is
// repainted offscreen through the 2D back-end; beside it, in the same iteration, the same 20
// rows (background and text) are drawn straight through the renderer. Reports the list's time
// over the direct drawing's as list_over_direct, which should be at most 1.5: the list re-binds
// its few rows instead of keeping a control per item. scroll_us is the scroll's share of the
// list's time (re-binding the rows), the rest is painting them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/core/WrapperStringable.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/RGBAColor.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/MeasuringApplication.h"
#include "support/TestFolders.h"

namespace {

using namespace BV;

constexpr int kWidth = 240;
constexpr int kRowHeight = 14;
constexpr int kRows = 20;
constexpr int kHeight = kRows * kRowHeight;
constexpr int kItems = 10000;
constexpr uint32_t kRowColor = 0xFF1B1E23;
constexpr uint32_t kTextColor = 0xFFE8EAED;

class PlainControl : public LControl {
public:
  PlainControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~PlainControl() override = default;
};


// One row look (a fill with the text 4 pixels in) for all 14 row looks and the list's three.
std::string Skin() {
  auto list = [](const std::string &name, int count) {
    std::string text = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
      text += "<Look Name=\"row\" Index=\"" + std::to_string(i) + "\"/>";
    return text + "</LookList>";
  };
  return "<Root><Application Name=\"PresetEditor\"><Colorizers>"
         "<Colorizer Name=\"window\" ColorType=\"SolidFill\" Color=\"FF1B1E23\"/>"
         "<Colorizer Name=\"text\" ColorType=\"SolidFill\" Color=\"FFE8EAED\"/></Colorizers><Parts>"
         "<Part Name=\"fill\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"window\"/>"
         "<Part Name=\"ink\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"text\"/></Parts><Looks>"
         "<Look Name=\"row\"><ClientPart Name=\"fill\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
         "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" "
         "TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
         "TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look></Looks><LookLists>" +
         list("rows", 14) + list("list", 3) +
         "</LookLists><Skins><Skin Name=\"one\" FontName=\"DejaVu Sans\" FontSize=\"9\">"
         "<SubControl Class=\"Test.Plain\" Name=\"main\" XSizeAbs=\"" +
         std::to_string(kWidth) + "\" YSizeAbs=\"" + std::to_string(kHeight) +
         "\"><Skin Name=\"m\"><SubControl Class=\"Framework.listboxNoScroll\" Name=\"list\" XSizeAbs=\"" +
         std::to_string(kWidth) + "\" YSizeAbs=\"" + std::to_string(kHeight) +
         "\"><Skin Name=\"list\" LookList=\"list\"><SubControl Class=\"Framework.ListBoxItem\" Name=\"templateItem\" "
         "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"" +
         std::to_string(kRowHeight) +
         "\"><Skin Name=\"templateItem\" LookList=\"rows\"/></SubControl></Skin></SubControl></Skin></SubControl>"
         "</Skin></Skins></Application></Root>";
}

// The list with its items and an offscreen frame of its size.
struct Scene {
  Scene() {
    factory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    factory->RegisterControlCreateFunction(u"Framework.listboxNoScroll", NewControl<LListBox>);
    factory->RegisterControlCreateFunction(u"Framework.ListBoxItem", NewControl<LListBoxItem>);
    BV::Test::WriteTextFile(folder / "Skins.xml", Skin());
    factory->LoadSkins(WString((folder / "Skins.xml").c_str()));
    main = factory->CreateRootControl(u"main", RCPtr<IRootWindow>());
    list = RCPtr<LListBox>::DynamicCast(main->FindChild(u"list"));
    list->SetItemCount(kItems);
    for (int i = 0; i < kItems; ++i)
      list->SetItemData(i, MakeStringTag(WString::Format(u"Item number %d", i)));
    RCPtr<LRenderContextInfo> made;
    renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, made);
    context = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
    font = list->GetItemControl(0)->GetFont();
    rowColor.SetARGB(kRowColor);
    textColor.SetARGB(kTextColor);
  }

  // One row further down (back to the top at the end).
  void Scroll() {
    const int32_t top = list->GetTopItem() + kRows >= kItems ? 0 : list->GetTopItem() + 1;
    list->SetScrollOffset({0.0, static_cast<double>(top) * kRowHeight});
  }
  // The list painted.
  void Paint() {
    renderer->RenderStart(context);
    LRegion update;
    update.AddRect({0, 0, kWidth, kHeight});
    RCPtrArray<LControl> deferred;
    {
      const CAutoClip clip(renderer, {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, RCPtr<LStencil>());
      list->Render(renderer, update, deferred, 0);
    }
    renderer->RenderFinish(context);
  }

  // The rows the list shows, drawn straight: each row's background and its text.
  void DrawDirectly() {
    renderer->RenderStart(context);
    const int32_t top = list->GetTopItem();
    for (int32_t row = 0; row < kRows; ++row) {
      renderer->FillRect({0, row * kRowHeight, kWidth, kRowHeight}, rowColor, false);
      renderer->DrawText(list->GetItemText(top + row), font, {4, row * kRowHeight}, textColor);
    }
    renderer->RenderFinish(context);
  }

  BV::Test::TemporaryFolder folder;
  RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
  RCPtr<LControlFactory> factory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(factory, renderer);
  RCPtr<LControl> main;
  RCPtr<LListBox> list;
  RCPtr<LGDIRenderContextInfo> context;
  RCPtr<LFont> font;
  RGBAColor rowColor;
  RGBAColor textColor;
};

double SecondsOf(const std::function<void()> &work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ScrollOneRow(benchmark::State &state) {
  Scene scene;
  double scrollSeconds = 0.0;
  double listSeconds = 0.0;
  double directSeconds = 0.0;
  for (auto _ : state) {
    const double scrollTime = SecondsOf([&] { scene.Scroll(); });
    const double paintTime = SecondsOf([&] { scene.Paint(); });
    const double directTime = SecondsOf([&] { scene.DrawDirectly(); });
    const double listTime = scrollTime + paintTime;
    scrollSeconds += scrollTime;
    listSeconds += listTime;
    directSeconds += directTime;
    state.SetIterationTime(listTime + directTime);
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["rows"] = scene.list->GetItemControlCount();
  state.counters["scroll_us"] = scrollSeconds / steps * 1e6;
  state.counters["list_us"] = listSeconds / steps * 1e6;
  state.counters["direct_us"] = directSeconds / steps * 1e6;
  state.counters["list_over_direct"] = listSeconds / directSeconds;
}
BENCHMARK(ScrollOneRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
