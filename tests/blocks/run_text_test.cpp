// The compact texts of the block model: the same values as the strings they
// stand for, whichever way each one is stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "preview/blocks/optional_text.h"
#include "preview/blocks/run_text.h"

namespace tl {
namespace {

// Around the size kept in place, and well beyond it.
const std::vector<std::string> kTexts = {"", "a", "• ", "12345678901234", "123456789012345", "1234567890123456",
                                         std::string(200, 'x'), std::string("nul\0inside", 10), "ação é ótima!!"};

// Views and sizes are compared as well as equality, so the text with a NUL inside fails if any
// step stops at that byte.
TEST(RunText, HoldsEveryTextAsAStringWould) {
  for (const std::string& text : kTexts) {
    RunText run(text);
    EXPECT_EQ(run.view(), text);
    EXPECT_EQ(run.size(), text.size());
    EXPECT_EQ(run.empty(), text.empty());
    RunText copy = run;
    EXPECT_EQ(copy, run);
    EXPECT_EQ(copy.view(), text);
    RunText moved = std::move(copy);
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
    // Each text is assigned over every other and over itself, 81 pairs in all, so the target
    // changes between short and long texts in both directions.
    for (const std::string& other : kTexts) {
      RunText assigned(other);
      assigned = run;
      EXPECT_EQ(assigned.view(), text) << other;
      EXPECT_EQ(RunText(other) == run, other == text) << other;
    }
  }
}

// The view points into the run's own storage, so assign must not free or overwrite those bytes
// before it has copied them.
TEST(RunText, TakesAPartOfItsOwnText) {
  for (const std::string& text : kTexts) {
    // An empty text has to be skipped, because substr(1) would throw std::out_of_range on it.
    if (text.size() < 2) continue;
    RunText run(text);
    run.assign(run.view().substr(1));
    EXPECT_EQ(run.view(), text.substr(1));
  }
}

TEST(RunText, IsChangedInPlace) {
  RunText run(std::string(40, 'a'));
  for (char& c : run) c = 'b';
  EXPECT_EQ(run, std::string(40, 'b'));
}

// Absent and empty must stay different values, also after a copy and a reset; code that treated
// size 0 as absent would fail here.
TEST(OptionalRunText, TellsAnEmptyTextFromNone) {
  const OptionalRunText none;
  const OptionalRunText empty{std::string()};
  EXPECT_FALSE(none);
  EXPECT_TRUE(empty);
  EXPECT_NE(none, empty);
  EXPECT_EQ(none, OptionalRunText(std::nullopt));
  for (const std::string& text : kTexts) {
    OptionalRunText marker(text);
    ASSERT_TRUE(marker);
    EXPECT_EQ(*marker, text);
    OptionalRunText copy = marker;
    EXPECT_EQ(copy, marker);
    EXPECT_NE(copy, none);
    copy.reset();
    EXPECT_EQ(copy, none);
    EXPECT_EQ(OptionalRunText(std::optional<std::string>(text)), marker);
  }
}

// The conversion back to std::optional<std::string> must keep an empty text present, and assigning
// none must clear a text of any length.
TEST(OptionalText, ReadsAsAnOptionalString) {
  const OptionalText none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.value_or("fallback"), "fallback");
  for (const std::string& text : kTexts) {
    OptionalText url(text);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, text);
    EXPECT_NE(url, none);
    OptionalText copy = url;
    EXPECT_EQ(copy, url);
    EXPECT_EQ(std::optional<std::string>(copy), std::optional<std::string>(text));
    copy = none;
    EXPECT_EQ(copy, none);
  }
}

// A link's picture description rides with its destination.
TEST(OptionalText, KeepsANoteWithTheText) {
  for (const std::string& text : kTexts) {
    OptionalText url(text);
    EXPECT_FALSE(url.note());
    for (const std::string& note : kTexts) {
      OptionalText noted = url;
      noted.set_note(note);
      // The notes tried include an empty one, which has to count as present and so differ from no
      // note.
      ASSERT_TRUE(noted.note()) << note;
      EXPECT_EQ(*noted.note(), note);
      EXPECT_EQ(*noted, text);
      // Equality takes the note into account, so two equal texts differ when just one carries a
      // note.
      EXPECT_NE(noted, url);
      OptionalText copy = noted;
      EXPECT_EQ(copy, noted);
      copy.set_note(std::nullopt);
      EXPECT_EQ(copy, url);
      // The argument refers to the text being replaced, so it must be read before the old storage
      // goes.
      noted.emplace(*noted);
      EXPECT_EQ(noted, url);  // a new text goes without the old one's note
    }
  }
  // A note needs a text to go with: set on an absent one it is dropped, and the value stays
  // absent.
  OptionalText none;
  none.set_note("nothing to go with");
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.note());
}

}  // namespace
}  // namespace tl
