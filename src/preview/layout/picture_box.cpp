/*
 * Sizes and draws a picture with its caption. picture_box() is the one source of the box's size,
 * for the height the layout reserves as well as for the drawing, and both go through caption_of()
 * for the caption. The height returned by sized_picture_height() and the one drawn must agree, or
 * the blocks below would shift, so a change to the gaps or the caption's size belongs in both
 * paths.
 */
#include "preview/layout/picture_box.h"

#include <algorithm>
#include <cmath>

#include "imgui_internal.h"
#include "preview/layout/preview_metrics.h"

namespace tl::preview {
namespace {

TextRun caption_of(const TextRun& run) {
  return TextRun{run.picture().value_or(std::string_view()), std::nullopt, false, false, false, RunKind::PlainText};
}

float caption_height(const TextRun& run, float width, FontSet& fonts, float zoom) {
  // Without a description only the single gap under the box remains, as in draw_sized_picture().
  if (!run.picture() || run.picture()->empty()) return kCaptionGap;
  const TextRun caption = caption_of(run);
  return kCaptionGap + runs_height(std::span(&caption, 1), false, kCaptionSize * zoom, width, fonts) + kCaptionGap;
}

}  // namespace

bool has_pictures(std::span<const TextRun> runs) {
  return std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.picture().has_value(); });
}

PointSize picture_box(PixelSize natural, float width) {
  const float w = std::max(1.0f, std::min(static_cast<float>(natural.width), std::floor(width)));
  // The height follows the width already floored: 800 by 600 pixels in a pane of 400.7 points
  // gives 400 by 300. The inner max keeps a natural width of 0 from dividing by zero, and the
  // outer ones keep both sides at least one point.
  const float h = std::max(1.0f, std::round(static_cast<float>(natural.height) * w / std::max(1, natural.width)));
  return {w, h};
}

float sized_picture_height(const TextRun& run, PixelSize natural, float width, FontSet& fonts, float zoom) {
  return picture_box(natural, width).height + caption_height(run, width, fonts, zoom);
}

PixelSize pixels_for(PointSize box, float pixels_per_point) {
  // Rounds up to a multiple of 64, and to no less than 64: 300 points at 1.5 pixels per point are
  // 450 pixels, so 512 are asked for.
  auto up = [](float v) { return std::max(64, static_cast<int>(std::ceil(v / 64.0f)) * 64); };
  return {up(box.width * pixels_per_point), up(box.height * pixels_per_point)};
}

float draw_sized_picture(ImVec2 pos, float width, const TextRun& run, const PictureView& view, ImGuiID id,
                         const RichTextEnv& env) {
  const PointSize box = picture_box(view.natural, width);
  const ImVec2 min = pos, max(pos.x + box.width, pos.y + box.height);
  const ImDrawList* list = ImGui::GetWindowDrawList();
  Canvas& canvas = env.canvas();
  // Only the vertical extent is tested; a box out of view is neither drawn nor traced, but its
  // height still counts below.
  const bool visible = max.y >= list->GetClipRectMin().y && min.y <= list->GetClipRectMax().y;
  if (visible) {
    if (view.texture) {
      canvas.picture(min, max, view.texture);
    } else {
      // The description stands in the box until the pixels come.
      canvas.fill_rect(min, max, env.palette.code_background, 3.0f);
      const float size = kBodySize * env.zoom;
      const std::string text = run.content.str();
      // A long description may be taller than the box; the clip keeps it off the caption and the
      // blocks below.
      canvas.push_clip(min, max);
      const TextRun shown{text, std::nullopt, false, false, false, RunKind::PlainText};
      draw_runs(ImVec2(min.x + 8, min.y + 6), std::max(1.0f, box.width - 16), std::span(&shown, 1), false,
                env.palette.weak_text, size, env);
      canvas.pop_clip();
    }
    if (env.trace)
      env.trace->pictures.push_back({run.link_url.value_or(std::string()), min, max, view.texture,
                                     env.trace->current_block});
  }
  // A click on the picture does what a click on its placeholder does.
  const bool hovered = visible && ImGui::ItemHoverable(ImRect(min, max), id);
  handle_link(id, hovered, run, env);
  if (visible && run.link_url) canvas.link(min, max, *run.link_url);

  // From here on the steps mirror caption_height(): a gap, then the caption and a second gap if
  // there is a description.
  float y = max.y + kCaptionGap;
  if (run.picture() && !run.picture()->empty()) {
    const TextRun caption = caption_of(run);
    y += draw_runs(ImVec2(pos.x, y), width, std::span(&caption, 1), false, env.palette.weak_text,
                   kCaptionSize * env.zoom, env);
    y += kCaptionGap;
  }
  return y - pos.y;
}

}  // namespace tl::preview
