#include <cmath>
#include <string>
#include <vector>

#include "EditPanelsFixture.h"

namespace viewstest {
namespace {

// A control's rectangle in the main control's outer coordinates.
RectT<double> InRoot(const LControl &control) {
  const PointT<double> origin = control.GetOriginInRoot();
  return {origin.x, origin.y, control.GetBounds().width, control.GetBounds().height};
}

double Right(const RectT<double> &rect) { return rect.x + rect.width; }
double Bottom(const RectT<double> &rect) { return rect.y + rect.height; }

// The client area of a control in the main control's outer coordinates.
RectT<double> ClientInRoot(const LControl &control) {
  const RectT<double> outer = InRoot(control);
  const RectT<double> client = control.GetClientRect();
  return {outer.x + client.x, outer.y + client.y, client.width, client.height};
}

// The main window's tree laid out at window widths from the smallest the content needs to the
// largest the window allows.
class EditorLayoutTest : public EditPanelsFixture, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    EditPanelsFixture::SetUp();
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    ASSERT_EQ(mMain->GetLayout()->GetAxisPlacement(0, position, size), S_OK);
    size.abs = GetParam();
    mMain->SetAxisPlacement(0, position, size);
    ASSERT_EQ(mMain->GetBounds().width, GetParam());
  }

  // Every descendant of the control that stays inside its parent lies in the control's client
  // area; `where` names the first one that does not.
  static void ExpectInside(LControl &control, const RectT<double> &area, std::string &where) {
    LControl::ChildControlList &children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount() && where.empty(); ++i) {
      const RCPtr<LControl> &child = children.GetAt(i, LControl::kInsertionOrder);
      // Drop-downs and the curve picker float over the window.
      if (child->GetLayout() && !child->GetLayout()->ClipToParent)
        continue;
      const RectT<double> rect = InRoot(*child);
      if (rect.x < area.x || rect.y < area.y || Right(rect) > Right(area) || Bottom(rect) > Bottom(area))
        where = Narrow(child->GetName());
      else
        ExpectInside(*child, area, where);
    }
  }
};

// The page area reaches 16 short of the view's right and bottom edges (never narrower than the
// pictured keyboard); the shortcut buttons and the pads' global row end with it and the keyboard
// stands centred over it.
TEST_P(EditorLayoutTest, ThePageAreaFillsTheWindowAndTheHeaderAlignsWithIt) {
  const RCPtr<LControl> view = mMain->FindChild(u"viewDevice");
  ASSERT_TRUE(view);
  const RectT<double> area = InRoot(*At({u"tabControl"}));
  const RectT<double> client = ClientInRoot(*view);
  EXPECT_EQ(area.x, client.x + 16);
  EXPECT_EQ(Right(area), std::max(Right(client) - 16, area.x + 880));
  EXPECT_EQ(Bottom(area), Bottom(client) - 16);
  EXPECT_EQ(Right(InRoot(*At({u"shortcutButtonsPanel"}))), Right(area));
  EXPECT_EQ(Right(InRoot(*At({u"globalPads"}))), Right(area));
  for (const char16_t *name : {u"controllerBody", u"hardwareButtonsGroup"}) {
    const RectT<double> body = InRoot(*At({name}));
    EXPECT_LE(std::abs((body.x - area.x) - (Right(area) - Right(body))), 1.0) << Narrow(name);
  }
}

// Each page's cards stand on one grid, 8 in from the page area's sides and 12 apart, equally wide,
// the keybed's card in the first column; everything a card holds stays inside it.
TEST_P(EditorLayoutTest, CardsShareOneGridAndHoldTheirRows) {
  const RCPtr<LControl> holder = At({u"tabControl", u"pageHolder"});
  ASSERT_TRUE(holder);
  const RectT<double> page = ClientInRoot(*holder);
  const struct {
    const char16_t *page;
    std::vector<const char16_t *> cards;
  } pages[] = {
      {u"keybed", {}},
      {u"wheelsAndSustain", {u"pitchWheel", u"modWheel", u"sustainPedal"}},
      {u"knobs", {u"knob1", u"knob2", u"knob3", u"knob4"}},
      {u"pads1to4", {u"pad1", u"pad2", u"pad3", u"pad4"}},
      {u"pads5to8", {u"pad1", u"pad2", u"pad3", u"pad4"}},
  };
  const double width = (page.width - 2 * 8 - 3 * 12) / 4;
  for (const auto &each : pages) {
    SCOPED_TRACE(Narrow(each.page));
    std::vector<RCPtr<LControl>> cards;
    if (each.cards.empty())
      cards.push_back(holder->FindChild(each.page));
    for (const char16_t *name : each.cards)
      cards.push_back(At({u"tabControl", u"pageHolder", each.page, name}));
    for (size_t column = 0; column < cards.size(); ++column) {
      ASSERT_TRUE(cards[column]) << column;
      const RectT<double> card = InRoot(*cards[column]);
      EXPECT_EQ(card.y, page.y + 8) << column;
      EXPECT_NEAR(card.width, width, 1.0) << column;
      EXPECT_NEAR(card.x, page.x + 8 + column * (width + 12), 1.0) << column;
      std::string outside;
      ExpectInside(*cards[column], ClientInRoot(*cards[column]), outside);
      EXPECT_EQ(outside, "") << "column " << column;
      EXPECT_LE(Bottom(card), Bottom(page)) << column;
    }
    if (cards.size() == 4) {
      EXPECT_EQ(Right(InRoot(*cards.back())), Right(page) - 8);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, EditorLayoutTest, ::testing::Values(260.0, 960.0, 1102.0),
                         [](const ::testing::TestParamInfo<double> &info) {
                           return "Width" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
}  // namespace viewstest
