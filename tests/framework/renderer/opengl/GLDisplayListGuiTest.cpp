/*
 * Records display lists in a live context and reads pixels back to check that recording draws
 * nothing, that each replay draws what was recorded, and that the block of list names stays the
 * same until its owner goes.
 */
#include "framework/renderer/opengl/GLDisplayList.h"

// After our headers: it brings in Xlib.
#include "GLContextFixture.h"

namespace {

using BV::LGLDisplayList;

using GLDisplayListGuiTest = GLContextFixture;

TEST_F(GLDisplayListGuiTest, ARecordedListDrawsEveryTimeItIsCalled) {
  const auto lists = LGLDisplayList::Create(1);
  ASSERT_EQ(lists->BeginList(0), S_OK);
  const GLuint base = lists->GetBase();
  ASSERT_NE(base, LGLDisplayList::kNoBase);
  glColor3ub(0, 255, 0);
  glRecti(0, 0, kSize, kSize);
  ASSERT_EQ(lists->EndList(), S_OK);
  EXPECT_EQ(PixelAt(32, 32), (std::array<int, 3>{0, 0, 0})) << "recording does not draw";

  for (int pass = 0; pass < 2; ++pass) {
    Clear();
    // The list sets its own green, so this red must not show in the replayed rectangle.
    glColor3ub(255, 0, 0);
    EXPECT_EQ(lists->CallLists(0, 1), S_OK);
    EXPECT_EQ(PixelAt(32, 32), (std::array<int, 3>{0, 255, 0})) << "pass " << pass;
    EXPECT_EQ(lists->GetBase(), base);
  }

  // Recording again reuses the block.
  ASSERT_EQ(lists->BeginList(0), S_OK);
  EXPECT_EQ(lists->GetBase(), base);
  ASSERT_EQ(lists->EndList(), S_OK);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLDisplayListGuiTest, TheDestructorDeletesTheBlock) {
  GLuint base = 0;
  {
    // The inner scope ends the object's life while the context is still current, as deleting lists
    // needs one.
    const auto lists = LGLDisplayList::Create(2);
    ASSERT_EQ(lists->BeginList(1), S_OK);
    ASSERT_EQ(lists->EndList(), S_OK);
    base = lists->GetBase();
    EXPECT_TRUE(glIsList(base + 1));
  }
  EXPECT_FALSE(glIsList(base));
  EXPECT_FALSE(glIsList(base + 1));
}

}  // namespace
