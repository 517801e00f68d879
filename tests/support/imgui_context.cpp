/*
 * Builds one font atlas for the context's whole life and runs ImGui frames over it without a
 * window. Each frame pairs begin_frame, which swaps in newly baked fonts before NewFrame, with
 * end_frame, which renders and may start the next bake.
 */
#include "support/imgui_context.h"

namespace tl::test {

ImGuiTestContext::ImGuiTestContext(ImVec2 display_size) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.DeltaTime = 1.0f / 60.0f;
  // What the window's OpenGL 3 renderer declares: draw lists may pass 65,535
  // vertices by starting new commands at a vertex offset.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  fonts_ = std::make_unique<FontSet>();
  fonts_->build(io.Fonts);
  io.FontDefault = fonts_->font(Face::Regular, kBodySize);
  unsigned char* pixels;
  int w, h;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  // Nothing is uploaded here; the id is merely carried into draw commands.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
}

ImGuiTestContext::~ImGuiTestContext() {
  // The fonts go first because the atlas they were built into belongs to the context.
  fonts_.reset();
  ImGui::DestroyContext(context_);
}

void ImGuiTestContext::begin_frame(double time) {
  ImGuiIO& io = ImGui::GetIO();
  if (background_bakes ? fonts_->adopt_background_rebuild() : fonts_->rebuild()) {
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    io.FontDefault = fonts_->font(Face::Regular, kBodySize);
  }
  float dt = static_cast<float>(time - last_time_);
  // ImGui needs a positive step, so a repeated or earlier time, such as 0 on the first frame,
  // counts as 1/60 s.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  last_time_ = time;
  ImGui::NewFrame();
}

ImDrawData* ImGuiTestContext::end_frame() {
  ImGui::Render();
  if (background_bakes) fonts_->start_background_rebuild(nullptr);
  return ImGui::GetDrawData();
}

}  // namespace tl::test
