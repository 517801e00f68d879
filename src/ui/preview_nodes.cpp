/*
 * Describes the preview's blocks near the view as accessibility nodes. A key made from the build
 * count, the range of blocks and the geometry tells whether last frame's nodes still hold; if so
 * they are replayed, otherwise a Place is filled for each block in the range and record_block()
 * turns it into a node with its children. On both paths a click taken from the recorder for a link
 * ends up in the command queue as OpenLink.
 */
#include "ui/preview_nodes.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include <cstring>

#include "imgui_internal.h"

namespace tl {
namespace {

using access::Node;
using access::NodeId;
using access::Role;

// Past this many blocks around the view the rest of a long document is left
// out: building them every frame would cost more than the frame itself.
constexpr std::size_t kBlocksAround = 300;
// A listing's name holds at most this many bytes of its code.
constexpr std::size_t kListingName = 4096;

// A picture's run gives its picture text in place of its content, so a block's name mentions
// pictures where they stand.
std::string plain_text(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& run : runs) out += run.picture() ? *run.picture() : run.content.view();
  return out;
}

// What the helpers share while one block is recorded. Links, pictures and cells copy `bounds` and
// `states` from here, so they carry the rectangle of the whole block rather than their own.
struct Place {
  access::Recorder& recorder;
  CommandQueue& queue;
  NodeId block;
  ScreenRect bounds;
  std::uint32_t states;
};

// Links and pictures inside a block's text, as its children.
void record_runs(Place& place, const std::vector<TextRun>& runs) {
  std::size_t nth = 0;
  for (const TextRun& run : runs) {
    // A picture's run carries its file as a link: it is a picture all the same.
    const bool link = run.kind == RunKind::LinkText && run.link_url && !run.picture();
    if (!link && !run.picture()) continue;
    Node node;
    // Counted from 1 over links and pictures, so the first child already differs from its block:
    // in block 0x5 the second one gets 0x0002000000000005. Plain runs don't use up a number.
    node.id = place.block ^ (static_cast<NodeId>(++nth) << 48);
    node.role = link ? Role::Link : Role::Picture;
    node.name = std::string(run.picture() ? *run.picture() : run.content.view());
    node.bounds = place.bounds;
    node.states = place.states;
    if (link) {
      node.link = *run.link_url;
      node.actions = access::kClick;
      node.states |= access::kFocusable;
      // The click is asked for by id, so the id has to be the same in the frame that offered the
      // link and in the one that answers it.
      if (place.recorder.take_click(node.id)) place.queue.push_back(cmd::OpenLink{std::string(*run.link_url)});
    }
    place.recorder.add(std::move(node));
  }
}

void record_cells(Place& place, const std::vector<Cell>& cells, int row) {
  int column = 0;
  for (const Cell& cell : cells) {
    Node node;
    // One is added to both indexes so that cell (0, 0) doesn't end up with the table's own id.
    node.id = place.block ^ (static_cast<NodeId>(row + 1) << 40) ^ (static_cast<NodeId>(column + 1) << 52);
    node.role = Role::TableCell;
    node.name = plain_text(cell);
    node.row = row;
    node.column = column++;
    node.bounds = place.bounds;
    node.states = place.states;
    place.recorder.add(std::move(node));
  }
}

// Text blocks set `runs` and share the ending, which names the node and records links and pictures
// between open() and close(). The two kinds of table record cells instead and return early;
// listings and rules reach the ending without runs.
void record_block(Place& place, const Block& block) {
  Node node;
  node.id = place.block;
  node.bounds = place.bounds;
  node.states = place.states;
  const std::vector<TextRun>* runs = nullptr;
  if (const auto* heading = std::get_if<HeadingBlock>(&block)) {
    node.role = Role::Heading;
    node.level = static_cast<int>(heading->level);
    runs = &heading->runs;
  } else if (const auto* text = std::get_if<TextBlock>(&block)) {
    node.role = text->marker ? Role::ListItem : Role::Paragraph;
    runs = &text->runs;
  } else if (const auto* note = std::get_if<FootnoteBlock>(&block)) {
    node.role = Role::Paragraph;
    runs = &note->body.runs;
  } else if (const auto* listing = std::get_if<CodeListing>(&block)) {
    node.role = Role::Listing;
    // Cut at a character's start, never inside one.
    std::size_t cut = std::min(listing->code.size(), kListingName);
    while (cut > 0 && cut < listing->code.size() && (static_cast<unsigned char>(listing->code[cut]) & 0xC0) == 0x80) --cut;
    // With a two-byte character at bytes 4095 and 4096, the cut steps back from 4096 to 4095. A
    // listing that fits is taken whole, and the loop doesn't read past its end.
    node.name = listing->code.substr(0, cut);
    if (listing->language) node.description = *listing->language;
  } else if (std::holds_alternative<RuleBlock>(block)) {
    node.role = Role::Separator;
  } else if (const auto* table = std::get_if<TableBlock>(&block)) {
    node.role = Role::Table;
    // The header counts as row 0, so three body rows make four, and body row `r` is recorded as `r
    // + 1`.
    node.rows = static_cast<int>(table->rows.size()) + 1;
    node.columns = static_cast<int>(table->header.size());
    place.recorder.open(std::move(node));
    record_cells(place, table->header, 0);
    for (std::size_t r = 0; r < table->rows.size(); ++r) record_cells(place, table->rows[r], static_cast<int>(r + 1));
    place.recorder.close();
    return;
  } else if (const auto* front = std::get_if<FrontMatterBlock>(&block)) {
    node.role = Role::Table;
    // Front matter has no header: its rows count from 0, with the key in column 0 and the value in
    // column 1.
    node.rows = static_cast<int>(front->rows.size());
    node.columns = 2;
    place.recorder.open(std::move(node));
    for (std::size_t r = 0; r < front->rows.size(); ++r) {
      std::vector<Cell> cells{Cell{TextRun{.content = front->rows[r].key}}, Cell{TextRun{.content = front->rows[r].value}}};
      record_cells(place, cells, static_cast<int>(r));
    }
    place.recorder.close();
    return;
  }
  if (runs) node.name = plain_text(*runs);
  place.recorder.open(std::move(node));
  if (runs) record_runs(place, *runs);
  place.recorder.close();
}

}  // namespace

void record_preview_blocks(access::Recorder& recorder, const PreviewCache& cache, CommandQueue& queue) {
  const PreviewLayout& layout = cache.layout;
  const std::size_t n = cache.blocks.size();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // This start already includes the scroll, so scrolling changes the key below and the nodes are
  // built anew with their new places.
  const float origin_y = window->DC.CursorStartPos.y;
  const float left = window->InnerRect.Min.x, right = window->InnerRect.Max.x;
  const float clip_top = window->InnerRect.Min.y, clip_bottom = window->InnerRect.Max.y;
  // The layout needs one top more than there are blocks, since a block ends where the next begins.
  // When the sizes disagree, blocks are taken from the start, with no real place and not marked as
  // showing.
  const bool placed = layout.tops.size() == n + 1;
  const std::size_t first_in_view = placed ? std::min(layout.anchor_block, n) : 0;
  // With the anchor at 1000 of 5000 blocks the range is 700 up to, not including, 1300. The test
  // keeps the unsigned subtraction from wrapping when the anchor is below 300.
  const std::size_t begin = first_in_view > kBlocksAround ? first_in_view - kBlocksAround : 0;
  const std::size_t end = std::min(n, first_in_view + kBlocksAround);
  // The same blocks at the same places give the same nodes: those of the
  // last frame are used again.
  std::uint64_t key = cache.build_count * 0x9e3779b97f4a7c15ull ^ (begin << 1) ^ (end << 21);
  for (float f : {origin_y, left, right, clip_top, clip_bottom}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    key = (key ^ bits) * 0x100000001b3ull;
  }
  // A unit square passed through to_screen() brings the current mapping to the screen into the
  // key, which the window coordinates above don't show.
  const ScreenRect probe = recorder.to_screen(ImVec2(0, 0), ImVec2(1, 1));
  key = (key ^ static_cast<std::uint32_t>(probe.x) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(probe.y)) << 32)) * 0x100000001b3ull;
  key ^= static_cast<std::uint64_t>(probe.width);
  // Taken before anything is replayed or recorded: it marks where this preview's nodes begin, both
  // for the search for clicks and for remember().
  const std::size_t from = recorder.remember_from();
  if (recorder.replay(key)) {
    // The links answer clicks as when they were recorded.
    for (std::size_t i = from; i < recorder.size(); ++i)
      if (const Node& node = recorder.at(i); node.role == Role::Link && recorder.take_click(node.id))
        queue.push_back(cmd::OpenLink{node.link});
    return;
  }
  // A block's identity is its fingerprint, and how many alike came before:
  // typing in one paragraph leaves the others' nodes as they were.
  std::unordered_map<std::uint64_t, std::uint32_t> seen;
  for (std::size_t i = begin; i < end; ++i) {
    const std::uint64_t hash = i < cache.block_hashes.size() ? cache.block_hashes[i] : i;
    // Three equal paragraphs get 0, 1 and 2, which keeps their ids apart although their hashes are
    // the same.
    const std::uint32_t nth = seen[hash]++;
    float top = 0, bottom = 0;
    if (placed) {
      top = origin_y + static_cast<float>(layout.tops[i]);
      bottom = origin_y + static_cast<float>(layout.tops[i + 1]);
    }
    // Touching an edge is not enough: in a view from 100 to 500, a block from 60 to 100 is not
    // showing, one from 60 to 101 is.
    const bool showing = placed && bottom > clip_top && top < clip_bottom;
    // The first of several equal blocks mixes in 0 and keeps its hash. Setting the lowest bit
    // keeps the id from being zero, and the top byte is cleared.
    Place place{recorder, queue, ((hash ^ (static_cast<NodeId>(nth) * 0x9e3779b97f4a7c15ull)) | 1u) & ~(NodeId{0xff} << 56),
                recorder.to_screen(ImVec2(left, top), ImVec2(right, bottom)),
                access::kEnabled | access::kReadOnly | (showing ? access::kShowing : 0u)};
    record_block(place, cache.blocks[i]);
  }
  recorder.remember(key, from);
}

}  // namespace tl
