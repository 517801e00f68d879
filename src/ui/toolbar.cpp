/*
 * Draws the formatting buttons from one table and queues a cmd::Format for the one pressed, by
 * mouse or by keyboard. For each entry the label's font is set first, then the row makes room for
 * its width, then the button is drawn and the focus row gets its turn. The text itself isn't
 * touched here: the queue is the way out.
 */
#include "ui/toolbar.h"

#include "ui/access/access_group.h"
#include "ui/controls.h"
#include "ui/text_style.h"

namespace tl {
namespace {

// Says how a label is drawn, apart from what its button does. Struck has no face of its own: it is
// the plain label with a line added afterwards.
enum class LabelStyle { Plain, Bold, Italic, Struck, Mono };

struct ToolButton {
  const char* label;
  LabelStyle style;
  const char* tooltip;
  FormatKind kind;
};

// The order here is the order on screen and the order in which the focus row meets the buttons.
// `kind` goes into the command as it stands.
constexpr ToolButton kButtons[] = {
    {"B", LabelStyle::Bold, "Negrito (Ctrl+B)", FormatKind::Bold},
    {"I", LabelStyle::Italic, "Itálico (Ctrl+I)", FormatKind::Italic},
    {"S", LabelStyle::Struck, "Riscado", FormatKind::Strikethrough},
    {"<>", LabelStyle::Mono, "Código inline (Ctrl+Shift+K)", FormatKind::InlineCode},
    {"Link", LabelStyle::Plain, "Link (Ctrl+K)", FormatKind::Link},
    {"H1", LabelStyle::Plain, "Título nível 1 (Ctrl+1)", FormatKind::heading(1)},
    {"H2", LabelStyle::Plain, "Título nível 2 (Ctrl+2)", FormatKind::heading(2)},
    {"H3", LabelStyle::Plain, "Título nível 3 (Ctrl+3)", FormatKind::heading(3)},
    {"• Lista", LabelStyle::Plain, "Lista com marcadores (Ctrl+Shift+L)", FormatKind::BulletList},
    {"1. Lista", LabelStyle::Plain, "Lista numerada", FormatKind::NumberedList},
    {"Citação", LabelStyle::Plain, "Citação", FormatKind::Quote},
    {"Código", LabelStyle::Plain, "Bloco de código", FormatKind::CodeBlock},
};

// Every label is drawn at the button size, so all buttons share one height.
TextStyle label_style(LabelStyle style) {
  // Without a default, a compiler that warns about unhandled enumerators can point at a style
  // added later and forgotten here.
  switch (style) {
    case LabelStyle::Bold:
      return {Face::Bold, kButtonSize};
    case LabelStyle::Italic:
      return {Face::Italic, kButtonSize};
    case LabelStyle::Mono:
      return {Face::Mono, kButtonSize};
    case LabelStyle::Plain:
    case LabelStyle::Struck:
      break;
  }
  return kButtonText;
}

// A line through the middle of the last button's label.
void strike_label(const char* label) {
  // These read the last item, so the call must come right after the button, with the label's font
  // still set for CalcTextSize().
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  const ImVec2 text = ImGui::CalcTextSize(label);
  // The label is centred in the button: 10 wide in a button from 100 to 140, it starts at 115.
  const float x = min.x + (max.x - min.x - text.x) / 2;
  // The middle of the capitals sits a little below the middle of the line box.
  const float y = static_cast<float>(static_cast<int>((min.y + max.y) / 2 + ImGui::GetFontSize() * 0.05f)) + 0.5f;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x - 1, y), ImVec2(x + text.x + 1, y), ImGui::GetColorU32(ImGuiCol_Text));
}

}  // namespace

void draw_toolbar(ViewMode view, FontSet& fonts, CommandQueue& queue, const std::optional<FocusKeys>& keys) {
  ImGui::PushID("tintaleaf.toolbar");
  access::Group group(access::Role::ToolBar, "Barra de formatação");
  FocusRow focus("##keys", keys.value_or(FocusKeys{}), keys.has_value());
  // Dimmed and inert in Preview, never hidden, so the panel keeps its height.
  ImGui::BeginDisabled(view == ViewMode::Preview);
  FlowRow row;
  for (const ToolButton& b : kButtons) {
    bool clicked;
    {
      ScopedFont font(fonts, label_style(b.style));
      // The width depends on the label's font, so the font is set before measuring, and the place
      // is chosen before the button is drawn.
      row.place(button_width(b.label));
      clicked = labelled_button(b.label);
      if (b.style == LabelStyle::Struck) strike_label(b.label);
    }
    // activated() comes first so that it is called for this button even when the mouse clicked it.
    if (focus.activated() || clicked) queue.emplace_back(std::in_place_type<cmd::Format>, b.kind);
    item_tooltip(fonts, b.tooltip);
  }
  ImGui::EndDisabled();
  ImGui::PopID();
}

}  // namespace tl
