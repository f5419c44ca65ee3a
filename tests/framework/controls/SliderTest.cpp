#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SliderSkin.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"

namespace controlstest {
namespace {

constexpr double kUnit = 1.0 / 127.0;
const char *const kHorizontalEnd = "XPositionAbs=\"110\" YPositionAbs=\"10\"";

// A slider of the test skin in a fake window; the clock starts at 1,000 s.
class SliderTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterSliderClasses(*mFactory); }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // Loads the test skin with thumbEnd at each of `ends` and shows the top control of `index`.
  void Create(const std::vector<std::string> &ends = {kHorizontalEnd}, size_t index = 0) {
    BV::Test::WriteTextFile(mFolder / "Skins.xml", SliderSkinDocument(ends));
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    Show(index);
  }
  // Shows the top control of `index` of the loaded skin, in place of the one shown before.
  void Show(size_t index) {
    mMain = mFactory->CreateRootControl(index == 0 ? WString(u"main") : WString::Format(u"main%d", int(index)), mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mSlider = RCPtr<LSlider>::DynamicCast(mMain->FindChild(u"slider"));
    ASSERT_TRUE(mSlider);
    ASSERT_TRUE(mSlider->GetThumb());
    mApplication->SetTime(1000000);
    mLog = NotificationLog::Create();
    for (const char16_t *name : {LControl::kValueChange, LSlider::kValueChangeCapture, LSlider::kValueChangeKeyDown,
                                 LSlider::kValueChangeKeyUp})
      mLog->Follow(mSlider, name);
  }

  PointT<int32_t> Thumb() const {
    const RectT<double> &bounds = mSlider->GetThumb()->GetBounds();
    return ToIntPoint(PointT<double>{bounds.x, bounds.y});
  }
  // A left press (held) or release on `control` at a point of its own.
  void Press(const RCPtr<LControl> &control, const PointT<int32_t> &point) {
    mWindow->mMouseButtons = LControl::kLeftButton;
    control->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, point, 0, false, 1, 0));
  }
  void Release(const RCPtr<LControl> &control, const PointT<int32_t> &point) {
    mWindow->mMouseButtons = 0;
    control->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, point, 0, false, 0, 0));
  }
  // The thumb pressed at (5, 10) of its own, dragged to `pointer` (slider coordinates) and, with
  // `release`, let go there.
  void DragThumb(const PointT<int32_t> &pointer, bool release = true) {
    const RCPtr<LControl> thumb = mSlider->GetThumb();
    Press(thumb, {5, 10});
    const PointT<int32_t> at = Thumb();
    thumb->OnMouseMove(LPointWithModifiersParam::Create({pointer.x - at.x, pointer.y - at.y}, 0, 0));
    if (release)
      Release(thumb, {pointer.x - Thumb().x, pointer.y - Thumb().y});
  }
  // Clicks the track at a point of the slider.
  void ClickTrack(const PointT<int32_t> &point) {
    mSlider->OnMouseEnter();
    Press(mSlider, point);
    Release(mSlider, point);
  }
  void Key(uint32_t code, uint8_t repeat = 0) {
    mWindow->GetFocusControl()->OnKeyInput(LKeyParam::Create(KeyCode(code, 0, repeat), 1));
  }
  double Mapped() const { return mSlider->NormalizedToValue(mSlider->GetValue()); }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<SliderApplication> mApplication = SliderApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<NotificationLog> mLog = NotificationLog::Create();
  RCPtr<LControl> mMain;
  RCPtr<LSlider> mSlider;
};

// The thumb stands where the value puts it on tracks of every direction, and a drag takes it along
// the track (the perpendicular foot on a slanted one), never out of the markers' box; the value
// follows the thumb, the capture notifications bracket the drag.
TEST_F(SliderTest, TheThumbShowsTheValueAndADragMovesItAlongTheTrack) {
  struct Row {
    const char *what;
    const char *end;
    double value;
    PointT<int32_t> thumb;
    PointT<int32_t> pointer;  // slider coordinates; the thumb is held at (5, 10) of its own
    PointT<int32_t> dragged;
    double draggedValue;
  };
  const Row rows[] = {
      {"horizontal, beyond the end", kHorizontalEnd, 0.25, {35, 10}, {300, 40}, {110, 10}, 1.0},
      {"vertical", "XPositionAbs=\"10\" YPositionAbs=\"110\"", 0.5, {10, 60}, {-50, 40}, {10, 30}, 0.2},
      {"slanted", "XPositionAbs=\"110\" YPositionAbs=\"60\"", 0.0, {10, 10}, {65, 70}, {70, 40}, 0.6},
      {"slanted, far outside", "XPositionAbs=\"110\" YPositionAbs=\"60\"", 0.0, {10, 10}, {300, -100}, {110, 60}, 1.0},
  };
  std::vector<std::string> ends;
  for (const Row &row : rows)
    ends.push_back(row.end);
  Create(ends);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row &row = rows[i];
    SCOPED_TRACE(row.what);
    Show(i);
    mSlider->SetNormalizedValue(row.value);
    EXPECT_EQ(Thumb(), row.thumb);
    mLog->Clear();
    DragThumb(row.pointer);
    EXPECT_EQ(Thumb(), row.dragged);
    EXPECT_NEAR(mSlider->GetValue(), row.draggedValue, 1e-9);
    ASSERT_GE(mLog->mEntries.size(), 3u) << ::testing::PrintToString(mLog->mEntries);
    EXPECT_EQ(mLog->mEntries.front(), "slider:NID_VALUE_CHANGE_CAPTURE:true");
    EXPECT_EQ(mLog->Count("slider:NID_VALUE_CHANGE"), 1);
    EXPECT_EQ(mLog->mEntries.back(), "slider:NID_VALUE_CHANGE_CAPTURE:false");
    EXPECT_FALSE(mSlider->IsDragging());
  }
}

// A value set during a drag waits for the drag's end, where it is applied before the capture ends;
// a drag that does not move the thumb is still bracketed.
TEST_F(SliderTest, AValueSetDuringADragIsAppliedAtItsEnd) {
  Create();
  mSlider->SetNormalizedValue(0.25);
  mLog->Clear();
  DragThumb({40, 35}, false);  // straight down: the thumb stays
  EXPECT_TRUE(mSlider->IsDragging());
  EXPECT_EQ(mSlider->SetNormalizedValue(0.5), 0.25);
  EXPECT_EQ(Thumb(), (PointT<int32_t>{35, 10}));
  Release(mSlider->GetThumb(), {5, 25});
  EXPECT_EQ(mSlider->GetValue(), 0.5);
  EXPECT_EQ(Thumb(), (PointT<int32_t>{60, 10}));
  EXPECT_EQ(mLog->mEntries, (std::vector<std::string>{"slider:NID_VALUE_CHANGE_CAPTURE:true", "slider:NID_VALUE_CHANGE",
                                                       "slider:NID_VALUE_CHANGE_CAPTURE:false"}));
}

// A click on the track moves the value at most one page step (0.1) towards the click and stops on
// it; holding the track repeats the step after 0.3 s and then every 0.1 s while the pointer stays.
// A track of length 0 has no point for another value: the value stays.
TEST_F(SliderTest, TheTrackPagesTowardsThePointerAndStopsOnIt) {
  struct Row {
    const char *what;
    const char *end;
    double value;
    int32_t x;  // the click's x in the slider; the hot spot (5, 10) is at the point's value
    double paged;
  };
  const Row rows[] = {
      {"up, a full step", kHorizontalEnd, 0.2, 10 + 75 + 5, 0.3},
      {"up, stops on the point", kHorizontalEnd, 0.2, 10 + 25 + 5, 0.25},
      {"down, a full step", kHorizontalEnd, 0.8, 10 + 25 + 5, 0.7},
      {"down, stops on the point", kHorizontalEnd, 0.8, 10 + 75 + 5, 0.75},
      {"a track of length 0", "XPositionAbs=\"10\" YPositionAbs=\"10\"", 0.4, 100, 0.4},
  };
  std::vector<std::string> ends;
  for (const Row &row : rows)
    ends.push_back(row.end);
  Create(ends);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row &row = rows[i];
    SCOPED_TRACE(row.what);
    Show(i);
    mSlider->SetNormalizedValue(row.value);
    ClickTrack({row.x, 20});
    EXPECT_NEAR(mSlider->GetValue(), row.paged, 1e-9);
  }

  Show(0);
  const PointT<int32_t> point{10 + 90 + 5, 20};  // worth 0.9
  mWindow->mCursorPos = {100 + point.x, 100 + point.y};
  mSlider->OnMouseEnter();
  Press(mSlider, point);
  struct Step {
    uint32_t ms;  // after the press
    bool hover;
    double value;
  };
  const Step steps[] = {{290, true, 0.0}, {310, true, 0.1}, {350, true, 0.1}, {420, true, 0.2},
                        {520, true, 0.3}, {700, false, 0.3}, {900, false, 0.3}};
  for (const Step &step : steps) {
    if (!step.hover)
      mSlider->OnMouseLeave();
    mApplication->SetTime(1000000 + step.ms);
    mWindow->RunIdle(true);
    EXPECT_NEAR(mSlider->GetValue(), step.value, 1e-9) << step.ms << " ms";
  }
  Release(mSlider, point);
  EXPECT_EQ(mSlider->GetIdleRegistrationCount(), 0) << "the repeat ended with the press";
}

// Arrow keys and the wheel step by one mapped unit; a held arrow key is announced once and its
// release once; the focus leaving while a key is down ends it without data. The slider's look
// follows the focus and the enabled state.
TEST_F(SliderTest, KeysAndTheWheelStepByOneUnitAndAnnounceTheKeyGesture) {
  Create();
  mSlider->SetNormalizedValue(64 * kUnit);
  ASSERT_EQ(mSlider->SetFocus(true), S_OK);
  EXPECT_EQ(mWindow->GetFocusControl(), mSlider->GetThumb()) << "the thumb holds the focus";
  EXPECT_EQ(mSlider->GetFirstWeightedLookIndex(), LSlider::kLookFocused);
  mLog->Clear();

  enum Action { kPress, kRepeat, kRelease, kWheel, kHWheel, kBlur };
  struct Step {
    Action action;
    uint32_t code;  // key code or wheel direction
    double mapped;
    std::vector<std::string> log;
  };
  const Step steps[] = {
      {kPress, 0x20280000, 63, {"slider:NID_VALUE_CHANGE_KEY_DOWN:data", "slider:NID_VALUE_CHANGE"}},
      {kRepeat, 0x20280000, 62, {"slider:NID_VALUE_CHANGE"}},
      {kRepeat, 0x20280000, 61, {"slider:NID_VALUE_CHANGE"}},
      {kRelease, 0x00280000, 61, {"slider:NID_VALUE_CHANGE_KEY_UP:data"}},
      {kPress, 0x20270000, 62, {"slider:NID_VALUE_CHANGE_KEY_DOWN:data", "slider:NID_VALUE_CHANGE"}},
      {kBlur, 0, 62, {"slider:NID_VALUE_CHANGE_KEY_UP"}},
      {kWheel, LMouseWheelParam::kUp, 63, {"slider:NID_VALUE_CHANGE"}},
      {kWheel, LMouseWheelParam::kDown, 62, {"slider:NID_VALUE_CHANGE"}},
      {kHWheel, LMouseWheelParam::kRight, 63, {"slider:NID_VALUE_CHANGE"}},
      {kHWheel, LMouseWheelParam::kLeft, 62, {"slider:NID_VALUE_CHANGE"}},
  };
  for (const Step &step : steps) {
    mLog->Clear();
    switch (step.action) {
    case kPress:
      mSlider->SetFocus(true);
      Key(step.code);
      break;
    case kRepeat:
    case kRelease:
      Key(step.code, 1);
      break;
    case kWheel:
      mSlider->OnMouseWheel(LMouseWheelParam::Create({0, 0}, 0, int32_t(step.code)));
      break;
    case kHWheel:
      mSlider->OnMouseHWheel(LMouseWheelParam::Create({0, 0}, 0, int32_t(step.code)));
      break;
    case kBlur:
      mMain->FindChild(u"field")->SetFocus(true);
      break;
    }
    EXPECT_NEAR(Mapped(), step.mapped, 1e-9) << ::testing::PrintToString(step.log);
    EXPECT_EQ(mLog->mEntries, step.log);
  }
  EXPECT_EQ(mSlider->GetFirstWeightedLookIndex(), LSlider::kLookNormal);
  mSlider->SetEnabled(false);
  EXPECT_EQ(mSlider->GetFirstWeightedLookIndex(), LSlider::kLookDisabled);
}

// A skin switch keeps only the children the skin names: the slider makes its thumb again, on the
// value and draggable. A child without a layout is taken only as the thumb.
TEST_F(SliderTest, TheThumbIsMadeAgainAfterASkinSwitch) {
  Create();
  mSlider->SetNormalizedValue(0.5);
  const RCPtr<LControl> before = mSlider->GetThumb();
  ASSERT_EQ(mFactory->ApplySkinToRootControl(mMain), S_OK);
  const RCPtr<LControl> after = mSlider->GetThumb();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->GetParent(), RCPtr<LControl>(mSlider));
  EXPECT_FALSE(mSlider->FindChild(LSlider::kThumbStart)->IsVisible(false));
  EXPECT_EQ(Thumb(), (PointT<int32_t>{60, 10}));
  mLog->Clear();
  DragThumb({300, 20});
  EXPECT_EQ(mSlider->GetValue(), 1.0);
  EXPECT_EQ(mLog->Count("slider:NID_VALUE_CHANGE_CAPTURE:false"), 1);

  const RCPtr<LControl> stray(new PlainControl(RCPtr<LControl>(), u"stray"));
  EXPECT_EQ(mSlider->AddChild(stray, RCPtr<LControlDescriptor>()), E_FAIL);
  EXPECT_FALSE(stray->GetParent());
}

}  // namespace
}  // namespace controlstest
