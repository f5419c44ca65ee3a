// Scrolling a long list: a list box of 10,000 items showing 20 rows scrolls down by one row and is
// repainted offscreen through the 2D back-end; beside it, in the same iteration, the same 20
// rows (background and text) are drawn straight through the renderer. Reports the list's time
// over the direct drawing's as list_over_direct, which should be at most 1.5: the list re-binds
// its few rows instead of keeping a control per item. scroll_us is the scroll's share of the
// list's time (re-binding the rows), the rest is painting them.

#include <benchmark/benchmark.h>

#include <string>

#include "OffscreenSkinScene.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/core/WrapperStringable.h"
#include "framework/renderer/RGBAColor.h"

namespace {

using namespace BV;

constexpr int kWidth = 240;
constexpr int kRowHeight = 14;
constexpr int kRows = 20;
constexpr int kHeight = kRows * kRowHeight;
constexpr int kItems = 10000;
constexpr uint32_t kRowColor = 0xFF1B1E23;
constexpr uint32_t kTextColor = 0xFFE8EAED;

// One row look (a fill with the text 4 pixels in) for all 14 row looks and the list's three.
std::string Skin() {
  auto list = [](const std::string &name, int count) {
    std::string text = "<LookList Name=\"" + name + "\" NumLooks=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
      text += "<Look Name=\"row\" Index=\"" + std::to_string(i) + "\"/>";
    return text + "</LookList>";
  };
  return benchscene::TextLookSkinStart("row") + "<LookLists>" +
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
struct Scene : benchscene::OffscreenSkinScene {
  Scene() {
    factory->RegisterControlCreateFunction(u"Framework.listboxNoScroll", NewControl<LListBox>);
    factory->RegisterControlCreateFunction(u"Framework.ListBoxItem", NewControl<LListBoxItem>);
    Load(Skin(), kWidth, kHeight);
    list = RCPtr<LListBox>::DynamicCast(main->FindChild(u"list"));
    list->SetItemCount(kItems);
    for (int i = 0; i < kItems; ++i)
      list->SetItemData(i, MakeStringTag(WString::Format(u"Item number %d", i)));
    font = list->GetItemControl(0)->GetFont();
    rowColor.SetARGB(kRowColor);
    textColor.SetARGB(kTextColor);
  }

  // One row further down (back to the top at the end).
  void Scroll() {
    const int32_t top = list->GetTopItem() + kRows >= kItems ? 0 : list->GetTopItem() + 1;
    list->SetScrollOffset({0.0, static_cast<double>(top) * kRowHeight});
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

  RCPtr<LListBox> list;
  RCPtr<LFont> font;
  RGBAColor rowColor;
  RGBAColor textColor;
};

void ScrollOneRow(benchmark::State &state) {
  Scene scene;
  double scrollSeconds = 0.0;
  double listSeconds = 0.0;
  double directSeconds = 0.0;
  for (auto _ : state) {
    const double scrollTime = benchscene::SecondsOf([&] { scene.Scroll(); });
    const double paintTime = benchscene::SecondsOf([&] { scene.Paint(scene.list); });
    const double directTime = benchscene::SecondsOf([&] { scene.DrawDirectly(); });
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
