/*
 * Renders Markdown through PreviewHarness and checks the outcome in the trace of drawn text
 * pieces, in the cache's blocks, heights and counters, and in ImGui's draw data for row stripes. A
 * test settles a text into a harness, then queues mouse, key or scroll input and runs further
 * frames with the same text. The trace is redone by each frame, so pointers from find() are good
 * only until the next one, and positions needed later are copied out first. Clicked links and
 * copied text are read back from the harness.
 */
#include "preview/layout/render_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "imgui_internal.h"
#include "preview/layout/block_view.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/text_metrics.h"
#include "preview_harness.h"

namespace tl::test {
namespace {

using preview::TracedText;
using test::PreviewHarness;

// Joins the pieces in trace order with nothing between them, so a word cut over several lines
// compares equal to its source. A space dropped at a line break would be missing from the result.
std::string joined(const std::vector<TracedText>& texts) {
  std::string out;
  for (const auto& t : texts) out += t.text;
  return out;
}

// The blank line after each sentence ends the paragraph, so the text parses into exactly `count`
// blocks. The number makes each paragraph different.
std::string paragraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "Parágrafo " + std::to_string(i) + " com algumas palavras para ocupar uma linha.\n\n";
  return text;
}

// Used as a mouse target: the middle of a piece stays on it whatever rounding is applied to its
// edges.
ImVec2 centre(const TracedText& t) { return ImVec2((t.min.x + t.max.x) / 2, (t.min.y + t.max.y) / 2); }

// --- Cache ---------------------------------------------------------------

TEST(RenderPreviewCache, UnchangedTextIsNotRebuiltAndOneCharacterChangeIs) {
  PreviewHarness h;
  std::string text = paragraphs(20);
  h.settle(text);
  EXPECT_EQ(h.cache.build_count, 1u);
  // measured_blocks is a running total, so the later checks compare against this value taken after
  // the first layout.
  std::uint64_t measured = h.cache.measured_blocks;

  h.frame(text);
  EXPECT_EQ(h.cache.build_count, 1u);
  EXPECT_EQ(h.cache.measured_blocks, measured) << "an unchanged frame measures nothing";

  // The offset 1 is the plain "a" after the "P", a single byte, so the two-byte "á" stays valid
  // UTF-8. The text also keeps its length, so the change can't be noticed by size alone.
  text[text.find("Parágrafo 7") + 1] = 'A';
  h.frame(text);
  EXPECT_EQ(h.cache.build_count, 2u);
  EXPECT_EQ(h.cache.measured_blocks, measured + 1) << "only the changed paragraph is measured again";
  EXPECT_EQ(h.cache.blocks.size(), 20u);
}

TEST(RenderPreviewCache, AnotherWidthMeasuresAgain) {
  PreviewHarness h({600, 400});
  std::string text = paragraphs(10);
  h.settle(text);
  // A copy, because the next frame at another width overwrites the heights in the cache.
  std::vector<float> wide = h.cache.layout.heights;
  h.set_pane({150, 400});
  h.frame(text);
  // The width affects measuring but not parsing, so the blocks are kept and the count stays at 1.
  EXPECT_EQ(h.cache.build_count, 1u);
  EXPECT_GT(h.cache.layout.heights[0], wide[0]) << "a narrow pane wraps the paragraph";
}

// --- Empty preview --------------------------------------------------------

TEST(RenderPreview, EmptyMessageForTextsWithoutBlocks) {
  // Emptiness is decided by the parsed blocks and not by the characters: the whitespace and the
  // HTML both have some, yet yield no block, so the message shows for them too.
  for (std::string_view text : {"", "   \n\t\n", "<div>\ntexto\n</div>\n"}) {
    PreviewHarness h({800, 400});
    h.settle(text);
    ASSERT_TRUE(h.cache.blocks.empty()) << text;
    std::vector<TracedText> texts = h.texts();
    EXPECT_EQ(joined(texts), "Nada para visualizar ainda — comece a digitar à esquerda.") << text;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].face, Face::Italic);
    EXPECT_EQ(texts[0].size, 15.0f);
    EXPECT_EQ(texts[0].colour, h.palette.weak_text);
    EXPECT_FLOAT_EQ(texts[0].min.y, h.origin.y + 16);
  }
}

// --- Headings -------------------------------------------------------------

TEST(RenderPreview, HeadingRunsAreDrawnOneBelowTheOther) {
  PreviewHarness h;
  // The spaces between the runs are not drawn, since each run gets a line of its own. That is why
  // the first piece is "Olá" without its trailing space.
  h.settle("# Olá *mundo* `x`\n");
  std::vector<TracedText> texts = h.texts(0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Olá");
  EXPECT_EQ(texts[0].face, Face::Bold);
  EXPECT_EQ(texts[1].text, "mundo");
  EXPECT_EQ(texts[1].face, Face::BoldItalic);
  // Only the two text runs are covered here; the code span has its own size and colour.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(texts[i].size, 30.0f);
    EXPECT_EQ(texts[i].colour, h.palette.accent);
    EXPECT_FLOAT_EQ(texts[i].min.x, h.origin.x);
  }
  EXPECT_FLOAT_EQ(texts[1].min.y, texts[0].max.y);
  EXPECT_FLOAT_EQ(texts[2].min.y, texts[1].max.y);
  // The code span keeps its own look: monospace half a point smaller.
  EXPECT_EQ(texts[2].face, Face::Mono);
  EXPECT_EQ(texts[2].size, 29.5f);
  EXPECT_EQ(texts[2].colour, h.palette.text);
}

TEST(RenderPreview, HeadingSizesAndColoursByLevel) {
  struct Case {
    const char* text;
    float size;
    // True for levels 1 and 2. Levels 3 to 6 take the plain text colour and differ by size alone.
    bool accent;
  } cases[] = {{"# a", 30, true},   {"## a", 25, true},    {"### a", 21, false},
               {"#### a", 18.5f, false}, {"##### a", 16.5f, false}, {"###### a", 15.5f, false}};
  for (const Case& c : cases) {
    PreviewHarness h;
    h.settle(c.text);
    const TracedText* t = h.find("a");
    ASSERT_NE(t, nullptr) << c.text;
    // Exact comparison of floats is fine here, because whole and half sizes are represented
    // exactly.
    EXPECT_EQ(t->size, c.size) << c.text;
    EXPECT_EQ(t->face, Face::Bold) << c.text;
    EXPECT_EQ(t->colour, c.accent ? h.palette.accent : h.palette.text) << c.text;
  }
}

// --- Text blocks ------------------------------------------------------------

TEST(RenderPreview, RunsOfAParagraphShareLinesAndWrapAtTheWidth) {
  // 220 is narrow enough to force several lines, yet wide enough for the first plain run to fit on
  // one. If that run wrapped, index 1 below would be its remainder and not the bold run.
  PreviewHarness h({220, 400});
  h.settle("Um texto **com negrito** e *itálico* que precisa de várias linhas nesta largura.\n");
  std::vector<TracedText> texts = h.texts(0);
  // Counts lines by distinct top edges. This works because plain, bold and italic pieces of a line
  // share exactly the same min.y.
  std::set<float> lines;
  for (const auto& t : texts) {
    lines.insert(t.min.y);
    EXPECT_LE(t.max.x, h.origin.x + h.width + 0.01f) << t.text;
  }
  EXPECT_GE(lines.size(), 3u);
  // The bold run starts on the first line, right after the plain text.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1].face, Face::Bold);
  EXPECT_FLOAT_EQ(texts[1].min.y, texts[0].min.y);
  EXPECT_FLOAT_EQ(texts[1].min.x, texts[0].max.x);
  // Nothing is lost or doubled but the spaces at line breaks.
  std::string all;
  for (const auto& t : texts) all += t.text;
  std::string expected = "Um texto com negrito e itálico que precisa de várias linhas nesta largura.";
  // Which spaces vanish depends on where the lines break, so they are taken out of both strings
  // before comparing. Removing single bytes can't damage the accented letters, as a space never
  // occurs inside a UTF-8 sequence.
  all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
  expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
  EXPECT_EQ(all, expected);
}

TEST(RenderPreview, AWordLongerThanTheLineIsCut) {
  PreviewHarness h({120, 400});
  // Sixty letters without a space leave no place to wrap, so the line has to be broken inside the
  // word.
  std::string word(60, 'm');
  h.settle(word);
  std::vector<TracedText> texts = h.texts(0);
  ASSERT_GE(texts.size(), 3u);
  // Getting the word back exactly also shows that no hyphen or other mark is added at the cuts.
  EXPECT_EQ(joined(texts), word);
  for (const auto& t : texts) {
    EXPECT_FLOAT_EQ(t.min.x, h.origin.x);
    EXPECT_LE(t.max.x, h.origin.x + h.width + 0.01f);
  }
}

TEST(RenderPreview, CodeSpanHasASpaceOfPaddingEachSideOnTheCodeBackground) {
  PreviewHarness h;
  h.settle("usar `x` aqui\n");
  // Found by kind and not by text. The loop keeps the last match, which is enough as the text has
  // a single code span.
  const TracedText* code = nullptr;
  for (const auto& t : h.trace.texts)
    if (t.kind == RunKind::CodeSpan) code = &t;
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->text, "x");
  EXPECT_EQ(code->face, Face::Mono);
  EXPECT_EQ(code->size, 14.5f);
  EXPECT_EQ(code->colour, h.palette.text);
  // The expected padding is measured with the same font and size as the span, or the widths would
  // not be comparable.
  ImFont* mono = h.ctx.fonts().font(Face::Mono, 14.5f);
  float space = preview::text_width(h.ctx.fonts().glyphs(), mono, 14.5f, " ");
  float x_width = preview::text_width(h.ctx.fonts().glyphs(), mono, 14.5f, "x");
  // With a space of zero width the two padding checks below would pass even if no padding were
  // drawn.
  EXPECT_GT(space, 0);
  // min and max enclose the padding, while text_pos is where the glyphs start. In a monospaced
  // face the space and the "x" are equally wide, so the box spans three advances.
  EXPECT_NEAR(code->text_pos.x - code->min.x, space, 0.01f);
  EXPECT_NEAR(code->max.x - (code->text_pos.x + x_width), space, 0.01f);
  ASSERT_TRUE(code->background.has_value());
  // In the background rectangle x is the left edge and z the right one.
  EXPECT_FLOAT_EQ(code->background->x, code->min.x);
  EXPECT_FLOAT_EQ(code->background->z, code->max.x);
  // Neighbouring text touches the padding, with its own spaces around it.
  const TracedText* before = h.find("usar ");
  ASSERT_NE(before, nullptr);
  // The piece "usar " ends with its own space, so the padding is added to that space and does not
  // replace it.
  EXPECT_FLOAT_EQ(before->max.x, code->min.x);
}

TEST(RenderPreview, StruckTextIsWeakInParagraphsAndKeepsTheHeadingColour) {
  PreviewHarness h;
  h.settle("~~velho~~\n\n## ~~antigo~~\n");
  const TracedText* para = h.find("velho");
  const TracedText* heading = h.find("antigo");
  ASSERT_TRUE(para && heading);
  EXPECT_TRUE(para->struck);
  EXPECT_EQ(para->colour, h.palette.weak_text);
  EXPECT_TRUE(heading->struck);
  // The colour of a level 2 heading: inside a heading the strike adds the line but does not switch
  // to the weak colour.
  EXPECT_EQ(heading->colour, h.palette.accent);
}

TEST(RenderPreview, DecorationsOfQuotesAndLists) {
  PreviewHarness h;
  // Gives three blocks, one for each list item: the quoted item is 0, the outer one 1 and the
  // nested one 2.
  h.settle("> - citado\n\n- fora\n  - dentro\n");
  // Block 0: the bar, its gap, then the bullet.
  std::vector<TracedText> quoted = h.texts(0);
  ASSERT_GE(quoted.size(), 3u);
  EXPECT_EQ(quoted[0].text, "\u258D ");
  EXPECT_EQ(quoted[0].colour, h.palette.accent);
  EXPECT_EQ(quoted[0].face, Face::Regular);
  EXPECT_FLOAT_EQ(quoted[0].min.x, h.origin.x);
  EXPECT_EQ(quoted[1].text, "• ");
  EXPECT_EQ(quoted[1].face, Face::Bold);
  EXPECT_EQ(quoted[1].colour, h.palette.weak_text);
  // The gap of 2 comes only after the quote bar. The item's text follows its bullet directly, as
  // the check on "citado" shows.
  EXPECT_FLOAT_EQ(quoted[1].min.x, quoted[0].max.x + 2);
  EXPECT_EQ(quoted[2].text, "citado");
  EXPECT_FLOAT_EQ(quoted[2].min.x, quoted[1].max.x);

  std::vector<TracedText> outer = h.texts(1), inner = h.texts(2);
  ASSERT_FALSE(outer.empty());
  ASSERT_FALSE(inner.empty());
  EXPECT_FLOAT_EQ(outer[0].min.x, h.origin.x);
  EXPECT_EQ(inner[0].text, "• ");
  // One level of nesting moves the marker 20 to the right, while the outer item starts at the
  // origin.
  EXPECT_FLOAT_EQ(inner[0].min.x, h.origin.x + 20);
}

TEST(RenderPreview, BallotMarkersAreAccentAndNotBold) {
  PreviewHarness h;
  // The block is built by hand and drawn directly, so the test does not depend on which Markdown
  // yields this marker.
  TextBlock block{{TextRun{"feito"}}, std::string("\u2611 "), 0, false};
  // Drawing without settle() means opening the frame and the window here. ImGui needs the window
  // begun inside the frame and ended before the frame is.
  h.ctx.begin_frame(1);
  ImGui::Begin("ballot");
  // Passing the harness's trace is what lets h.find() see the marker afterwards.
  preview::RichTextEnv env{h.ctx.fonts(), h.palette, nullptr, &h.trace};
  preview::show_text_block(block, env);
  ImGui::End();
  h.ctx.end_frame();
  const TracedText* marker = h.find("\u2611 ");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->face, Face::Regular);
  EXPECT_EQ(marker->colour, h.palette.accent);
}

// --- Links ------------------------------------------------------------------

TEST(RenderPreview, ClickOnALinkReportsItsDestination) {
  const std::string text = "Veja [o site](https://example.org/a?b=1) e [outro](https://outro.example) agora.\n";
  struct Case {
    const char* name;
    const char* press_on;    // text of the piece pressed on (null: elsewhere)
    const char* release_on;  // and released on
    // What must be reported after the release. It stays empty unless press and release fall on the
    // same link.
    std::vector<std::string> clicked;
  } cases[] = {
      {"press and release on the link", "o site", "o site", {"https://example.org/a?b=1"}},
      {"released elsewhere", "o site", nullptr, {}},
      {"pressed elsewhere", nullptr, "o site", {}},
      {"released on another link", "o site", "outro", {}},
  };
  for (const Case& c : cases) {
    PreviewHarness h({800, 400});
    h.settle(text);
    auto where = [&](const char* piece) {
      // A point inside the 800 by 400 pane but far below the paragraph, so no link is there.
      if (!piece) return ImVec2(h.origin.x + 700, h.origin.y + 200);
      const TracedText* t = h.find(piece);
      EXPECT_NE(t, nullptr) << piece;
      EXPECT_TRUE(t && t->link_url.has_value());
      return t ? centre(*t) : ImVec2();
    };
    // Four frames: hover, press, move with the button held, release. Each state needs a frame of
    // its own for ImGui to see the button change, and where() looks the piece up again each time
    // because the trace has been redone.
    h.mouse(where(c.press_on), false);
    h.frame(text);
    h.mouse(where(c.press_on), true);
    h.frame(text);
    h.mouse(where(c.release_on), true);
    h.frame(text);
    h.mouse(where(c.release_on), false);
    h.frame(text);
    EXPECT_EQ(h.clicked_links, c.clicked) << c.name;
  }
}

TEST(RenderPreview, LinksAreDrawnInTheLinkColour) {
  PreviewHarness h;
  h.settle("[**forte**](https://a.example)\n");
  const TracedText* t = h.find("forte");
  ASSERT_NE(t, nullptr);
  // The link colour replaces the text colour, while the face still follows the emphasis inside the
  // link.
  EXPECT_EQ(t->colour, h.palette.link_color);
  EXPECT_EQ(t->face, Face::Bold);
  EXPECT_EQ(t->link_url, std::optional<std::string>("https://a.example"));
}

// --- Code listings -------------------------------------------------------------

TEST(RenderPreview, CodeListingShowsTheLanguageInUpperCaseAndTheCodeInMonospace) {
  PreviewHarness h;
  // The "ß" upper-cases to two letters, so six letters become the seven of "STRASSE". Changing
  // bytes one by one would not give that.
  h.settle("```straße\nlinha 1\n  *linha* 2\n```\n");
  const TracedText* label = h.find("STRASSE");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->size, 10.0f);
  EXPECT_EQ(label->colour, h.palette.weak_text);
  const TracedText* one = h.find("linha 1");
  // The asterisks and the two leading spaces must survive, since nothing inside a listing is read
  // as Markdown.
  const TracedText* two = h.find("  *linha* 2");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->face, Face::Mono);
  EXPECT_EQ(one->size, 13.5f);
  EXPECT_EQ(one->colour, h.palette.text);
  // Consecutive lines are exactly one line height apart, with no item spacing in between.
  EXPECT_FLOAT_EQ(two->min.y - one->min.y, preview::line_height(13.5f));
  EXPECT_FLOAT_EQ(one->min.x, h.origin.x + 10);
}

TEST(RenderPreview, CodeSelectedWithTheMouseIsCopiedWithCtrlC) {
  PreviewHarness h;
  const std::string text = "```\nprimeira\nsegunda\n```\n";
  h.settle(text);
  const TracedText* first = h.find("primeira");
  const TracedText* second = h.find("segunda");
  ASSERT_TRUE(first && second);
  ImFont* mono = h.ctx.fonts().font(Face::Mono, 13.5f);
  // Measured in the listing's own font and size, so the end point lands just behind the third
  // letter of "segunda".
  float three = preview::text_width(h.ctx.fonts().glyphs(), mono, 13.5f, "seg");
  // One point inside the first letter is still nearer to its left edge, so the selection begins
  // before it. The end point uses the same margin, which keeps "u" out.
  ImVec2 start(first->min.x + 1, centre(*first).y);                 // before "p"
  ImVec2 end(second->min.x + three + 1, centre(*second).y);          // after "seg"
  h.mouse(start, false);
  h.frame(text);
  h.mouse(start, true);
  h.frame(text);
  h.mouse(end, true);
  h.frame(text);
  h.mouse(end, false);
  h.frame(text);
  // Selecting alone fills prim. clip stays empty until Ctrl+C is pressed.
  EXPECT_EQ(h.clipboard.prim, "primeira\nseg");
  EXPECT_EQ(h.clipboard.clip, "");
  h.events.push_back(KeyPress{Key::C, Modifiers{.ctrl = true}});
  h.frame(text);
  EXPECT_EQ(h.clipboard.clip, "primeira\nseg");

  // A click elsewhere ends the selection; Ctrl+C then copies nothing.
  h.clipboard.clip.clear();
  // The press already has to end the selection, because Ctrl+C arrives together with the release
  // in the next frame.
  h.mouse(ImVec2(h.origin.x + 300, h.origin.y + 300), true);
  h.frame(text);
  h.mouse(ImVec2(h.origin.x + 300, h.origin.y + 300), false);
  h.events.push_back(KeyPress{Key::C, Modifiers{.ctrl = true}});
  h.frame(text);
  EXPECT_EQ(h.clipboard.clip, "");
}

// --- Tables -----------------------------------------------------------------------

// True when a triangle filled with `colour` covers `point`.
bool filled_at(const ImDrawData* data, ImU32 colour, ImVec2 point) {
  // Compares with the bounding box of each triangle. For an upright rectangle, drawn as two
  // triangles, each box equals the whole rectangle, so a point anywhere in a stripe is found
  // whichever half it lies in.
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // The bound also skips commands with fewer than three indices, such as callbacks, which have
      // none.
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        // The box starts inside out, so the first corner sets both its ends.
        ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        bool all = true;
        for (unsigned k = 0; k < 3; ++k) {
          // Indices are relative to the command's own vertex offset. Without adding it, a list
          // with several offsets would read the wrong vertices.
          const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i + k] + cmd.VtxOffset];
          // All three corners must have the colour, which leaves out antialiased fringes that fade
          // to transparent.
          all = all && v.col == colour;
          lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
          hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
        }
        if (all && point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y) return true;
      }
    }
  }
  return false;
}

TEST(RenderPreview, TableHeaderIsBoldAndOddRowsAreStriped) {
  PreviewHarness h;
  h.settle("| **Nome** e mais coisas | Valor |\n|---|--:|\n| a | [ligação](https://x.example) |\n| b | `c` |\n| d | |\n");
  const TracedText* bold = h.find("Nome");
  const TracedText* plain = h.find("e mais coisas");
  ASSERT_TRUE(bold && plain);
  EXPECT_EQ(bold->face, Face::Bold);
  EXPECT_EQ(plain->face, Face::Bold) << "header cells are bold throughout";
  EXPECT_EQ(bold->size, 14.0f);
  EXPECT_FLOAT_EQ(plain->min.y, bold->max.y) << "runs of a cell are stacked";
  EXPECT_FLOAT_EQ(plain->min.x, bold->min.x);

  const TracedText* a = h.find("a");
  const TracedText* b = h.find("b");
  const TracedText* d = h.find("d");
  ASSERT_TRUE(a && b && d);
  EXPECT_EQ(a->face, Face::Regular);
  EXPECT_EQ(a->size, 14.0f);
  const TracedText* code = h.find("c");
  ASSERT_NE(code, nullptr);
  // Half a point below the cell's 14, the same step that takes a heading's code span from 30 to
  // 29.5.
  EXPECT_EQ(code->size, 13.5f);
  // Body rows 1 and 3 (grid rows 1 and 3) are shaded, row 2 is not.
  EXPECT_TRUE(filled_at(h.draw_data, h.palette.row_stripe, centre(*a)));
  EXPECT_TRUE(filled_at(h.draw_data, h.palette.row_stripe, centre(*d)));
  EXPECT_FALSE(filled_at(h.draw_data, h.palette.row_stripe, centre(*b)));
  EXPECT_FALSE(filled_at(h.draw_data, h.palette.row_stripe, centre(*bold)));
  // The second column starts 18 after the widest cell of the first.
  const TracedText* value = h.find("Valor");
  ASSERT_NE(value, nullptr);
  // The runs of the header cell are stacked, so the cell is as wide as the wider run and not as
  // their sum.
  EXPECT_NEAR(value->min.x - std::max(bold->max.x, plain->max.x), 18.0f, 1.0f);

  // A link in a cell is reported on click.
  const TracedText* link = h.find("ligação");
  ASSERT_NE(link, nullptr);
  const ImVec2 at = centre(*link);  // the trace is redone by every frame
  // Has to equal the text settled above, so that the link is still at the copied position when the
  // mouse gets there.
  const std::string text = "| **Nome** e mais coisas | Valor |\n|---|--:|\n| a | [ligação](https://x.example) |\n| b | `c` |\n| d | |\n";
  h.mouse(at, false);
  h.frame(text);
  h.mouse(at, true);
  h.frame(text);
  h.mouse(at, false);
  h.frame(text);
  EXPECT_EQ(h.clicked_links, std::vector<std::string>{"https://x.example"});
}

TEST(RenderPreview, TableColumnsFollowThePaneWidth) {
  // The unbroken 300 letters are too long for either pane, so the first column must give way for
  // the second to stay in view.
  const std::string text = "| cabeçalho | outro |\n|---|---|\n| " + std::string(300, 'x') + " palavra | y |\n";
  PreviewHarness h({900, 400});
  h.settle(text);
  const TracedText* y_wide = h.find("y");
  ASSERT_NE(y_wide, nullptr);
  // Copied because settling at the new width redoes the trace.
  float wide_x = y_wide->min.x;
  h.set_pane({400, 400});
  h.settle(text);
  const TracedText* y_narrow = h.find("y");
  ASSERT_NE(y_narrow, nullptr);
  EXPECT_LT(y_narrow->min.x, wide_x);
  EXPECT_LE(y_narrow->max.x, h.origin.x + h.width + 0.5f);
}

TEST(RenderPreview, ListingsAndTablesAreIdentifiedByTheirOrdinal) {
  // Something inserted above them changes their block index, not their
  // identity. The table is wider than the pane, so it has a scroll area.
  std::string wide = "|", rule = "|";
  // The comma joins both appends into one loop body, so header and rule get the same number of
  // columns.
  for (int c = 0; c < 20; ++c) wide += " coluna |", rule += "---|";
  const std::string body = "```\ncódigo\n```\n\n" + wide + "\n" + rule + "\n";
  // The second text puts a paragraph and a heading on top, which moves the listing from block 0 to
  // 2 and the table from 1 to 3.
  for (const std::string& text : {body, "Texto acima.\n\n# Título\n\n" + body}) {
    PreviewHarness h;
    bool listing = false, table = false;
    // Must run while the preview's window is current: GetID hashes onto that window's ID stack,
    // and the names built below start with its name.
    h.inside = [&] {
      ImGui::PushID("code");
      // Ordinals start at 1 and are counted for each kind apart, so the table is also number 1
      // although a listing precedes it.
      ImGui::PushID(1);
      ImGuiID scroll = ImGui::GetID("scroll");
      ImGui::PopID();
      ImGui::PopID();
      ImGui::PushID("table");
      ImGui::PushID(1);
      ImGuiID grid = ImGui::GetID("grid");
      ImGui::PopID();
      ImGui::PopID();
      char name[256];
      // ImGui names a child window after its parent, a slash and the ID in eight hex digits.
      std::snprintf(name, sizeof name, "%s/%08X", ImGui::GetCurrentWindow()->Name, scroll);
      ImGuiWindow* w = ImGui::FindWindowByName(name);
      // ImGui also keeps windows of past frames, so finding one is not enough: Active tells that
      // it was submitted in this frame.
      listing = w && w->Active;
      std::snprintf(name, sizeof name, "%s/%08X", ImGui::GetCurrentWindow()->Name, grid);
      ImGuiWindow* t = ImGui::FindWindowByName(name);
      table = t && t->Active;
    };
    h.settle(text);
    EXPECT_TRUE(listing) << text;
    EXPECT_TRUE(table) << text;
  }
}

// --- Layout ------------------------------------------------------------------------

const char* const kEveryKind =
    "# Título\n\nTexto com **negrito**, `código` e [ligação](https://a.example).\n\n"
    "## Segundo\n\n> citação\n\n- um\n- dois\n  1. três\n\n---\n\n"
    "```rust\nfn main() {}\n```\n\n"
    "| a | b |\n|---|---|\n| **um** dois | `três` |\n| | quatro cinco seis sete oito nove dez onze doze |\n\n"
    "###### Fim\n\n    recuado\n";

TEST(RenderPreviewLayout, DrawnHeightsAreTheMeasuredOnes) {
  for (float pane : {700.0f, 260.0f, 120.0f}) {
    // At a height of 3000 every block is in view even at the narrowest width, so all of them go
    // through drawing.
    PreviewHarness h({pane, 3000});
    h.settle(kEveryKind);
    ASSERT_EQ(h.trace.drawn_blocks.size(), h.cache.blocks.size()) << "everything shows";
    for (std::size_t i = 0; i < h.cache.blocks.size(); ++i) {
      // Measures each block afresh and compares with the height in the layout. If the two drifted
      // apart, every block below would be misplaced.
      float measured = preview::measure_block(h.cache.blocks[i], h.width, h.cache.layout.code_widths[i],
                                              h.ctx.fonts(), ImGui::GetStyle().ItemSpacing.y);
      EXPECT_FLOAT_EQ(h.cache.layout.heights[i], measured) << "block " << i << " at width " << pane;
    }
    // The last entry of tops is the bottom of the final block, and so the height of the whole
    // document.
    EXPECT_FLOAT_EQ(h.content_height, static_cast<float>(h.cache.layout.tops.back()));
  }
}

TEST(RenderPreviewLayout, OnlyBlocksInTheVisiblePartAreDrawn) {
  PreviewHarness h({500, 300});
  std::string text = paragraphs(400);
  h.settle(text);
  const auto& tops = h.cache.layout.tops;
  ASSERT_FALSE(h.trace.drawn_blocks.empty());
  EXPECT_EQ(h.trace.drawn_blocks.front(), 0u);
  EXPECT_LT(h.trace.drawn_blocks.size(), 30u);
  // tops has one entry more than there are blocks, so the entry after a block's own is where that
  // block ends.
  EXPECT_GE(tops[h.trace.drawn_blocks.back() + 1], h.view_height) << "the last visible block is drawn";
  // The scroll range still covers the whole document.
  EXPECT_FLOAT_EQ(h.content_height, static_cast<float>(tops.back()));

  // Five points into block 200, so that its top is cut off. It must still be the first one drawn,
  // not 201.
  float target = static_cast<float>(tops[200]) + 5;
  h.scroll_to(target);
  // Two frames give the requested scroll time to take effect before the trace is read.
  h.frame(text);
  h.frame(text);
  ASSERT_FLOAT_EQ(h.scroll_y, target);
  EXPECT_EQ(h.trace.drawn_blocks.front(), 200u);
  EXPECT_GE(tops[h.trace.drawn_blocks.back() + 1], target + h.view_height);
  // Together with the line above: the last drawn block starts above the lower edge of the view and
  // ends at or below it, so there is neither a gap nor a block too many.
  EXPECT_LT(tops[h.trace.drawn_blocks.back()], target + h.view_height);
  // What is drawn sits where the measured tops say.
  std::vector<TracedText> texts = h.texts(200);
  ASSERT_FALSE(texts.empty());
  // The origin moves with the scrolled content, so the scroll offset is not subtracted again.
  EXPECT_FLOAT_EQ(texts[0].min.y, h.origin.y + static_cast<float>(tops[200]));
}

}  // namespace
}  // namespace tl::test
