/*
 * Passes a key parameter up a small control tree by hand: made from a parsed key text, it starts
 * with an empty path, takes the child and then its parent, and is released last to show that the
 * path kept both alive.
 */
#include "framework/controlbase/KeyParam.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "framework/controlbase/KeyCode.h"
#include "framework/core/RCPtr.h"
#include "support/TestApplication.h"
#include "TestControls.h"

namespace {

using BV::KeyCode;
using BV::LControl;
using BV::LKeyParam;
using BV::RCPtr;
using controltest::TestControl;

TEST(KeyParamTest, KeepsThePathOfTheControlsThatPassedTheKeyOn) {
  const auto app = BV::Test::TestApplication::Create();
  // Declared before the parameter, so the counts outlive the controls its path holds, also when an
  // assertion ends the test early.
  std::map<std::string, int> destroyed;
  RCPtr<LKeyParam> param = LKeyParam::Create(KeyCode::FromString(u"Shift+VKEY_TAB"), 0);
  EXPECT_EQ(param->GetFlag(), 0);
  EXPECT_EQ(param->GetKeyCode().code, 0x22090000u);
  EXPECT_EQ(param->ToString(), BV::WString(u"Shift+VKEY_TAB"));
  EXPECT_FALSE(param->GetLastPathControl());
  {
    const RCPtr<TestControl> parent = TestControl::Create(RCPtr<LControl>(), u"parent", &destroyed);
    const RCPtr<TestControl> child = TestControl::Create(parent, u"child", &destroyed);
    param->AppendToPath(child);
    param->AppendToPath(parent);
    ASSERT_EQ(param->GetPathLength(), 2u);
    EXPECT_EQ(param->GetPathControl(0).Get(), child.Get());
    EXPECT_EQ(param->GetLastPathControl().Get(), parent.Get());
    // The index equals the path length, so it is the first one out of range.
    EXPECT_THROW(param->GetPathControl(2), std::out_of_range);
  }
  // The path holds its controls until the parameter goes.
  EXPECT_EQ(destroyed["parent"], 0);
  param.Reset();
  EXPECT_EQ(destroyed["parent"], 1);
  EXPECT_EQ(destroyed["child"], 1);
}

}  // namespace
