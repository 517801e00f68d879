/*
 * Builds the preview's flat block list from md4c's enter, leave and text events. Inline text
 * gathers in `runs` under the open spans' styles, until end_text_block, a heading's end or a table
 * cell's end takes it. Code, table rows and image descriptions gather in state of their own
 * (`listing`, `table` with `row`, `image`), which also decides where later text goes. The newest
 * run's text lives in last_content, and append_run or take_runs must write it back before that run
 * is left. finish closes what is pending and moves the blocks out, so it comes last.
 */
#include "preview/blocks/block_builder.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "document/white_space.h"
#include "preview/blocks/char_refs.h"
#include "preview/blocks/task_box.h"

namespace tl {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view bullet_marker = "\xE2\x80\xA2 ";       // "• "

// Stops at zero, so an unmatched leave event cannot wrap the unsigned depth round to a huge value.
void decrement(unsigned& depth) {
  if (depth > 0) --depth;
}

// md4c hands attributes over in pieces, with entities still written out.
void append_attribute(std::string& out, const MD_ATTRIBUTE& attribute) {
  if (attribute.size == 0 || attribute.substr_offsets == nullptr) return;
  CharRefScratch scratch;
  for (std::size_t i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
    MD_OFFSET begin = attribute.substr_offsets[i];
    // Each piece ends where the next offset begins, and the last offset equals the size. "a&amp;b"
    // has offsets 0, 1, 6, 7 and comes out as "a&b".
    std::string_view piece(attribute.text + begin, attribute.substr_offsets[i + 1] - begin);
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY: out += decode_char_ref(piece, scratch); break;
      case MD_TEXT_NULLCHAR: out += replacement_character; break;
      default: out += piece; break;
    }
  }
}

std::string attribute_text(const MD_ATTRIBUTE& attribute) {
  std::string out;
  append_attribute(out, attribute);
  return out;
}

// Appends `piece` with every NUL byte replaced by U+FFFD.
void append_without_nul(std::string& out, std::string_view piece) {
  while (!piece.empty()) {
    const void* nul = std::memchr(piece.data(), '\0', piece.size());
    if (nul == nullptr) {
      out += piece;
      return;
    }
    // For "a\0b", n is 1: "a" and U+FFFD are appended, two bytes are dropped, and "b" goes through
    // the next round.
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data());
    out += piece.substr(0, n);
    out += replacement_character;
    piece.remove_prefix(n + 1);
  }
}

std::string ordered_marker(std::uint64_t number) {
  std::string marker = std::to_string(number);
  marker += ". ";
  return marker;
}

}  // namespace

// ---- blocks -----------------------------------------------------------------

void BlockBuilder::enter_block(MD_BLOCKTYPE type, const void* detail) {
  switch (type) {
    case MD_BLOCK_H: {
      // Text still pending here belongs to a tight list item (md4c sends no
      // paragraph there); it is not part of the heading.
      end_text_block();
      unsigned level = static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level;
      // Set only after end_text_block, which would otherwise turn the list item's pending text
      // into the heading. Levels are held to 1..6: 0 becomes 1 and 9 becomes 6.
      heading_level = level < 1 ? 1 : level > 6 ? 6 : level;
      break;
    }
    case MD_BLOCK_HTML:
      end_text_block();
      in_html_block = true;
      break;
    case MD_BLOCK_HR:
      end_text_block();
      blocks.emplace_back(RuleBlock{});
      break;
    case MD_BLOCK_QUOTE:
      end_text_block();
      // Raised after the pending text is closed, so text before the quote is not marked as quoted.
      // The lists below keep the same order for the sake of indent_level.
      ++quote_depth;
      break;
    case MD_BLOCK_UL:
      end_text_block();
      lists.push_back({1, false});
      break;
    case MD_BLOCK_OL:
      // md4c always gives ordered lists their start number.
      end_text_block();
      lists.push_back({static_cast<const MD_BLOCK_OL_DETAIL*>(detail)->start, true});
      break;
    case MD_BLOCK_LI: start_item(*static_cast<const MD_BLOCK_LI_DETAIL*>(detail)); break;
    case MD_BLOCK_CODE: start_listing(*static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)); break;
    case MD_BLOCK_TABLE:
      end_text_block();
      table.emplace();
      table_columns = static_cast<const MD_BLOCK_TABLE_DETAIL*>(detail)->col_count;
      table->rows.reserve(static_cast<const MD_BLOCK_TABLE_DETAIL*>(detail)->body_row_count);
      in_table_head = false;
      break;
    case MD_BLOCK_THEAD: in_table_head = true; break;
    case MD_BLOCK_TR:
      row.clear();
      row.reserve(table_columns);
      break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD: runs.clear(); break;
    case MD_BLOCK_DOC:
    case MD_BLOCK_P:
    case MD_BLOCK_TBODY: break;
  }
}

void BlockBuilder::leave_block(MD_BLOCKTYPE type) {
  switch (type) {
    case MD_BLOCK_P: end_text_block(); break;
    case MD_BLOCK_H:
      if (!runs.empty()) blocks.emplace_back(HeadingBlock{take_runs(), heading_level.value_or(1)});
      heading_level.reset();
      break;
    case MD_BLOCK_HTML: in_html_block = false; break;
    case MD_BLOCK_QUOTE:
      end_text_block();
      decrement(quote_depth);
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      end_text_block();
      if (!lists.empty()) lists.pop_back();
      break;
    case MD_BLOCK_LI:
      end_text_block();
      // An item without a text block of its own, such as an empty one, must not pass its marker on
      // to the next text.
      pending_marker.reset();
      // A task box that no text block used goes with its item, like its marker.
      task_state = TaskState::NoTask;
      break;
    case MD_BLOCK_CODE: end_listing(); break;
    case MD_BLOCK_THEAD: end_table_head(); break;
    case MD_BLOCK_TR: end_table_row(); break;
    case MD_BLOCK_TH:
    // An empty cell is stored as well, as a Cell without runs, so the cells after it keep their
    // columns.
    case MD_BLOCK_TD: row.push_back(take_runs()); break;
    case MD_BLOCK_TABLE: end_table(); break;
    case MD_BLOCK_DOC:
    case MD_BLOCK_HR:
    case MD_BLOCK_TBODY: break;
  }
}

void BlockBuilder::end_text_block() {
  // Returning here leaves the marker and the task box pending, so they wait for the item's first
  // real text.
  if (runs.empty()) return;
  std::vector<TextRun> taken = take_runs();
  if (heading_level) {
    blocks.emplace_back(HeadingBlock{std::move(taken), *heading_level});
    heading_level.reset();
    return;
  }
  // A task box takes the place of the bullet or number. Whichever is used is cleared with it, so
  // the item's second paragraph gets no marker.
  OptionalRunText marker;
  switch (task_state) {
    case TaskState::OpenTask:
      marker = kOpenTaskMarker;
      pending_marker.reset();
      break;
    case TaskState::DoneTask:
      marker = kDoneTaskMarker;
      pending_marker.reset();
      break;
    case TaskState::NoTask:
      marker = std::exchange(pending_marker, std::nullopt);
      break;
  }
  task_state = TaskState::NoTask;
  // Text in a list inside another list has two lists open and gets level 1; text in a single list
  // and text in none both get 0.
  unsigned indent_level = lists.empty() ? 0 : static_cast<unsigned>(lists.size() - 1);
  blocks.emplace_back(TextBlock{std::move(taken), std::move(marker), indent_level, quote_depth > 0});
}

std::vector<Block> BlockBuilder::finish() {
  end_text_block();
  return std::move(blocks);
}

void BlockBuilder::start_item(const MD_BLOCK_LI_DETAIL& detail) {
  // In a tight list the parent item's text may still be pending; it must be closed with its own
  // marker before pending_marker is overwritten.
  end_text_block();
  if (lists.empty()) {
    pending_marker.reset();
  } else if (ListFrame& list = lists.back(); list.ordered) {
    // The number advances even when a task box later replaces the marker. A list starting at 3
    // gives "3. " and then "4. ".
    pending_marker = ordered_marker(list.next_number);
    ++list.next_number;
  } else {
    pending_marker = bullet_marker;
  }
  // md4c reports the task box with the item rather than as an event of its own.
  if (detail.is_task)
    task_state = detail.task_mark == ' ' ? TaskState::OpenTask : TaskState::DoneTask;
}

// ---- code listings ----------------------------------------------------------

void BlockBuilder::start_listing(const MD_BLOCK_CODE_DETAIL& detail) {
  end_text_block();
  std::optional<std::string> language;
  // Indented code has no fence character and so no language. An info string of white space alone
  // also leaves it absent, which keeps CodeListing's language never empty.
  if (detail.fence_char != 0) {
    std::string info = attribute_text(detail.info);
    std::string_view trimmed = trim_white_space(info);
    if (!trimmed.empty()) language.emplace(trimmed);
  }
  // The buffer of the previous listing is reused for its capacity; the clear below removes
  // whatever text it still holds.
  listing.emplace(OpenListing{std::move(language), std::move(spare_code)});
  listing->code.clear();
  code_nul_reported = false;
}

void BlockBuilder::append_code(std::string_view piece) {
  // A NUL reported by its own event has already been written as U+FFFD. When the next piece starts
  // with that same NUL it is skipped, so it does not appear twice. The flag holds for one piece
  // only.
  if (code_nul_reported && !piece.empty() && piece.front() == '\0') piece.remove_prefix(1);
  code_nul_reported = false;
  append_without_nul(listing->code, piece);
}

void BlockBuilder::end_listing() {
  if (!listing) return;
  std::string_view code = listing->code;
  // "a\n\n" is cut to "a". Code made of line feeds alone becomes empty, and its block is still
  // added.
  code = code.substr(0, code.find_last_not_of('\n') + 1);  // npos + 1 == 0
  // The block gets a copy of just the trimmed text, while the large buffer goes back to spare_code
  // for the next listing.
  blocks.emplace_back(CodeListing{std::string(code), std::move(listing->language)});
  spare_code = std::move(listing->code);
  listing.reset();
}

// ---- tables -----------------------------------------------------------------

void BlockBuilder::end_table_head() {
  // A header row closed by its own TR event is already stored by end_table_row, leaving `row`
  // empty; the check keeps that from overwriting the header with nothing.
  if (table && !row.empty()) {
    table->header = std::move(row);
    row.clear();
  }
  in_table_head = false;
}

void BlockBuilder::end_table_row() {
  // The row is emptied even when no table is open, so its cells cannot reach a later one. clear()
  // gives the moved-from vector a known state.
  std::vector<Cell> taken = std::move(row);
  row.clear();
  if (!table) return;
  if (in_table_head)
    table->header = std::move(taken);
  else
    table->rows.push_back(std::move(taken));
}

void BlockBuilder::end_table() {
  if (!table) return;
  blocks.emplace_back(TableBlock{std::move(table->header), std::move(table->rows)});
  table.reset();
}

// ---- spans ------------------------------------------------------------------

void BlockBuilder::enter_span(MD_SPANTYPE type, const void* detail) {
  switch (type) {
    // Styles are counted rather than flagged: with strong inside strong, the inner end leaves the
    // text strong until the outer one closes.
    case MD_SPAN_STRONG: ++strong_depth; break;
    case MD_SPAN_EM: ++emphasis_depth; break;
    case MD_SPAN_DEL: ++strike_depth; break;
    case MD_SPAN_A:
      // `link` is engaged even when the destination is empty, so such text still becomes a
      // LinkText run. The string's buffer passes between link and spare_link to save an allocation
      // for each link.
      link.emplace(std::move(spare_link));
      link->clear();
      append_attribute(*link, static_cast<const MD_SPAN_A_DETAIL*>(detail)->href);
      break;
    case MD_SPAN_IMG:
      image.emplace(OpenImage{attribute_text(static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->src), {}});
      break;
    case MD_SPAN_LATEXMATH:
    case MD_SPAN_LATEXMATH_DISPLAY:
      math = type == MD_SPAN_LATEXMATH ? RunKind::Math : RunKind::DisplayMath;
      // Makes append_run start a new run for this formula; two formulas side by side would
      // otherwise merge into one.
      formula_begins = true;
      break;
    // Code spans arrive as typed text pieces.
    case MD_SPAN_CODE:
    case MD_SPAN_WIKILINK:
    case MD_SPAN_U: break;
  }
}

void BlockBuilder::leave_span(MD_SPANTYPE type) {
  switch (type) {
    case MD_SPAN_STRONG: decrement(strong_depth); break;
    case MD_SPAN_EM: decrement(emphasis_depth); break;
    case MD_SPAN_DEL: decrement(strike_depth); break;
    case MD_SPAN_A:
      if (link) spare_link = std::move(*link);
      link.reset();
      break;
    case MD_SPAN_IMG: end_image(); break;
    case MD_SPAN_LATEXMATH:
    case MD_SPAN_LATEXMATH_DISPLAY: math = RunKind::PlainText; break;
    case MD_SPAN_CODE:
    case MD_SPAN_WIKILINK:
    case MD_SPAN_U: break;
  }
}

void BlockBuilder::end_image() {
  if (!image) return;
  OpenImage taken = std::move(*image);
  image.reset();
  // A view into taken.description, so `taken` has to live until append_run below has used it.
  std::string_view description = trim_white_space(taken.description);
  std::string placeholder;
  if (description.empty()) {
    placeholder = "[imagem]";
  } else {
    // "[imagem: " is 9 bytes and "]" is 1, hence the 10: "cat" gives a 13-byte placeholder.
    placeholder.reserve(description.size() + 10);
    placeholder += "[imagem: ";
    placeholder += description;
    placeholder += ']';
  }
  // The placeholder links to the picture's own source, even inside a link, and takes no style from
  // the spans around it. An empty description is still passed, so the run counts as a picture.
  append_run(placeholder, &taken.destination, false, false, false, RunKind::LinkText, &description);
}

// ---- inline text ------------------------------------------------------------

void BlockBuilder::text(MD_TEXTTYPE type, std::string_view piece) {
  switch (type) {
    case MD_TEXT_NORMAL: add_plain_text(piece); break;
    case MD_TEXT_ENTITY: {
      CharRefScratch scratch;
      add_plain_text(decode_char_ref(piece, scratch));
      break;
    }
    case MD_TEXT_NULLCHAR:
      if (listing) {
        listing->code += replacement_character;
        code_nul_reported = true;
      } else if (!in_html_block) {  // inside an HTML block it belongs to the dropped HTML
        add_plain_text(replacement_character);
      }
      break;
    case MD_TEXT_CODE:
      // The same piece type serves code blocks and code spans.
      if (listing)
        append_code(piece);
      else
        add_verbatim(piece, true);
      break;
    case MD_TEXT_LATEXMATH: add_verbatim(piece, true); break;
    case MD_TEXT_HTML:
      // The content of an HTML block is dropped, while inline tags are shown as they were written.
      if (!in_html_block && !listing) add_verbatim(piece, false);
      break;
    case MD_TEXT_SOFTBR: add_text(" ", false); break;
    case MD_TEXT_BR: end_text_block(); break;
  }
}

void BlockBuilder::add_plain_text(std::string_view piece) {
  if (listing)
    listing->code += piece;
  else if (image)
    image->description += piece;
  else
    add_text(piece, false);
}

// Code spans, math and inline HTML may hold NUL bytes, which Markdown shows as U+FFFD.
void BlockBuilder::add_verbatim(std::string_view piece, bool code) {
  // Text without NUL bytes, the usual case, goes on without a copy.
  if (std::memchr(piece.data(), '\0', piece.size()) == nullptr) {
    add_text(piece, code);
    return;
  }
  std::string clean;
  append_without_nul(clean, piece);
  add_text(clean, code);
}

void BlockBuilder::add_text(std::string_view piece, bool code) {
  // An empty piece would make a run with empty content, which TextRun rules out.
  if (piece.empty()) return;
  // A code span or a formula inside a link is not clickable.
  RunKind kind = code ? (math != RunKind::PlainText ? math : RunKind::CodeSpan)
                      : link ? RunKind::LinkText : RunKind::PlainText;
  // Only LinkText runs carry a destination, so code inside a link gets none, even though `link` is
  // still engaged.
  const std::string* link_url = kind == RunKind::LinkText ? &*link : nullptr;
  append_run(piece, link_url, strong_depth > 0, emphasis_depth > 0, strike_depth > 0, kind);
}

// Most blocks hold a few runs: they get a vector of their exact size and the
// builder keeps its capacity for the next block. A block of very many runs
// takes the builder's vector itself rather than a copy of it.
std::vector<TextRun> BlockBuilder::take_runs() {
  if (runs.empty()) return {};
  // The last run's content is still empty at this point; its text is in last_content and has to be
  // stored before the runs are moved.
  runs.back().content.assign(last_content);
  constexpr std::size_t copy_limit = 64;
  // 64 runs are moved into a vector of exact size and leave the builder its capacity; with 65 the
  // builder's own vector is handed over, and it starts again from an empty one.
  if (runs.size() > copy_limit) return std::exchange(runs, {});
  std::vector<TextRun> taken(std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
  runs.clear();
  return taken;
}

// Merging into the last run keeps a paragraph of many pieces (words around
// soft breaks, entities, escapes) to one string.
void BlockBuilder::append_run(std::string_view content, const std::string* link_url, bool strong,
                              bool italic, bool struck, RunKind kind, const std::string_view* picture) {
  if (!runs.empty()) {
    TextRun& last = runs.back();
    // Runs match when neither has a link or both have the same destination, so two neighbouring
    // links to one address become a single run.
    bool same_link = link_url ? last.link_url && *last.link_url == *link_url : !last.link_url;
    const bool new_formula = formula_begins && (kind == RunKind::Math || kind == RunKind::DisplayMath);
    if (same_link && last.strong == strong && last.italic == italic && last.struck == struck &&
        last.kind == kind && !new_formula) {
      last_content += content;
      last.set_picture(std::nullopt);  // a placeholder with more text is text
      return;
    }
    // The previous run is complete now; its text must be stored before last_content is reused for
    // the new one.
    last.content.assign(last_content);
  }
  // Cleared at the formula's first piece, so its later pieces join the same run.
  if (kind == RunKind::Math || kind == RunKind::DisplayMath) formula_begins = false;
  OptionalText url;
  if (link_url) url.emplace(*link_url);
  // The content is left empty on purpose: until the run is closed, its text grows in last_content,
  // which keeps its capacity from run to run.
  runs.push_back(TextRun{{}, std::move(url), strong, italic, struck, kind});
  if (picture) runs.back().set_picture(*picture);
  last_content.assign(content);
}

}  // namespace tl
