#include <gtest/gtest.h>

#include "WindowedSkin.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controls/Dropper.h"
#include "framework/controls/FileDropper.h"

namespace controlstest {
namespace {

using DropperTest = WindowedSkin;

// A token of 16 x 16 pixels at (5, 5).
RCPtr<LControlDescriptor> TokenDescriptor() {
  const RCPtr<LControlDescriptor> descriptor = LControlDescriptor::Create(u"", u"token", nullptr);
  const RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
  layout->XPositionAbs = 5;
  layout->YPositionAbs = 5;
  layout->XSizeAbs = 16;
  layout->YSizeAbs = 16;
  descriptor->SetLayout(layout);
  return descriptor;
}

// Both droppers: a press and a release without a move is a whole drag, after which the token
// leaves its parent at the next idle pass; Tab never stops on one.
TEST_F(DropperTest, APressAndReleaseDropsTheTokenWhichLeavesAtTheNextIdlePass) {
  for (const bool file : {false, true}) {
    SCOPED_TRACE(file ? "file dropper" : "dropper");
    const RCPtr<LControl> token =
        file ? RCPtr<LControl>(new LFileDropper(mTarget, u"token")) : RCPtr<LControl>(new LDropper(mTarget, u"token"));
    token->CreateFromDescriptor(TokenDescriptor());
    EXPECT_FALSE(token->IsFocusable());
    EXPECT_TRUE(token->IsVisible(true));

    mWindow->mMouseButtons = 1;
    token->OnMouseEnter();
    token->OnMouseDown(LMouseButtonParam::Create(1, {1, 1}, 0, false, 1, 0));
    EXPECT_EQ(token->GetDragMode(), LControl::kDragCarry);
    EXPECT_FALSE(token->HasFocus());
    mWindow->mMouseButtons = 0;
    token->OnMouseUp(LMouseButtonParam::Create(1, {1, 1}, 0, false, 0, 0));
    EXPECT_EQ(mTarget->FindChild(u"token"), token) << "released only at the next idle pass";
    mWindow->RunIdle();
    EXPECT_FALSE(mTarget->FindChild(u"token"));
  }
}

}  // namespace
}  // namespace controlstest
