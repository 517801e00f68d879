/*
 * Turns the palettes into ImGui styles and keeps the context's style in step with the theme.
 * Choosing a theme only builds both styles and marks them stale; the switch happens in update(),
 * so the installed style and the palette handed to drawing code change together.
 */
#include "ui/looks.h"

namespace tl {
namespace {

ImVec4 color(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// Text of 14 px (the button style) in a 26 px high control.
constexpr float kButtonTextSize = 14.0f;
// make_style splits what the text leaves free evenly above and below: (26 - 14) / 2 = 6 px.
constexpr float kControlHeight = 26.0f;

}  // namespace

bool in_use_is_dark(ThemeChoice choice, SystemTheme reported) {
  switch (choice) {
    case ThemeChoice::Light:
      return false;
    case ThemeChoice::Dark:
      return true;
    case ThemeChoice::System:
      break;
  }
  return reported != SystemTheme::Light;
}

const char* in_use_label(ThemeChoice choice, SystemTheme reported) {
  return theme_choice_label(in_use_is_dark(choice, reported) ? ThemeChoice::Dark : ThemeChoice::Light);
}

ImGuiStyle make_style(const Palette& p) {
  ImGuiStyle style;
  // Fills the whole colour table, so it has to come before the palette's entries; colours not set
  // below keep ImGui's values.
  if (p.dark)
    ImGui::StyleColorsDark(&style);
  else
    ImGui::StyleColorsLight(&style);

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = color(p.text);
  c[ImGuiCol_WindowBg] = color(p.panel_background);
  c[ImGuiCol_FrameBg] = color(p.editor_background);
  c[ImGuiCol_FrameBgHovered] = color(p.hovered_fill);
  c[ImGuiCol_FrameBgActive] = color(p.pressed_fill);
  c[ImGuiCol_ButtonHovered] = color(p.button_hovered_fill);
  c[ImGuiCol_ButtonActive] = color(p.button_pressed_fill);
  c[ImGuiCol_Header] = color(p.selection_fill);
  c[ImGuiCol_HeaderHovered] = color(p.hovered_fill);
  c[ImGuiCol_HeaderActive] = color(p.pressed_fill);
  c[ImGuiCol_TextSelectedBg] = color(p.selection_fill);
  c[ImGuiCol_Border] = color(p.pane_border);
  c[ImGuiCol_Separator] = color(p.pane_border);
  c[ImGuiCol_NavHighlight] = color(p.accent);

  style.ItemSpacing = ImVec2(8, 6);
  // Horizontal padding 10; the vertical padding is what brings a button
  // label of the button style up to the minimum control height.
  style.FramePadding = ImVec2(10, (kControlHeight - kButtonTextSize) / 2);
  return style;
}

Looks::Looks() { apply_theme(ThemeChoice::System); }

void Looks::apply_theme(ThemeChoice choice) {
  choice_ = choice;
  dark_ = make_style(dark_palette());
  light_ = make_style(light_palette());
  stale_ = true;
}

void Looks::update(SystemTheme reported) {
  // Qualified because the member function of the same name hides the free one here.
  const bool dark = tl::in_use_is_dark(choice_, reported);
  // stale_ forces the first install: installed_dark_ starts out true although no style has been
  // written yet.
  if (!stale_ && dark == installed_dark_) return;
  // Replaces the entire style, so changes made directly to the context's style are lost at this
  // point.
  ImGui::GetStyle() = dark ? dark_ : light_;
  installed_dark_ = dark;
  stale_ = false;
}

}  // namespace tl
