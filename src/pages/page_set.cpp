/*
 * Turns a Markdown text into pages with an outline, and draws any of them on a cairo context. The
 * constructor sets up a private ImGui context and fonts, then lay_out measures the text stretch by
 * stretch and hands the block heights to break_pages. Drawing parses a stretch again when its
 * blocks are no longer held, and shows each slice by shifting its block under a clip. The text is
 * kept as a view, so the caller's characters must outlive the PageSet. Code that uses ImGui runs
 * inside a ContextScope, which leaves the caller's own context current afterwards.
 */
#include "pages/page_set.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <thread>
#include <type_traits>
#include <variant>

#include "imgui.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "pages/cairo_canvas.h"
#include "pages/picture_surfaces.h"
#include "pictures/picture_store.h"
#include "preview/blocks/chunked_blocks.h"
#include "preview/layout/block_characters.h"
#include "preview/layout/block_view.h"
#include "preview/layout/code_listing_view.h"
#include "preview/layout/code_text.h"
#include "preview/layout/picture_box.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/table_view.h"
#include "preview/layout/text_metrics.h"

namespace tl::pages {
namespace {

// Pictures are decoded at this many pixels per point (144 per inch).
constexpr float kPicturePixelsPerPoint = 2.0f;
// Page numbers: their size and colour.
constexpr float kFolioSize = 9.0f;
// The stretches of text whose blocks are held at once, at least.
constexpr std::size_t kStretchBytes = std::size_t{256} << 10;
// The longest the pictures' sizes and pixels are waited for.
constexpr auto kPictureWait = std::chrono::seconds(20);

// Makes a context current for the length of a call and puts the caller's back.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

// Joins the runs into one line for the outline; each line break or tab becomes one space.
std::string plain_text(const std::vector<TextRun>& runs) {
  std::string s;
  for (const TextRun& r : runs) s += r.content;
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return s;
}

// Calls `f` with the address of each picture run that has one, in text order; blocks other than
// TextBlock are passed over. A picture used twice is reported twice.
template <class F>
void for_each_picture(const std::vector<Block>& blocks, F&& f) {
  for (const Block& b : blocks)
    if (const auto* text = std::get_if<TextBlock>(&b))
      for (const TextRun& run : text->runs)
        if (run.picture() && run.link_url) f(*run.link_url);
}

// Returns when the store is idle or the time is up, so one slow picture cannot hold up the layout
// for good. Each call has its own limit: a stretch can wait once for sizes and once more for
// pixels.
void wait_for(PictureStore& store) {
  const auto until = std::chrono::steady_clock::now() + kPictureWait;
  store.begin_frame();
  while (!store.idle() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    store.begin_frame();
  }
}

}  // namespace

// Everything behind a PageSet. Blocks are numbered through the whole document, and `described` and
// `code_widths` are indexed by that number, while `blocks` holds just the loaded stretch and needs
// the index that local() gives.
struct PageSet::State {
  PageSetOptions options;
  ImGuiContext* context = nullptr;
  std::unique_ptr<FontSet> fonts;
  PictureSurfaces surfaces;
  std::unique_ptr<PictureStore> pictures;
  // The text is worked through in stretches that parse alone, so that only
  // one stretch's blocks are held at a time: for measuring, then again for
  // drawing its pages. `first_blocks` numbers each stretch's first block.
  std::string_view text;
  // Stretch s runs from entry s up to entry s + 1. Starts 0 and 300000 in a text of 500000 bytes
  // are stored as 0, 300000, 500000.
  std::vector<std::size_t> stretches;  // their starts, then the text's end
  std::vector<std::size_t> first_blocks;
  // SIZE_MAX matches no stretch, so the first load always parses.
  std::size_t loaded = SIZE_MAX;  // the stretch whose blocks are in `blocks`
  std::vector<Block> blocks;
  // Kept after measuring, as draw() needs the widths again; -1 for blocks that are not listings.
  std::vector<float> code_widths;  // of every block
  std::vector<PageBlock> described;
  std::vector<Page> pages;
  std::vector<OutlineEntry> outline;
  CodeSelection selection;
  float width = 0;
  float item_spacing = 0;

  ~State() {
    pictures.reset();  // its textures go before the surfaces
    if (context) {
      // The fonts were built on this context's atlas, so they go first, with the context current.
      ContextScope scope(context);
      fonts.reset();
      ImGui::DestroyContext(context);
    }
  }

  void rebuild_fonts() {
    ImGuiIO& io = ImGui::GetIO();
    fonts->rebuild();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels makes ImGui build the atlas, which it needs before a frame starts. The
    // pixels themselves are not used: the pages are drawn by cairo, and the id is a mere
    // placeholder.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    io.FontDefault = fonts->font(Face::Regular, kBodySize);
  }

  // The blocks of stretch `s`, parsed unless they are the ones held.
  void load(std::size_t s) {
    if (loaded == s) return;
    // Frees the old blocks before parsing, so that two stretches are not in memory together.
    // References into `blocks` end here.
    blocks.clear();
    blocks.shrink_to_fit();
    blocks = build_blocks(text.substr(stretches[s], stretches[s + 1] - stretches[s]), nullptr, options.features);
    loaded = s;
  }

  // The stretch that holds block `global`, loaded; the block's index in it.
  std::size_t local(std::size_t global) {
    // Finds the first stretch that starts after `global` and steps one back. With first blocks 0,
    // 40, 95, block 40 gives stretch 1 and index 0. A stretch without blocks shares its number
    // with the next one; the step back then lands on the later, which holds the block.
    const auto after = std::upper_bound(first_blocks.begin(), first_blocks.end(), global);
    const auto s = static_cast<std::size_t>(after - first_blocks.begin()) - 1;
    load(s);
    return global - first_blocks[s];
  }

  float measure(const Block& block, std::size_t i) {
    // The width is stored before measure_block reads it, so code_widths must already reach index
    // `i`.
    if (const auto* listing = std::get_if<CodeListing>(&block))
      code_widths[i] = preview::code_width(*listing, *fonts, options.zoom);
    return preview::measure_block(block, width, code_widths[i], *fonts, item_spacing, options.zoom, pictures.get());
  }

  // The block's height and where it may be cut.
  PageBlock describe(const Block& block, float height) {
    // A block left without units here is never cut by break_pages.
    PageBlock d;
    d.height = height;
    const float zoom = options.zoom;
    std::visit(
        [&](const auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, HeadingBlock>) {
            d.heading = true;
          } else if constexpr (std::is_same_v<T, TextBlock>) {
            if (pictures && preview::has_pictures(b.runs)) return;  // pictures go whole
            d.line_height = preview::line_height(kBodySize * zoom);
            // The line count is worked back from the height: 70 points, of which 10 are spacing
            // and gap, at 20 a line give 3 lines ending at 60. Rounding absorbs float error, and
            // even an empty text counts as one line.
            d.line_count = static_cast<std::size_t>(
                std::max(1.0, std::round((height - item_spacing - preview::kTextGapAfter) / d.line_height)));
            d.units_bottom = static_cast<double>(d.line_count) * d.line_height;
          } else if constexpr (std::is_same_v<T, CodeListing>) {
            d.line_height = preview::line_height(preview::kCodeListingSize * zoom);
            // Cuts are counted from the block's top, so the gap above the listing is part of the
            // first line's top.
            d.lines_top = preview::kListingGapBefore + preview::code_lines_top(b, item_spacing, zoom);
            d.line_count = preview::count_lines(b.code);
            d.units_bottom = d.lines_top + static_cast<double>(d.line_count) * d.line_height;
          } else if constexpr (std::is_same_v<T, TableBlock>) {
            const std::vector<double> rows = preview::table_row_tops(b, width, *fonts, zoom);
            // The last entry is the bottom of the table, not a row. Tops 0, 20, 40 with a gap of 8
            // give units at 8 and 28 that end at 48. Fewer than two entries mean no rows, and the
            // table stays whole.
            if (rows.size() < 2) return;
            for (std::size_t k = 0; k + 1 < rows.size(); ++k) d.unit_tops.push_back(preview::kTableGapBefore + rows[k]);
            d.units_bottom = preview::kTableGapBefore + rows.back();
            d.repeats_header = true;
          }
        },
        block);
    return d;
  }

  void lay_out(std::string_view markdown) {
    text = markdown;
    stretches = stretch_starts(text, kStretchBytes, options.features);
    stretches.push_back(text.size());
    // Without a document folder there is no store, and `pictures` stays null in all that follows.
    if (options.document_folder) {
      pictures = std::make_unique<PictureStore>(&surfaces, PictureStoreOptions{std::size_t{1} << 30, std::size_t{1} << 30});
      pictures->set_document_folder(options.document_folder);
    }
    // Headings are kept for the outline: block, text, level.
    struct Heading {
      std::size_t block;
      std::string text;
      unsigned level;
    };
    std::vector<Heading> headings;
    for (std::size_t s = 0; s + 1 < stretches.size(); ++s) {
      load(s);
      // `described` has not grown for this stretch yet, so its size is the number of the first new
      // block.
      first_blocks.push_back(described.size());
      // Characters are asked for before measuring, so that one rebuild below can serve them
      // together with the sizes.
      for (char32_t c : preview::characters_of(blocks)) fonts->require(c);
      if (pictures) {
        for_each_picture(blocks, [&](std::string_view url) { pictures->look(url); });
        // The heights of blocks with pictures depend on the pictures' sizes, so these are awaited
        // before measuring.
        wait_for(*pictures);
      }
      const std::size_t first = described.size();
      code_widths.resize(first + blocks.size(), -1.0f);
      // Measuring asks for the faces and sizes the blocks use; when some were
      // not baked yet, they are now and the blocks are measured again.
      std::vector<float> heights(blocks.size());
      for (std::size_t i = 0; i < blocks.size(); ++i) heights[i] = measure(blocks[i], first + i);
      if (fonts->needs_rebuild()) {
        rebuild_fonts();
        for (std::size_t i = 0; i < blocks.size(); ++i) heights[i] = measure(blocks[i], first + i);
      }
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        described.push_back(describe(blocks[i], heights[i]));
        if (const auto* h = std::get_if<HeadingBlock>(&blocks[i]))
          headings.push_back({first + i, plain_text(h->runs), h->level});
      }
      // Has to happen while this stretch's blocks are held: the next turn of the loop replaces
      // them.
      if (pictures) ask_for_pixels();
      if (options.progress) options.progress(stretches[s + 1], text.size());
    }
    const Paper& paper = options.paper;
    // The text area is the paper less its top and bottom margins: 842 with margins of 72 leaves
    // 698.
    pages = break_pages(described, paper.height - 2 * paper.margin);
    std::size_t next = 0;
    for (std::size_t p = 0; p < pages.size(); ++p)
      for (const PageSlice& slice : pages[p].slices)
        if (next < headings.size() && headings[next].block == slice.block && slice.from == 0) {
          outline.push_back({std::move(headings[next].text), headings[next].level, p, paper.margin + slice.y});
          ++next;
        }
  }

  // The pictures' pixels of the stretch held, at the size their pages draw them.
  void ask_for_pixels() {
    for (const Block& block : blocks) {
      const auto* text_block = std::get_if<TextBlock>(&block);
      if (!text_block) continue;
      for (const TextRun& run : text_block->runs) {
        if (!run.picture() || !run.link_url) continue;
        const PictureView view = pictures->look(*run.link_url);
        // Pixels are requested just for pictures whose size is known and whose state is still
        // Sized.
        if (view.state == PictureView::State::Sized)
          pictures->show(*run.link_url,
                         preview::pixels_for(preview::picture_box(view.natural, width), fonts->pixels_per_point().value));
      }
    }
    wait_for(*pictures);
  }

  void draw(std::size_t index, cairo_t* cr) {
    const Paper& paper = options.paper;
    const Palette& palette = light_palette();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    // No bake here: the layout measured with the faces baked for it, and a
    // face asked for only now would change nothing that cairo draws.
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(paper.width), static_cast<float>(paper.height)));
    // No padding, so window and page coordinates agree. Begin reads the value, so it can be popped
    // straight after.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##page", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleVar();

    // Saved before the canvas is made, because its constructor changes the context's font options;
    // the restore at the end gives the caller's state back.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, paper.width, paper.height);
    cairo_fill(cr);
    CairoCanvas canvas(cr, [this](std::uintptr_t t) { return surfaces.surface(t); });
    preview::RichTextEnv text_env{*fonts, palette, nullptr, nullptr};
    text_env.zoom = options.zoom;
    text_env.pictures = pictures.get();
    // Sends the blocks' drawing to cairo instead of the ImGui window, which is there so that
    // layout code has a frame to run in.
    text_env.target = &canvas;
    preview::BlockEnv env{text_env, nullptr, false, item_spacing};

    const float left = static_cast<float>(paper.margin);
    for (const PageSlice& slice : pages[index].slices) {
      const float top = static_cast<float>(paper.margin + slice.y);
      // The clip is exactly as high as the slice, so that lines belonging to another page stay
      // hidden. Sideways it leaves 2 points of room.
      const ImVec2 clip_min(left - 2, top), clip_max(left + width + 2, top + static_cast<float>(slice.to - slice.from));
      ImGui::PushClipRect(clip_min, clip_max, true);
      canvas.push_clip(clip_min, clip_max);
      ImGui::PushID(static_cast<int>(slice.block));
      // Loading may replace `blocks`, so this reference is good for this slice only.
      const Block& block = blocks[local(slice.block)];
      // The block's top is moved up by what earlier pages showed: a slice from 300 to 500 at y 0
      // with a margin of 72 draws the block at -228, and the clip shows 72 to 272.
      preview::draw_block(ImVec2(left, top - static_cast<float>(slice.from)), width, block, code_widths[slice.block],
                          static_cast<std::uint32_t>(slice.block), selection, env);
      ImGui::PopID();
      canvas.pop_clip();
      ImGui::PopClipRect();
    }
    // The page's number, centred in the bottom margin.
    const std::string folio = std::to_string(index + 1);
    const float folio_width =
        preview::text_width(fonts->glyphs(), fonts->font(Face::Regular, kFolioSize), kFolioSize, folio);
    // On paper of 595 by 842 with margins of 72, a number 10 wide starts at x 292.5 and y 801.5.
    canvas.text(ImVec2(static_cast<float>(paper.width - folio_width) / 2,
                       static_cast<float>(paper.height - paper.margin / 2 - kFolioSize / 2)),
                Face::Regular, kFolioSize, palette.weak_text, folio);
    cairo_restore(cr);

    ImGui::End();
    // The frame is ended without being rendered, as ImGui's own draw lists are not needed.
    ImGui::EndFrame();
  }
};

PageSet::PageSet(std::string_view markdown, PageSetOptions options) : s_(std::make_unique<State>()) {
  s_->options = std::move(options);
  s_->context = ImGui::CreateContext();
  ContextScope scope(s_->context);
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from reading or writing settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(s_->options.paper.width), static_cast<float>(s_->options.paper.height));
  io.DeltaTime = 1.0f / 60.0f;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::StyleColorsLight();
  ImGui::GetStyle().Colors[ImGuiCol_Separator] = ImGui::ColorConvertU32ToFloat4(light_palette().pane_border);
  s_->item_spacing = ImGui::GetStyle().ItemSpacing.y;
  s_->fonts = std::make_unique<FontSet>();
  // Text is then measured with unhinted advances, matching the canvas, which turns hinting off.
  s_->fonts->set_outline_advances(true);
  // Pictures are asked for at the fonts' pixels per point.
  s_->fonts->set_pixels_per_point(PixelsPerPoint{kPicturePixelsPerPoint});
  s_->fonts->build(io.Fonts);
  s_->rebuild_fonts();
  const Paper& paper = s_->options.paper;
  // lay_out measures with `width`, the fonts and the item spacing, so all three are set before it
  // runs.
  s_->width = static_cast<float>(paper.width - 2 * paper.margin);
  s_->lay_out(markdown);
}

// Defined here because the unique_ptr needs State to be a complete type to delete it.
PageSet::~PageSet() = default;

std::size_t PageSet::page_count() const { return s_->pages.size(); }
const Paper& PageSet::paper() const { return s_->options.paper; }
const std::vector<OutlineEntry>& PageSet::outline() const { return s_->outline; }

// Pages may be drawn in any order and more than once, but going through them in order parses
// least, since one stretch is held at a time. An index past the end draws nothing.
void PageSet::draw_page(std::size_t index, cairo_t* cr) {
  if (index >= s_->pages.size()) return;
  ContextScope scope(s_->context);
  s_->draw(index, cr);
}

}  // namespace tl::pages
