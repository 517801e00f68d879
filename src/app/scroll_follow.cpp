#include "app/scroll_follow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/editor_app.h"
#include "preview/layout/source_places.h"

namespace tl {
namespace {

constexpr std::string_view kOn = "on", kOff = "off";

// 0 a view height or more from the end, rising to 1 at the end.
double share_toward_end(double to_end, double view_height) {
  if (view_height <= 0) return 0;
  return std::clamp(1.0 - to_end / view_height, 0.0, 1.0);
}

void forget_panes(ScrollFollow& s) {
  s.editor_y.reset();
  s.told = ScrollFollow::Pane::None;
  s.reveal_frames = 0;
}

// The preview's content height that should be at its top after the editor
// moved: the block of the editor's top row, or the content's ends when the
// editor is at one of the text's.
// Within the editor's last view height the preview is drawn toward its own
// end as much as the editor is toward its end, so that the two reach their
// ends together instead of the preview jumping there at the last row.
double preview_target(const PreviewCache& cache, const TextEditor::ViewTop& top) {
  if (top.at_start) return 0;
  const double lowest = std::max(0.0, cache.layout.tops.back() - cache.view_height);
  if (top.at_end) return lowest;
  const double mapped = preview::height_of(cache.layout, preview::place_of_source(cache, top.offset));
  return mapped + share_toward_end(top.to_end, top.view_height) * std::max(0.0, lowest - mapped);
}

// Moves `target` as little as it takes for the caret's block to show in a
// view of the preview's height from there.
double with_caret_block(const PreviewCache& cache, std::string_view text, std::size_t caret, double target) {
  std::size_t block = preview::place_of_source(cache, static_cast<double>(caret)).block;
  // A caret before a block's text on the same line (a heading's or a list
  // item's marker) is in that block.
  if (block + 1 < cache.spans.size() && caret >= cache.spans[block].end) {
    const std::size_t next = std::min(cache.spans[block + 1].begin, text.size());
    if (caret <= next && text.substr(caret, next - caret).find('\n') == std::string_view::npos) ++block;
  }
  const double top = cache.layout.tops[block], bottom = cache.layout.tops[block + 1];
  if (top < target) return top;
  if (bottom > target + cache.view_height) return std::min(top, bottom - cache.view_height);
  return target;
}

}  // namespace

bool follow_enabled(EditorApp& app) {
  if (!app.follow.enabled) {
    std::optional<std::string> stored;
    if (app.services.storage) stored = app.services.storage->get_string(std::string(kFollowStorageKey));
    // Anything but the word for off, written by this editor, leaves it on.
    app.follow.enabled = !(stored && *stored == kOff);
  }
  return *app.follow.enabled;
}

void toggle_follow(EditorApp& app) {
  const bool on = !follow_enabled(app);
  app.follow.enabled = on;
  forget_panes(app.follow);
  if (app.services.storage) {
    app.services.storage->set_string(std::string(kFollowStorageKey), std::string(on ? kOn : kOff));
    app.services.storage->flush();
  }
  app.set_status(on ? "Rolagem sincronizada ativada" : "Rolagem sincronizada desativada");
}

void follow_panes(EditorApp& app) {
  ScrollFollow& s = app.follow;
  PreviewCache& cache = app.preview_cache;
  const std::optional<TextEditor::ViewTop> top =
      app.settings.view == ViewMode::Split && !app.dialog_open() ? app.editor.view_top() : std::nullopt;
  if (!top || !follow_enabled(app) || !preview::can_map(cache)) {
    forget_panes(s);
    return;
  }
  const double preview_y = cache.view_top;
  const double source = preview::source_at(cache, preview_y);
  const std::size_t caret = app.selection ? app.buffer.byte_of(app.selection->cursor).value : 0;

  using Pane = ScrollFollow::Pane;
  const Pane told = std::exchange(s.told, Pane::None);
  const bool compared = s.editor_y.has_value();
  // Split just opened, or following just turned on: the editor leads.
  const bool editor_moved = !compared || (told != Pane::Editor && *s.editor_y != top->scroll_y);
  // Heights measured above the view move its top in the content but not what
  // it shows; new blocks move what it shows but not the view.
  const bool preview_moved = compared && told != Pane::Preview && s.preview_build == cache.build_count &&
                             std::fabs(s.preview_y - preview_y) >= 0.5 && s.preview_source != source;
  const bool caret_moved = compared && s.caret != caret;

  // The caret's block is looked at again in the next frames: its height and
  // those around it may have been estimates until it came into view.
  const bool reveal = caret_moved || s.reveal_frames > 0;
  s.reveal_frames = caret_moved ? 2 : s.reveal_frames > 0 ? s.reveal_frames - 1 : 0;
  if (editor_moved || (reveal && !preview_moved)) {
    double target = editor_moved ? preview_target(cache, *top) : preview_y;
    if (reveal) target = with_caret_block(cache, app.buffer.text(), caret, target);
    const double lowest = std::max(0.0, cache.layout.tops.back() - cache.view_height);
    if (std::fabs(std::min(target, lowest) - std::min(preview_y, lowest)) >= 1.0) {
      const preview::BlockPlace place = preview::place_at(cache.layout, target);
      cache.top_block_request = place.block;
      cache.top_block_share = place.share;
      s.told = Pane::Preview;
      if (app.services.request_frame) app.services.request_frame();
    }
  } else if (preview_moved) {
    const bool preview_can_scroll = cache.layout.tops.back() > cache.view_height;
    const double to_end = std::max(0.0, cache.layout.tops.back() - cache.view_height - preview_y);
    if (preview_y <= 0)
      app.editor.scroll_to_source(0);
    else if (cache.at_end && preview_can_scroll)
      app.editor.scroll_to_end();
    else
      app.editor.scroll_to_source(source, share_toward_end(to_end, cache.view_height));
    s.told = Pane::Editor;
  }

  s.editor_y = top->scroll_y;
  s.preview_y = preview_y;
  s.preview_source = source;
  s.preview_build = cache.build_count;
  s.caret = caret;
}

}  // namespace tl
