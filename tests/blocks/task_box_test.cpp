// Task boxes: where the box of an item is in its source, and the edit a
// click makes.
#include "preview/blocks/task_box.h"

#include <gtest/gtest.h>

#include <string>

#include "preview/blocks/build_blocks.h"

namespace tl {
namespace {

struct ToggleCase {
  // Becomes part of the test's name in gtest, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string text;   // one task item (first block)
  std::string after;  // the text once its box is toggled
};

class TaskToggle : public testing::TestWithParam<ToggleCase> {};

// Goes the way from a drawn block back to its source: the block's span gives a position,
// task_box_before finds the box before it, and the box's three bytes are replaced. In "- [ ]
// fazer" the box is at byte 2, so bytes 2 to 4 become "[x]" and the rest stays as it was.
TEST_P(TaskToggle, EditsTheBoxInTheSource) {
  const std::string& text = GetParam().text;
  const SpannedBlocks built = build_spanned_blocks(text, nullptr, MarkdownFeatures::all());
  ASSERT_FALSE(built.spans.empty());
  const std::optional<TaskBox> box = task_box_before(text, built.spans.front().begin);
  ASSERT_TRUE(box);
  std::string edited = text;
  edited.replace(box->pos, 3, toggled_box(box->done));
  EXPECT_EQ(edited, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskToggle,
    testing::Values(ToggleCase{"Open", "- [ ] fazer\n", "- [x] fazer\n"},
                    ToggleCase{"Done", "- [x] feito\n", "- [ ] feito\n"},
                    ToggleCase{"DoneUpperCase", "* [X] feito\n", "* [ ] feito\n"},
                    ToggleCase{"Ordered", "1. [ ] um\n", "1. [x] um\n"},
                    ToggleCase{"Quoted", "> - [x] citado\n", "> - [ ] citado\n"},
                    ToggleCase{"WideGap", "-   [ ]   longe\n", "-   [x]   longe\n"},
                    ToggleCase{"StyledText", "- [ ] **forte**\n", "- [x] **forte**\n"},
                    ToggleCase{"LinkText", "- [ ] [site](x)\n", "- [x] [site](x)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The outer item has no box and must not be given the one of the item inside it. The inner box is
// at byte 8: four bytes of "- a\n", two spaces and "- ".
TEST(TaskToggle, NestedItemIsFoundFromItsOwnBlock) {
  const std::string text = "- a\n  - [ ] b\n";
  const SpannedBlocks built = build_spanned_blocks(text);
  ASSERT_EQ(built.spans.size(), 2u);
  EXPECT_FALSE(task_box_before(text, built.spans[0].begin));
  EXPECT_EQ(task_box_before(text, built.spans[1].begin), (TaskBox{8, false}));
}

TEST(TaskToggle, NoBoxWhereNoneIs) {
  for (const char* text : {"- a\n", "texto\n", "a[ ]b\n", "[x]"}) {
    const std::string t = text;
    EXPECT_FALSE(task_box_before(t, t.find_first_not_of("- ")));
  }
  // A position past the end of the text is answered with no box.
  EXPECT_FALSE(task_box_before("abc", 99));
}

}  // namespace
}  // namespace tl
