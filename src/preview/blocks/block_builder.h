#pragma once
// The walk over md4c's event stream that turns a Markdown text into blocks.
// md4c reports blocks and spans as enter/leave pairs and inline content as
// typed text pieces; the builder keeps just enough context (open lists,
// quotes, styles, the open link, image, listing or table) to give every piece
// of text its place in a block.
#include <md4c.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/blocks/block.h"

namespace tl {

struct ListFrame {
  std::uint64_t next_number = 1;
  bool ordered = false;
};

enum class TaskState { NoTask, OpenTask, DoneTask };

struct OpenImage {
  std::string destination;
  std::string description;
};

struct OpenTable {
  std::vector<Cell> header;
  std::vector<std::vector<Cell>> rows;
};

struct OpenListing {
  std::optional<std::string> language;
  std::string code;
};

struct BlockBuilder {
  std::optional<unsigned> heading_level;
  std::vector<Block> blocks;
  // Inline content since the last block was made. The last run's content is
  // collected in `last_content` and moved into it when the run is complete,
  // so each run's text is allocated once, at its final size.
  std::vector<TextRun> runs;
  std::string last_content;
  std::vector<ListFrame> lists;
  std::vector<Cell> row;
  std::optional<std::string> link;
  std::optional<OpenImage> image;
  std::optional<std::string> pending_marker;
  std::optional<OpenTable> table;
  std::optional<OpenListing> listing;  // present while inside a code block
  unsigned strong_depth = 0;
  // Inside $…$ (Math) or $$…$$ (DisplayMath), else PlainText.
  RunKind math = RunKind::PlainText;
  bool formula_begins = false;  // the next math piece starts a formula of its own
  unsigned emphasis_depth = 0;
  unsigned strike_depth = 0;
  unsigned quote_depth = 0;
  bool in_html_block = false;
  bool in_table_head = false;
  TaskState task_state = TaskState::NoTask;
  // Inside code blocks md4c reports a NUL character once as a NUL piece and
  // then again as the first byte of the next code piece.
  bool code_nul_reported = false;
  // Storage of the last listing's code and link destination, reused by the
  // next ones.
  std::string spare_code;
  std::string spare_link;
  unsigned table_columns = 0;  // cells of the open table's rows, for reserving

  void enter_block(MD_BLOCKTYPE type, const void* detail);
  void leave_block(MD_BLOCKTYPE type);
  void enter_span(MD_SPANTYPE type, const void* detail);
  void leave_span(MD_SPANTYPE type);
  void text(MD_TEXTTYPE type, std::string_view piece);

  // Turns the runs collected so far into a heading or text block.
  void end_text_block();
  // The blocks, once the last event has been handled.
  std::vector<Block> finish();

 private:
  void add_plain_text(std::string_view piece);
  void add_text(std::string_view piece, bool code);
  void add_verbatim(std::string_view piece, bool code);
  std::vector<TextRun> take_runs();
  // `picture`: the run is an image's placeholder with this description.
  void append_run(std::string_view content, const std::string* link_url, bool strong, bool italic,
                  bool struck, RunKind kind, const std::string_view* picture = nullptr);
  void append_code(std::string_view piece);
  void start_item(const MD_BLOCK_LI_DETAIL& detail);
  void start_listing(const MD_BLOCK_CODE_DETAIL& detail);
  void end_listing();
  void end_image();
  void end_table_head();
  void end_table_row();
  void end_table();
};

}  // namespace tl
