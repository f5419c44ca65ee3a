/*
 * Runs a table of names and pattern lists through FileChooser::Matches, which splits a list at
 * semicolons, drops blanks before a pattern and ignores case.
 */
#include "platform/filedialog/FileChooser.h"

#include <gtest/gtest.h>

namespace {

using BV::Platform::FileChooser;

TEST(FileChooserTest, FilterPatternsIgnoreCaseAndStarDotStarTakesEveryFile) {
  struct Case {
    const char *name;
    const char *patterns;
    bool matches;
  };
  // A pattern must cover the whole name, so "bass.kvzp.bak" fails "*.kvzp"; "*.*" takes even
  // "bass", which has no dot, and an empty list takes nothing.
  const Case cases[] = {
      {"bass.kvzp", "*.kvzp", true},
      {"BASS.KVZP", "*.kvzp", true},
      {"bass.kvzp.bak", "*.kvzp", false},
      {"bass", "*.kvzp", false},
      {"bass", "*.*", true},
      {"bass.txt", " *.*", true},
      {"photo.JPG", "*.png; *.jpg", true},
      {"photo.gif", "*.png;*.jpg", false},
      {"a1.syx", "a?.syx", true},
      {"bass", "", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FileChooser::Matches(c.name, c.patterns), c.matches) << c.name << " / " << c.patterns;
}

}  // namespace
