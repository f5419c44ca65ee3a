// Scrolling a long list: a list box of as many items as the argument gives (100 to 100,000)
// showing 20 rows scrolls down by one row and is repainted offscreen through the 2D back-end;
// beside it, in the same iteration, the same 20 rows are drawn straight through the renderer:
// each row's background, and its text clipped to the row's text rectangle and placed in it as
// the row's look places it. The benchmark first checks that both frames hold the same pixels.
// Reports the list's time over the direct drawing's as list_over_direct, which should be at most
// 1.5 at every size: the list re-binds its few rows instead of keeping a control per item.
// scroll_us is the scroll's share of the list's time (re-binding the rows), the rest is
// painting them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "FramePixels.h"
#include "OffscreenSkinScene.h"
#include "SideBySide.h"
#include "framework/renderer/AutoClip.h"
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
// The row look's text inset from the row's sides.
constexpr int kTextInset = 4;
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
  explicit Scene(int32_t itemCount) : items(itemCount) {
    factory->RegisterControlCreateFunction(u"Framework.listboxNoScroll", NewControl<LListBox>);
    factory->RegisterControlCreateFunction(u"Framework.ListBoxItem", NewControl<LListBoxItem>);
    Load(Skin(), kWidth, kHeight);
    list = RCPtr<LListBox>::DynamicCast(main->FindChild(u"list"));
    list->SetItemCount(items);
    for (int32_t i = 0; i < items; ++i)
      list->SetItemData(i, MakeStringTag(WString::Format(u"Item number %d", i)));
    font = list->GetItemControl(0)->GetFont();
    rowColor.SetARGB(kRowColor);
    textColor.SetARGB(kTextColor);
    renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, directContext);
  }

  // One row further down (back to the top at the end).
  void Scroll() {
    const int32_t top = list->GetTopItem() + kRows >= items ? 0 : list->GetTopItem() + 1;
    list->SetScrollOffset({0.0, static_cast<double>(top) * kRowHeight});
  }

  // The rows the list shows, drawn straight into the second frame: each row's background, and
  // its text in one clip to the row's text rectangle, centred in it vertically.
  void DrawDirectly() {
    renderer->RenderStart(directContext);
    const int32_t top = list->GetTopItem();
    const int32_t shown = std::min(kRows, items - top);
    const int32_t textTop = ToIntPoint(PointT<double>{0.0, (kRowHeight - font->GetLineHeight()) * 0.5}).y;
    for (int32_t row = 0; row < shown; ++row) {
      renderer->FillRect({0, row * kRowHeight, kWidth, kRowHeight}, rowColor, false);
      const RectT<double> text{double(kTextInset), double(row * kRowHeight), double(kWidth - 2 * kTextInset),
                               double(kRowHeight)};
      const CAutoClip clip(renderer, text, text, RCPtr<LStencil>());
      renderer->DrawText(list->GetItemText(top + row), font, {0, textTop}, textColor);
    }
    renderer->RenderFinish(directContext);
  }

  const int32_t items;
  RCPtr<LListBox> list;
  RCPtr<LFont> font;
  RGBAColor rowColor;
  RGBAColor textColor;
  RCPtr<LRenderContextInfo> directContext;
};

void ScrollOneRow(benchmark::State &state) {
  Scene scene(static_cast<int32_t>(state.range(0)));
  // Scrolled off the top first, so that the rows compared are re-bound ones.
  for (int step = 0; step < 3; ++step)
    scene.Scroll();
  scene.Paint(scene.list);
  scene.DrawDirectly();
  if (!Bench::SamePixels(scene.context, scene.directContext, kWidth, kHeight)) {
    state.SkipWithError("the direct drawing does not paint the list's frame");
    return;
  }
  double scrollSeconds = 0.0;
  Bench::SideBySide sides("list", "direct");
  for (auto _ : state) {
    sides.Step(
        state,
        [&] {
          scrollSeconds += Bench::SecondsOf([&] { scene.Scroll(); });
          scene.Paint(scene.list);
        },
        [&] { scene.DrawDirectly(); });
  }
  sides.Report(state);
  state.counters["items"] = scene.items;
  state.counters["rows"] = scene.list->GetItemControlCount();
  state.counters["scroll_us"] = scrollSeconds / double(state.iterations()) * 1e6;
}
BENCHMARK(ScrollOneRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->RangeMultiplier(10)->Range(100, 100000);

}  // namespace
