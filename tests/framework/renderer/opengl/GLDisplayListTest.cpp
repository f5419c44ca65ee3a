#include "framework/renderer/opengl/GLDisplayList.h"

#include <gtest/gtest.h>

namespace {

using BV::LGLDisplayList;

// None of these calls reaches OpenGL: they are refused before any list is touched.
TEST(GLDisplayListTest, RefusesWhatItCannotDoWithoutTouchingOpenGL) {
  EXPECT_FALSE(LGLDisplayList::Create(0));

  const auto lists = LGLDisplayList::Create(1);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->GetCount(), 1u);
  EXPECT_EQ(lists->GetBase(), LGLDisplayList::kNoBase);
  EXPECT_EQ(lists->CallLists(0, 2), E_INVALIDARG);
  EXPECT_EQ(lists->CallLists(0xFFFFFFFF, 2), E_INVALIDARG);
  EXPECT_EQ(lists->CallLists(0, 1), E_FAIL) << "never reserved";
  EXPECT_EQ(lists->BeginList(1), E_INVALIDARG) << "past the block";
  EXPECT_EQ(lists->GetBase(), LGLDisplayList::kNoBase);
}

}  // namespace
