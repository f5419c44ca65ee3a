/*
 * Checks the text form of the pointer event records and the reuse of their memory. The first test
 * compares ToString results across the record classes; the second relies on a strict order of
 * creating and releasing records to see which memory cell the pool hands out next.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/controlbase/PointParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"

namespace BV {
namespace {

std::string Narrow(const WString &text) { return NString(text).GetChars(); }

TEST(PointerParam, TextsNameThePointTheModifiersAndTheWheelDirection) {
  // The records are held through the base class, so each text comes from the virtual ToString of
  // the actual class. Modifiers are padded to eight hex digits, as 0x49 becomes 0x00000049, and
  // the button record's 4, true and 5 don't appear.
  struct Case {
    RCPtr<LPointParam> param;
    const char *text;
  } const cases[] = {
      {LPointParam::Create({3, -4}), "point(3, -4)"},
      {LPointWithModifiersParam::Create({0, 7}, 0x49, 0), "point(0, 7)  modifiers: 0x00000049"},
      {LMouseButtonParam::Create(4, {1, 2}, 0x08, true, 5, 0), "point(1, 2)  modifiers: 0x00000008"},
      {LMouseWheelParam::Create({5, 6}, 0, LMouseWheelParam::kDown), "point(5, 6)  modifiers: 0x00000000  direction: down"},
      {LMouseWheelParam::Create({5, 6}, 0, LMouseWheelParam::kUp), "point(5, 6)  modifiers: 0x00000000  direction: up"},
      {LMouseWheelParam::Create({5, 6}, 0, LMouseWheelParam::kLeft), "point(5, 6)  modifiers: 0x00000000  direction: up"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Narrow(c.param->ToString()), c.text);
}

// A class derived from a pooled record is larger than the pool's cells.
class TaggedMove : public LPointWithModifiersParam {
public:
  static RCPtr<TaggedMove> Create() { return RCPtr<TaggedMove>(new TaggedMove()); }
  // Adds 32 bytes, which no longer fit a cell sized for the base record.
  int64_t mTag[4] = {1, 2, 3, 4};

private:
  TaggedMove() : LPointWithModifiersParam({1, 1}, 0, 0) {}
  ~TaggedMove() override = default;
};

TEST(PointerParam, ReleasedRecordsGiveTheirCellsToTheNextOnes) {
  // Kept only to compare addresses; the record it points to is gone after the block.
  const void *cell = nullptr;
  {
    const RCPtr<LPointWithModifiersParam> move = LPointWithModifiersParam::Create({1, 2}, 0, 0);
    cell = move.Get();
  }
  // Created while the cell is free, so a pool that ignored the object's size would hand it out
  // here.
  const RCPtr<TaggedMove> tagged = TaggedMove::Create();
  // Both addresses are taken from the same base class, so the comparison doesn't depend on how the
  // derived object is laid out.
  EXPECT_NE(static_cast<const void *>(static_cast<LPointWithModifiersParam *>(tagged.Get())), cell)
      << "a larger object comes from the heap";
  const RCPtr<LPointWithModifiersParam> next = LPointWithModifiersParam::Create({3, 4}, 0, 0);
  EXPECT_EQ(static_cast<const void *>(next.Get()), cell) << "the cell freed last is taken first";
  // The tag must still be intact after another record has been placed in the pool.
  EXPECT_EQ(tagged->mTag[3], 4);
}

}  // namespace
}  // namespace BV
