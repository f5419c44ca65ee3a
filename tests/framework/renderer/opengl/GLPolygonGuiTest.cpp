/*
 * Fills polygons through the tessellator in the fixture's GL context and reads single pixels back
 * to see what was covered. The tests set the GL colour themselves, since the drawing calls are
 * given only points.
 */
#include "framework/core/Array.h"
#include "framework/renderer/opengl/GLDisplayList.h"
#include "framework/renderer/opengl/GLPolygon.h"

// After our headers: it brings in Xlib.
#include "GLContextFixture.h"

namespace {

using BV::PointT;

using GLPolygonGuiTest = GLContextFixture;

BV::Array<PointT<float>> Points(std::initializer_list<PointT<float>> points) {
  BV::Array<PointT<float>> array;
  for (const auto &point : points) {
    array.AddItem(point);
  }
  return array;
}

const std::array<int, 3> kWhite = {255, 255, 255};
const std::array<int, 3> kBlack = {0, 0, 0};

TEST_F(GLPolygonGuiTest, ASquareFills) {
  glColor3ub(255, 255, 255);
  BV::CGLPolygon().Tessellate(Points({{8, 8}, {56, 8}, {56, 56}, {8, 56}}));
  EXPECT_EQ(PixelAt(32, 32), kWhite);
  EXPECT_EQ(PixelAt(4, 4), kBlack);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A bow tie: its edges cross in the middle, which the tessellator must split at a new vertex.
TEST_F(GLPolygonGuiTest, ASelfCrossingPolygonFillsBothLobes) {
  // The edges cross at (32, 32), leaving one lobe on the left and one on the right.
  const auto bowTie = Points({{0, 0}, {64, 64}, {64, 0}, {0, 64}});
  const auto lists = BV::LGLDisplayList::Create(1);
  ASSERT_EQ(lists->BeginList(0), S_OK);
  // Set while recording, so replaying the list also makes white the current colour.
  glColor3ub(255, 255, 255);
  BV::CGLPolygon().Tessellate(bowTie);
  ASSERT_EQ(lists->EndList(), S_OK);

  // The first pass replays the list and the second tessellates directly; clearing before both
  // keeps either from passing on the other's pixels.
  for (int pass = 0; pass < 2; ++pass) {
    Clear();
    if (pass == 0) {
      ASSERT_EQ(lists->CallLists(0, 1), S_OK);
    } else {
      BV::CGLPolygon().Tessellate(bowTie);
    }
    EXPECT_EQ(PixelAt(6, 32), kWhite) << "left lobe, pass " << pass;
    EXPECT_EQ(PixelAt(57, 32), kWhite) << "right lobe, pass " << pass;
    EXPECT_EQ(PixelAt(32, 6), kBlack) << "above the crossing, pass " << pass;
    EXPECT_EQ(PixelAt(32, 57), kBlack) << "below the crossing, pass " << pass;
  }
}

TEST_F(GLPolygonGuiTest, DegeneratePolygonsDrawNothing) {
  glColor3ub(255, 255, 255);
  BV::CGLPolygon polygon;
  polygon.Tessellate(Points({}));
  polygon.Tessellate(Points({{10, 10}}));
  polygon.Tessellate(Points({{10, 10}, {50, 50}}));
  // (30, 30) lies on the segment from (10, 10) to (50, 50), so a stray line would show.
  EXPECT_EQ(PixelAt(30, 30), kBlack);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
