#include "preview/layout/render_preview.h"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "imgui_internal.h"
#include "preview/blocks/build_blocks.h"
#include "preview/layout/block_characters.h"
#include "preview/layout/block_heights.h"
#include "preview/layout/block_view.h"
#include "preview/layout/code_listing_view.h"
#include "preview/layout/picture_box.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/rich_text.h"
#include "preview/layout/text_metrics.h"

namespace tl {
namespace {

using preview::BlockEnv;
using preview::RichTextEnv;

// Texts up to this size are parsed on the frame that shows them (well under a
// millisecond); larger ones on the block worker.
constexpr std::size_t kFrameParseLimit = 64 * 1024;
// From this size on a whole parse takes the worker a good part of a second
// (and a core with it): a local edit may then re-parse up to the chunks'
// own limit on the frame, a few milliseconds, rather than fall back to it.
constexpr std::size_t kLargeText = 4 * 1024 * 1024;

bool copy_requested(const PreviewOptions& options) {
  if (options.events) {
    for (const InputEvent& e : *options.events)
      if (const auto* k = std::get_if<KeyPress>(&e); k && k->key == Key::C && k->mods.ctrl && !k->mods.alt)
        return true;
    return false;
  }
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyCtrl && !io.KeyAlt && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_C), false);
}

// Drops the heights that no longer hold for the blocks, the width, the
// spacing and the font atlas, and sums the tops. Nothing is measured here:
// the frame measures what it shows, and the rest a little per frame; the
// fonts all of that will need are asked for now, to be baked at once.
void ensure_layout(PreviewCache& cache, float width, float item_spacing, float zoom, FontSet& fonts) {
  PreviewLayout& layout = cache.layout;
  const std::size_t n = cache.blocks.size();
  if (layout.heights.size() != n || layout.code_widths.size() != n) {
    layout.heights.assign(n, -1.0f);
    layout.code_widths.assign(n, -1.0f);
    layout.tops.clear();
  }
  if (layout.counts.size() != n || layout.counted_build != cache.build_count) {
    layout.counts.assign(n, {});
    layout.counted_build = cache.build_count;
    layout.tops.clear();
  }
  layout.heights_dropped = false;
  // Another zoom sets the text at other sizes: nothing measured holds, as
  // with another atlas (the view cache keeps its flows under this key too).
  std::uint32_t zoom_bits = 0;
  std::memcpy(&zoom_bits, &zoom, sizeof zoom_bits);
  // Formulas typeset or shown as code measure differently too.
  const std::uint64_t key = preview::atlas_key(ImGui::GetIO().Fonts) ^ (std::uint64_t{zoom_bits} << 17) ^
                            (fonts.formulas_as_code() ? std::uint64_t{1} << 63 : 0);
  if (key != layout.atlas_key) {
    layout.heights_dropped = true;
    for (float& h : layout.heights)
      if (h >= 0) h = stale_height(h);
    std::fill(layout.code_widths.begin(), layout.code_widths.end(), -1.0f);
    layout.tops.clear();
    layout.scale.restart();
    layout.atlas_key = key;
    layout.zoom = zoom;
  }
  if (width != layout.width || item_spacing != layout.item_spacing) {
    layout.heights_dropped = true;
    std::fill(layout.heights.begin(), layout.heights.end(), -1.0f);
    layout.tops.clear();
    layout.scale.restart();
    layout.width = width;
    layout.item_spacing = item_spacing;
  }
  // Pictures whose size came (or went) change the heights of the blocks
  // that hold them, and of those only.
  const std::optional<std::uint64_t> pictures_version =
      layout.pictures ? std::optional(layout.pictures->sizes_version()) : std::nullopt;
  if (pictures_version != layout.pictures_version) {
    layout.pictures_version = pictures_version;
    for (std::size_t i = 0; i < n; ++i) {
      const auto* text = std::get_if<TextBlock>(&cache.blocks[i]);
      const float h = layout.heights[i];
      if (!text || !preview::has_pictures(text->runs) || (h < 0 && kept_height(h) < 0)) continue;
      layout.heights[i] = -1.0f;
      layout.stale_from = std::min(layout.stale_from, i);
      layout.first_unmeasured = std::min(layout.first_unmeasured, i);
    }
  }
  if (layout.tops.size() != n + 1) {
    preview::sum_tops(layout, cache.blocks);
    preview::ask_for_fonts(layout.counts, fonts, layout.zoom);
    layout.all_measured = false;  // heights were dropped, or blocks came in
  } else if (layout.stale_from <= n) {
    // Blocks spliced in or measured: the tops before them hold, and only
    // the blocks spliced in can want other fonts.
    preview::sum_stale_tops(layout, cache.blocks);
    const std::size_t from = std::min(layout.fonts_from, n), to = std::clamp(layout.fonts_to, from, n);
    preview::ask_for_fonts(std::span<const preview::BlockCounts>(layout.counts).subspan(from, to - from), fonts,
                           layout.zoom);
    layout.all_measured = false;
  }
  layout.fonts_from = SIZE_MAX;
  layout.fonts_to = 0;
}

// Shows `blocks` in place of the cached ones; the old ones are freed on the
// worker when there is one. The characters of the blocks that changed are
// asked for at once, so the atlas is baked once for the document instead of
// once per newly scrolled-in character; the worker collects them for a whole
// document, which a frame would take tens of milliseconds to do.
void show_blocks(PreviewCache& cache, std::vector<Block> blocks, std::vector<SourceSpan> spans,
                 std::vector<std::uint64_t> hashes, const std::vector<char32_t>* characters, FontSet& fonts) {
  std::vector<Block> old;
  BlockRange changed = replace_blocks(cache, std::move(blocks), std::move(hashes), &old);
  cache.spans = spans.size() == cache.blocks.size() ? std::move(spans) : std::vector<SourceSpan>();
  const auto fresh = std::span<const Block>(cache.blocks).subspan(changed.begin, changed.end - changed.begin);
  const std::vector<char32_t> counted = characters ? std::vector<char32_t>() : preview::characters_of(fresh);
  for (char32_t c : characters ? *characters : counted) fonts.require(c);
  ++cache.build_count;
  if (cache.parsing.worker) cache.parsing.worker->discard(std::move(old));
}

// A large text's local edit, shown on its own frame: the chunks it touches
// are parsed again (at most kFrameParseLimit bytes of them) and their blocks
// spliced in. False when the edit is not local or not known; the worker
// parses the whole text then, and brings new chunks.
bool edit_locally(PreviewCache& cache, std::string_view text, std::uint64_t revision,
                  const PreviewOptions& options, FontSet& fonts) {
  const bool known = options.edits_since && cache.chunks && cache.chunks_revision;
  std::optional<SourceEdit> edit = known ? options.edits_since(*cache.chunks_revision) : std::nullopt;
  std::vector<BlockRange> changed;
  const std::size_t limit = text.size() >= kLargeText ? ChunkedBlocks::kEditBytes : kFrameParseLimit;
  if (edit && cache.chunks->edit(text, *edit, limit)) {
    const std::vector<BlockSplice>& splices = cache.chunks->last_splices();
    std::vector<std::vector<Block>> blocks = cache.chunks->take_fresh_blocks();
    std::vector<std::vector<SourceSpan>> spans = cache.chunks->take_fresh_spans();
    for (std::size_t i = 0; i < splices.size() && i < blocks.size() && i < spans.size(); ++i) {
      std::optional<BlockRange> range = splice_blocks(cache, splices[i], std::move(blocks[i]));
      if (!range) {
        changed.clear();
        break;
      }
      // The splices come in text order: a later one leaves the blocks of
      // those before it where they are.
      changed.push_back(*range);
      splice_spans(cache.spans, splices[i], std::move(spans[i]));
    }
    if (cache.spans.size() != cache.blocks.size()) cache.spans.clear();
  }
  if (changed.empty()) {
    // The blocks may be half spliced: the worker parses the whole text.
    cache.chunks.reset();
    cache.chunks_revision.reset();
    return false;
  }
  cache.chunks_revision = revision;
  for (const BlockRange& range : changed) {
    const auto fresh = std::span<const Block>(cache.blocks).subspan(range.begin, range.end - range.begin);
    for (char32_t c : preview::characters_of(fresh)) fonts.require(c);
  }
  // The counts were spliced along with the blocks: they still hold.
  const bool counted = cache.layout.counted_build == cache.build_count && cache.layout.counts.size() == cache.blocks.size();
  ++cache.build_count;
  if (counted) cache.layout.counted_build = cache.build_count;
  // The blocks are newer than any job under way; the text was not hashed.
  cache.parsing.awaited = 0;
  cache.parsing.text_waiting = false;
  cache.text_hash.reset();
  return true;
}

// Brings the blocks up to date with `text` as far as the frame can without
// waiting: a small text is parsed here; a local edit of a large one, when
// the caller tells the edits, too; otherwise a large text goes to the
// worker, and the blocks shown stay those of an older text until its result
// comes.
void update_blocks(PreviewCache& cache, std::string_view text, const PreviewOptions& options, FontSet& fonts) {
  const std::optional<std::uint64_t> revision = options.text_revision;
  BlockParsing& parsing = cache.parsing;
  // Other features read the same text otherwise: it counts as changed.
  if (cache.features != options.features) {
    cache.features = options.features;
    cache.text_hash.reset();
    cache.seen_hash.reset();
    cache.text_revision.reset();
    cache.chunks.reset();
    cache.chunks_revision.reset();
    parsing.awaited = 0;
  }
  // Only the result of the newest job is shown: an older one, or one that a
  // parse on the frame has overtaken, would take the preview back in time.
  bool caught_up = false;
  if (parsing.worker) {
    std::optional<preview::BuiltBlocks> built = parsing.worker->take();
    if (built && built->sequence == parsing.awaited) {
      parsing.awaited = 0;
      if (!built->unchanged) {
        show_blocks(cache, std::move(built->blocks), std::move(built->spans), std::move(built->hashes),
                    &built->characters, fonts);
        cache.chunks = std::move(built->chunks);
      }
      // An unchanged text keeps the chunks it had (of the same text).
      cache.chunks_revision = cache.chunks ? parsing.awaited_revision : std::nullopt;
      cache.text_hash = built->text_hash;
      // The keys typed while the worker parsed are caught up with here, as
      // one local edit when they make one, rather than by another whole
      // parse after each one that was.
      if (parsing.text_waiting && revision && cache.chunks_revision && *cache.chunks_revision != *revision &&
          edit_locally(cache, text, *revision, options, fonts))
        caught_up = true;
    } else if (built && !built->unchanged) {
      parsing.worker->discard(std::move(built->blocks));
    }
  }

  // The caller's revision tells for free whether the text changed; without
  // one, the text is hashed.
  std::optional<std::uint64_t> hash;
  bool changed = false;
  if (revision) {
    changed = !cache.text_revision || *cache.text_revision != *revision;
  } else {
    hash = XXH3_64bits(text.data(), text.size());
    changed = cache.seen_hash != hash;
  }
  const std::optional<std::uint64_t> previous = cache.text_revision;
  cache.text_revision = revision;
  cache.seen_hash = hash;

  if (changed && text.size() <= kFrameParseLimit) {
    if (!hash) hash = XXH3_64bits(text.data(), text.size());
    parsing.awaited = 0;  // a job under way is for an older text
    parsing.text_waiting = false;
    if (cache.text_hash != hash) {
      SpannedBlocks built = build_spanned_blocks(text, nullptr, cache.features);
      show_blocks(cache, std::move(built.blocks), std::move(built.spans), {}, nullptr, fonts);
      cache.chunks.reset();
      cache.chunks_revision.reset();
    }
    cache.text_hash = hash;
  } else if (changed && revision && (caught_up || edit_locally(cache, text, *revision, options, fonts))) {
    // shown
  } else if (changed) {
    parsing.text_waiting = true;
    // A whole new text (another document opened): the old one's blocks are
    // not shown while the worker parses it.
    if (previous && options.edits_since) {
      const std::optional<SourceEdit> edit = options.edits_since(*previous);
      if (edit && edit->pos == 0 && edit->inserted == text.size()) {
        if (!cache.blocks.empty()) {
          show_blocks(cache, {}, {}, {}, nullptr, fonts);
          cache.chunks.reset();
          cache.chunks_revision.reset();
          cache.text_hash.reset();
        }
        parsing.shown_first = true;
      }
    } else if (!previous) {
      parsing.shown_first = true;  // the first text this preview sees
    }
  }
  if (parsing.shown_first) {
    parsing.shown_first = false;
    if (cache.layout.request_frame) {
      cache.layout.request_frame();
      return;
    }
  }

  // The text is copied only when the worker is free: while it parses, keys
  // typed meanwhile cost nothing, and the newest text goes when it is done.
  if (parsing.text_waiting && !(parsing.worker && parsing.worker->busy())) {
    if (!parsing.worker) parsing.worker = std::make_unique<preview::BlockWorker>(parsing.on_result);
    parsing.awaited = ++parsing.sequence;
    parsing.awaited_revision = revision;
    preview::BlockJob job{parsing.awaited, nullptr, cache.text_hash, cache.features};
    if (options.text_pieces && options.text_pieces->size() == text.size())
      job.pieces = options.text_pieces;
    else
      job.text = std::make_shared<const std::string>(text);
    parsing.worker->post(std::move(job));
    parsing.text_waiting = false;
  }
}

// The colourer of the listings, started with the first frame that may
// colour one; none while colouring is off.
highlight::ListingColourer* listing_colourer(PreviewCache& cache, const PreviewOptions& options) {
  if (!options.colour_listings || !options.highlighter) return nullptr;
  if (!cache.listing_colourer)
    cache.listing_colourer = std::make_unique<highlight::ListingColourer>(options.highlighter, cache.parsing.on_result);
  cache.listing_colourer->begin_frame();
  return cache.listing_colourer.get();
}

void draw_empty_message(float width, const RichTextEnv& env) {
  ImVec2 pos = ImGui::GetCursorScreenPos();
  pos.y += preview::kEmptyMessageGap;
  TextRun message{std::string(kEmptyPreviewMessage), std::nullopt, false, true, false, RunKind::PlainText};
  float h = preview::draw_runs(pos, width, std::span(&message, 1), false, env.palette.weak_text, kBodySize * env.zoom,
                               env);
  ImGui::SetCursorScreenPos(pos);
  ImGui::Dummy(ImVec2(width, h));
}

// Where a footnote clicked leads: its text, or the block of its first
// reference.
std::optional<std::size_t> footnote_target(const std::vector<Block>& blocks, preview::FootnoteJump jump) {
  if (jump.to_note) {
    for (std::size_t i = blocks.size(); i-- > 0;) {
      const auto* note = std::get_if<FootnoteBlock>(&blocks[i]);
      if (!note) break;  // the footnotes come last
      if (note->number == jump.number) return i;
    }
    return std::nullopt;
  }
  const std::string number = std::to_string(jump.number);
  auto refers = [&](const std::vector<TextRun>& runs) {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const TextRun& r) { return r.kind == RunKind::FootnoteRef && r.content == number; });
  };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const bool found = std::visit(
        [&](const auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, HeadingBlock> || std::is_same_v<T, TextBlock>) {
            return refers(b.runs);
          } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
            return refers(b.body.runs);
          } else if constexpr (std::is_same_v<T, TableBlock>) {
            return std::any_of(b.header.begin(), b.header.end(), refers) ||
                   std::any_of(b.rows.begin(), b.rows.end(),
                               [&](const auto& row) { return std::any_of(row.begin(), row.end(), refers); });
          } else {
            return false;
          }
        },
        blocks[i]);
    if (found) return i;
  }
  return std::nullopt;
}

}  // namespace

void render_preview(PreviewCache& cache, std::string_view text, FontSet& fonts, const Palette& palette,
                    const PreviewOptions& options) {
  const auto frame_start = std::chrono::steady_clock::now();
  fonts.set_formulas_as_code(options.formulas_as_code);
  update_blocks(cache, text, options, fonts);
  if (options.pictures) options.pictures->begin_frame();
  cache.layout.pictures = options.pictures;

  RichTextEnv text_env{fonts, palette, options.clicked_link, options.trace};
  text_env.zoom = std::clamp(options.zoom, 0.25f, 4.0f);
  text_env.pictures = options.pictures;
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  if (cache.blocks.empty()) {
    // A large document's first blocks are on their way: no message meanwhile.
    if (!parse_pending(cache)) draw_empty_message(width, text_env);
    return;
  }

  const float item_spacing = ImGui::GetStyle().ItemSpacing.y;
  ensure_layout(cache, width, item_spacing, text_env.zoom, fonts);
  PreviewLayout& layout = cache.layout;
  cache.views.begin_frame({cache.blocks.data(), cache.build_count, layout.atlas_key});
  text_env.views = &cache.views;
  const std::size_t n = cache.blocks.size();

  // The part of the content that shows in the scroll area.
  ImVec2 origin = ImGui::GetCursorScreenPos();
  ImDrawList* list = ImGui::GetWindowDrawList();
  const float clip_top = list->GetClipRectMin().y, clip_bottom = list->GetClipRectMax().y;
  double visible_top = static_cast<double>(clip_top) - origin.y;
  double visible_bottom = static_cast<double>(clip_bottom) - origin.y;

  // A block asked to be at the top moves there in this frame; from then on
  // it is the block the anchor below keeps in place while heights are
  // measured around it.
  if (const auto wanted = std::exchange(cache.top_block_request, std::nullopt); wanted && *wanted < n) {
    const double lowest = std::max(0.0, layout.tops.back() - (visible_bottom - visible_top));
    const double share = std::clamp(std::exchange(cache.top_block_share, 0.0), 0.0, 1.0);
    const double target = layout.tops[*wanted] + share * (layout.tops[*wanted + 1] - layout.tops[*wanted]);
    // Whole pixels, rounded into the block, so that the block is the first
    // one in view and not the last pixel row of the one before.
    const float shift = static_cast<float>(std::min(std::ceil(target), lowest) - visible_top);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->Scroll.y += shift;
    window->DC.CursorStartPos.y -= shift;
    origin.y -= shift;
    visible_top = static_cast<double>(clip_top) - origin.y;
    visible_bottom = static_cast<double>(clip_bottom) - origin.y;
    layout.heights_dropped = false;  // the view is where it was asked to be, not where it was
  }

  // The block that holds the view's top stays where it is on screen: the
  // first one in view, or, when the heights were just dropped, the one that
  // was first in view on the last frame (unless the view went far from it).
  const double margin = visible_bottom - visible_top;
  std::size_t anchor = preview::block_at(layout, visible_top);
  double anchor_top = layout.tops[anchor];
  if (layout.heights_dropped && layout.anchor_build == cache.build_count && layout.anchor_block < n &&
      std::fabs(visible_top - layout.anchor_view_top) <= margin) {
    anchor = layout.anchor_block;
    anchor_top = layout.anchor_top;
  }

  // The blocks in view, and a view's height above and below, are measured
  // now; others while the frame's time for it lasts, counted from its start,
  // so that a frame that took new blocks does no more.
  const std::uint64_t measured_before = cache.measured_blocks;
  const preview::BlockSpan near = preview::measure_span(cache, anchor, visible_top - margin - anchor_top,
                                                        visible_bottom + margin - anchor_top, fonts);
  if (!layout.all_measured) {
    const auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(layout.measure_budget));
    layout.all_measured = preview::measure_outward(cache, near, frame_start + budget, fonts);
    if (!layout.all_measured && layout.request_frame) layout.request_frame();
  }
  if (cache.measured_blocks != measured_before) preview::sum_stale_tops(layout, cache.blocks);

  // Blocks measured above the anchor, or estimated anew, moved it: the
  // scroll position follows, in this frame, so that what shows stays where
  // it was. ImGui's own scroll request would wait for the next frame.
  if (const float shift = static_cast<float>(layout.tops[anchor] - anchor_top); shift != 0) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->Scroll.y += shift;
    window->DC.CursorStartPos.y -= shift;
    origin.y -= shift;
    visible_top = static_cast<double>(clip_top) - origin.y;
    visible_bottom = static_cast<double>(clip_bottom) - origin.y;
  }

  const std::size_t first = preview::block_at(layout, visible_top);
  cache.view_top = visible_top;
  cache.view_height = visible_bottom - visible_top;
  cache.at_end = visible_bottom >= layout.tops.back() - 1.0;
  layout.anchor_block = first;
  layout.anchor_top = layout.tops[first];
  layout.anchor_view_top = visible_top;
  layout.anchor_build = cache.build_count;

  std::optional<preview::FootnoteJump> jump;
  bool task_clicked = false;
  text_env.footnote_jump = &jump;
  if (options.clicked_task) text_env.task_clicked = &task_clicked;
  BlockEnv env{text_env, options.clipboard, copy_requested(options), item_spacing};
  highlight::ListingColourer* colourer = listing_colourer(cache, options);
  bool resized = false;
  for (std::size_t i = first; i < n && layout.tops[i] < visible_bottom; ++i) {
    const Block& block = cache.blocks[i];
    env.listing_colours = nullptr;
    if (const auto* listing = std::get_if<CodeListing>(&block); listing && listing->language && colourer) {
      const std::uint64_t key = cache.block_hashes.size() == n
                                    ? cache.block_hashes[i]
                                    : XXH3_64bits(listing->code.data(), listing->code.size()) ^
                                          XXH3_64bits(listing->language->data(), listing->language->size());
      env.listing_colours = &colourer->colours(key, *listing->language, listing->code);
    }
    if (options.trace) {
      options.trace->current_block = i;
      options.trace->drawn_blocks.push_back(i);
    }
    ImVec2 pos(origin.x, origin.y + static_cast<float>(layout.tops[i]));
    // Links are told apart by block index and run; listings and tables carry
    // identities of their own, from their ordinals.
    bool scoped = std::holds_alternative<HeadingBlock>(block) || std::holds_alternative<TextBlock>(block) ||
                  std::holds_alternative<FootnoteBlock>(block);
    if (scoped) ImGui::PushID(static_cast<int>(i));
    float h = preview::draw_block(pos, width, block, layout.code_widths[i], layout.ordinals[i], cache.selection, env);
    if (scoped) ImGui::PopID();
    // The spans are of the text shown only once no parse is pending.
    if (std::exchange(task_clicked, false) && i < cache.spans.size() && !parse_pending(cache)) {
      if (const auto box = task_box_before(text, cache.spans[i].begin)) *options.clicked_task = box;
    }
    // Every block draws at its measured height; should one ever come out
    // otherwise, its drawn height wins from now on.
    if (std::fabs(h - layout.heights[i]) > 0.5f) {
      layout.heights[i] = h;
      layout.stale_from = std::min(layout.stale_from, i);
      resized = true;
    }
  }
  if (resized) preview::sum_stale_tops(layout, cache.blocks);
  if (jump) {
    if (const auto target = footnote_target(cache.blocks, *jump)) {
      cache.top_block_request = *target;
      cache.top_block_share = 0;
      if (layout.request_frame) layout.request_frame();
    }
  }

  // The pictures a view's height above and below get their textures ahead.
  if (options.pictures) {
    const std::size_t from = preview::block_at(layout, std::max(0.0, visible_top - margin));
    for (std::size_t i = from; i < n && layout.tops[i] < visible_bottom + margin; ++i)
      if (const auto* b = std::get_if<TextBlock>(&cache.blocks[i]); b && preview::has_pictures(b->runs))
        preview::prefetch_pictures(*b, width, text_env);
  }

  // Everything after the last drawn block still takes its room, so the
  // scroll range covers the whole document.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + static_cast<float>(layout.tops.back())));
  ImGui::Dummy(ImVec2(0, 0));

  // A click anywhere but in the listing that holds the selection ends it.
  if (!cache.selection.empty() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
      ImGui::GetActiveID() != cache.selection.owner)
    cache.selection = {};
}

}  // namespace tl
