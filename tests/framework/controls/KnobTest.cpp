#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KnobSkin.h"
#include "SliderSkin.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"

namespace controlstest {
namespace {

constexpr double kUnit = 1.0 / 127.0;
constexpr int32_t kVirtualKeyControl = 0x11;

// Knobs of the test skin in a fake window.
class KnobTest : public ::testing::Test {
protected:
  void SetUp() override { mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>); }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  void Create(const std::vector<KnobRow> &knobs) {
    mFactory->RegisterControlCreateFunction(u"Framework.Knob", NewControl<LKnob>);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", KnobSkinDocument(knobs));
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
  }
  RCPtr<LKnob> Knob(const std::string &name) const {
    WString wide;
    wide.AssignFromNarrow(name.c_str());
    return RCPtr<LKnob>::DynamicCast(mMain->FindChild(wide));
  }
  // A left press on the knob at a point of its own, moves to each of `points` and, with
  // `release`, the release at the last one.
  void Drag(const RCPtr<LKnob> &knob, const PointT<int32_t> &from, const std::vector<PointT<int32_t>> &points,
            bool release = true) {
    mWindow->mMouseButtons = LControl::kLeftButton;
    knob->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, from, 0, false, 1, 0));
    for (const PointT<int32_t> &point : points)
      knob->OnMouseMove(LPointWithModifiersParam::Create(point, 0, 0));
    if (release) {
      mWindow->mMouseButtons = 0;
      knob->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, points.back(), 0, false, 0, 0));
    }
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
};

// Without a given range each frame gets a whole number of pixels near 128 in all; a radial knob
// derives none.
TEST_F(KnobTest, TheLinearRangeComesFromTheSkinOrFromTheFrames) {
  struct Row {
    KnobRow knob;
    int32_t range;
    bool radial;
  };
  const Row rows[] = {
      {{"eight", 8, {}}, 128, false},
      {{"ten", 10, {}}, 130, false},
      {{"hundred", 100, {}}, 100, false},
      {{"given", 10, {{"LINEAR_GESTURE_FULL_RANGE", "50"}}}, 50, false},
      {{"radial", 10, {{"RADIAL_GESTURE_END_ANGLE", "-90"}}}, 0, true},
      {{"none", 0, {}}, 0, false},
  };
  std::vector<KnobRow> knobs;
  for (const Row &row : rows)
    knobs.push_back(row.knob);
  Create(knobs);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.knob.name);
    const RCPtr<LKnob> knob = Knob(row.knob.name);
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->GetFrameCount(), uint32_t(row.knob.frames));
    EXPECT_EQ(knob->GetLinearRange(), row.range);
    EXPECT_EQ(knob->IsRadial(), row.radial);
  }
}

// A linear drag right or up turns the knob up by 1/(range - 1) a pixel, on that grid; with Ctrl
// by a quarter as much on the finer grid of range / 0.25 - 1 steps. A diagonal move counts on the
// axis it follows. Without frames or with a range too short for a step nothing turns.
TEST_F(KnobTest, ALinearDragTurnsTheKnobOnItsGrid) {
  struct Row {
    const char *what;
    KnobRow knob;
    double from;
    bool ctrl;
    std::vector<PointT<int32_t>> moves;  // pressed at (10, 40)
    double value;
  };
  const std::vector<PointT<int32_t>> pixelByPixel = [] {
    std::vector<PointT<int32_t>> moves;
    for (int32_t x = 11; x <= 137; ++x)
      moves.push_back({x, 40});
    return moves;
  }();
  const Row rows[] = {
      {"127 pixels right", {"right", 64, {}}, 0.0, false, {{137, 40}}, 1.0},
      {"127 pixels up", {"up", 64, {}}, 0.0, false, {{10, -87}}, 1.0},
      {"pixel by pixel", {"steps", 64, {}}, 0.0, false, pixelByPixel, 1.0},
      {"left and down", {"down", 64, {}}, 1.0, false, {{-20, 60}}, 77 * kUnit},
      {"fine", {"fine", 64, {}}, 0.0, true, {{137, 40}}, 128.0 / 511.0},
      {"diagonal after a step right", {"diagonal", 64, {}}, 0.5, false, {{15, 40}, {18, 46}}, 72 * kUnit},
      {"no frames", {"empty", 0, {{"LINEAR_GESTURE_FULL_RANGE", "100"}}}, 0.5, false, {{137, 40}}, 0.5},
      {"range of 1", {"short", 8, {{"LINEAR_GESTURE_FULL_RANGE", "1"}}}, 0.5, false, {{137, 40}}, 0.5},
      {"fine grid without steps", {"coarse", 8, {{"LINEAR_GESTURE_FULL_RANGE", "2"}, {"FINE_ADJUST_MULTIPLIER", "4"}}},
       0.5, true, {{137, 40}}, 0.5},
  };
  std::vector<KnobRow> knobs;
  for (const Row &row : rows)
    knobs.push_back(row.knob);
  Create(knobs);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const RCPtr<LKnob> knob = Knob(row.knob.name);
    ASSERT_TRUE(knob);
    knob->SetNormalizedValue(row.from);
    mApplication->SetKeyDown(kVirtualKeyControl, row.ctrl);
    Drag(knob, {10, 40}, row.moves);
    EXPECT_NEAR(knob->GetNormalizedValue(), row.value, 1e-12);
  }
}

// Radial knobs take the pointer's angle round their centre (32, 32), clockwise from 12 o'clock,
// from the press on; the dead zone between end and start goes to the nearer end.
TEST_F(KnobTest, ARadialDragFollowsThePointersAngle) {
  struct Row {
    const char *what;
    PointT<int32_t> press;
    PointT<int32_t> to;
    double value;
  };
  const Row rows[] = {
      {"12 o'clock", {32, 0}, {32, 1}, 0.5},
      {"3 o'clock", {63, 32}, {64, 32}, 225.0 / 270.0},
      {"6 o'clock, the dead zone's middle", {32, 63}, {32, 64}, 1.0},
      {"just past 6 o'clock", {32, 63}, {31, 64}, 0.0},
      {"back to the centre keeps the value", {32, 0}, {32, 32}, 0.5},
  };
  Create({{"radial", 32, {{"RADIAL_GESTURE_START_ANGLE", "225"}, {"RADIAL_GESTURE_END_ANGLE", "135"}}}});
  const RCPtr<LKnob> knob = Knob("radial");
  ASSERT_TRUE(knob);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    knob->SetNormalizedValue(0.25);
    Drag(knob, row.press, {row.to});
    EXPECT_NEAR(knob->GetNormalizedValue(), row.value, 1e-12);
  }
}

// The drag is bracketed by the capture notifications; a value set during it waits for its end.
// The arrow keys and the wheel step one unit, a held key is announced once, and the release or
// the focus leaving ends it.
TEST_F(KnobTest, GesturesAreAnnouncedAndValuesWaitForTheDragsEnd) {
  Create({{"knob", 64, {}}});
  const RCPtr<LKnob> knob = Knob("knob");
  ASSERT_TRUE(knob);
  const RCPtr<NotificationLog> log = NotificationLog::Create();
  for (const char16_t *name :
       {LControl::kValueChange, LKnob::kValueChangeCapture, LKnob::kValueChangeKeyDown, LKnob::kValueChangeKeyUp})
    log->Follow(knob, name);
  knob->SetNormalizedValue(0.0);
  Drag(knob, {10, 40}, {{20, 40}}, false);
  EXPECT_TRUE(knob->IsDragging());
  EXPECT_EQ(knob->SetNormalizedValue(0.75), 10 * kUnit);
  mWindow->mMouseButtons = 0;
  knob->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, {20, 40}, 0, false, 0, 0));
  EXPECT_EQ(knob->GetNormalizedValue(), 0.75);
  EXPECT_EQ(log->mEntries, (std::vector<std::string>{"knob:NID_VALUE_CHANGE_CAPTURE:true", "knob:NID_VALUE_CHANGE",
                                                      "knob:NID_VALUE_CHANGE", "knob:NID_VALUE_CHANGE_CAPTURE:false"}));

  knob->SetNormalizedValue(64 * kUnit);
  ASSERT_EQ(knob->SetFocus(true), S_OK);
  enum Action { kKey, kWheel, kHWheel, kBlur };
  struct Step {
    Action action;
    uint32_t code;  // key code or wheel direction
    double mapped;
    std::vector<std::string> log;
  };
  const Step steps[] = {
      {kKey, 0x20260000, 65, {"knob:NID_VALUE_CHANGE_KEY_DOWN:data", "knob:NID_VALUE_CHANGE"}},
      {kKey, 0x20260000, 66, {"knob:NID_VALUE_CHANGE"}},
      {kKey, 0x00260000, 66, {"knob:NID_VALUE_CHANGE_KEY_UP:data"}},
      {kKey, 0x20250000, 65, {"knob:NID_VALUE_CHANGE_KEY_DOWN:data", "knob:NID_VALUE_CHANGE"}},
      {kBlur, 0, 65, {"knob:NID_VALUE_CHANGE_KEY_UP"}},
      {kKey, 0x20410000, 65, {}},
      {kWheel, LMouseWheelParam::kUp, 66, {"knob:NID_VALUE_CHANGE"}},
      {kWheel, LMouseWheelParam::kDown, 65, {"knob:NID_VALUE_CHANGE"}},
      {kHWheel, LMouseWheelParam::kRight, 66, {"knob:NID_VALUE_CHANGE"}},
      {kHWheel, LMouseWheelParam::kLeft, 65, {"knob:NID_VALUE_CHANGE"}},
  };
  for (const Step &step : steps) {
    log->Clear();
    switch (step.action) {
    case kKey:
      knob->SetFocus(true);
      EXPECT_EQ(knob->OnKey(LKeyParam::Create(KeyCode(step.code, 0, 0), 1)), step.log.empty() ? S_FALSE : S_OK);
      break;
    case kWheel:
      knob->OnMouseWheel(LMouseWheelParam::Create({0, 0}, 0, int32_t(step.code)));
      break;
    case kHWheel:
      knob->OnMouseHWheel(LMouseWheelParam::Create({0, 0}, 0, int32_t(step.code)));
      break;
    case kBlur:
      mMain->FindChild(u"other")->SetFocus(true);
      break;
    }
    EXPECT_NEAR(knob->NormalizedToValue(knob->GetNormalizedValue()), step.mapped, 1e-9)
        << ::testing::PrintToString(step.log);
    EXPECT_EQ(log->mEntries, step.log);
  }
}

// The value shows its frame, the skin's initial value too; the focus and disabled pictures lie
// over every frame while the knob has the focus or is disabled.
TEST_F(KnobTest, TheValueShowsItsFrameUnderTheFocusAndDisabledPictures) {
  Create({{"initial", 4, {{"INITIAL_VALUE", "1"}}}, {"strips", 5, {}, true}});
  EXPECT_EQ(Knob("initial")->GetFirstWeightedLookIndex(), 3);
  const RCPtr<LKnob> knob = Knob("strips");
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->GetFrameCount(), 5u);
  knob->SetNormalizedValue(0.5);
  EXPECT_EQ(knob->GetFirstWeightedLookIndex(), 2);
  knob->SetNormalizedValue(0.6);
  EXPECT_EQ(knob->GetFirstWeightedLookIndex(), 2) << "round(4 x 0.6) = 2";
  knob->SetNormalizedValue(0.65);
  EXPECT_EQ(knob->GetFirstWeightedLookIndex(), 3);

  struct Step {
    const char *what;
    bool focus;
    bool enabled;
    uint32_t color;  // of every frame at the top left
  };
  const Step steps[] = {
      {"plain", false, true, 0xFF202020},
      {"focused", true, true, 0xFFFF0000},
      {"unfocused", false, true, 0xFF202020},
      {"disabled", false, false, 0xFF0000FF},
      {"enabled", false, true, 0xFF202020},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    knob->SetEnabled(step.enabled);
    if (step.enabled)
      (step.focus ? RCPtr<LControl>(knob) : mMain->FindChild(u"other"))->SetFocus(true);
    for (int32_t frame = 0; frame < 5; ++frame)
      EXPECT_EQ(knob->GetLookColorAt({0, 0}, frame), step.color) << "frame " << frame;
  }
}

// A knob enabled while its parent holds the focus takes the focus and turns focused and enabled
// in one change: the focus picture still lies over every frame.
TEST_F(KnobTest, FocusAndEnabledTurningOnAtOnceShowTheFocusPicture) {
  Create({{"strips", 5, {}, true}});
  const RCPtr<LKnob> knob = Knob("strips");
  ASSERT_TRUE(knob);
  knob->SetEnabled(false);
  mMain->FindChild(u"other")->SetNotFocusable(true);
  ASSERT_EQ(mMain->SetFocus(true), S_OK);
  ASSERT_TRUE(mMain->HasFocus());
  knob->SetEnabled(true);
  ASSERT_TRUE(knob->HasFocus());
  ASSERT_EQ(knob->GetConditionsParam()->mOld & (LControl::kEnabled | LControl::kHasFocus), 0u);
  for (int32_t frame = 0; frame < 5; ++frame)
    EXPECT_EQ(knob->GetLookColorAt({0, 0}, frame), 0xFFFF0000) << "frame " << frame;
}

}  // namespace
}  // namespace controlstest
