/*
 * Runs one whole ImGui frame around render_preview and keeps what it left behind. The lookups read
 * the trace of the last frame alone, while reported clicks pile up across frames.
 */
#include "preview_harness.h"

#include "imgui_internal.h"

namespace tl::test {

void PreviewHarness::frame(std::string_view text) {
  trace = {};
  // A fixed step keeps ImGui's clock independent of how fast the test runs.
  time_ += 1.0 / 60.0;
  ctx.begin_frame(time_);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ctx.io().DisplaySize);
  ImGui::Begin("window", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::BeginChild("preview", pane_, false);
  if (scroll_request_) {
    // ImGui applies this target when the child next begins, so scroll_y below still holds the old
    // position.
    ImGui::SetScrollY(*scroll_request_);
    scroll_request_.reset();
  }
  origin = ImGui::GetCursorScreenPos();
  width = ImGui::GetContentRegionAvail().x;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  scroll_y = window->Scroll.y;
  view_height = window->InnerRect.GetHeight();
  std::optional<std::string> clicked;
  PreviewOptions options{&clipboard, &events, &trace};
  options.clicked_link = &clicked;
  options.text_revision = revision;
  options.edits_since = edits_since;
  options.highlighter = highlighter;
  options.colour_listings = colour_listings;
  options.features = features;
  std::optional<TaskBox> task;
  options.clicked_task = &task;
  options.pictures = pictures;
  options.formulas_as_code = formulas_as_code;
  render_preview(cache, text, ctx.fonts(), palette, options);
  if (clicked) clicked_links.push_back(std::move(*clicked));
  if (task) clicked_tasks.push_back(*task);
  // Both ends shift with the scroll, so their difference doesn't; taken before inside() so that
  // its drawing isn't counted.
  content_height = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
  if (inside) inside();
  ImGui::EndChild();
  ImGui::End();
  draw_data = ctx.end_frame();
  events.clear();
}

std::vector<preview::TracedText> PreviewHarness::texts(std::optional<std::size_t> block) const {
  std::vector<preview::TracedText> out;
  for (const auto& t : trace.texts)
    if (!block || t.block == *block) out.push_back(t);
  return out;
}

const preview::TracedText* PreviewHarness::find(std::string_view text) const {
  // Matches a whole piece, so "title" doesn't find "title: Notas"; the pointer dies with the next
  // frame's trace.
  for (const auto& t : trace.texts)
    if (t.text == text) return &t;
  return nullptr;
}

}  // namespace tl::test
