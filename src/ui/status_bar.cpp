#include "ui/status_bar.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "ui/access/access_group.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr float kNameSize = 12.0f;
constexpr float kDetailSize = 11.0f;

// The text is only a view, so the string behind it must live until the piece is drawn.
struct Piece {
  std::string_view text;
  ImFont* font;
  float size;
  ImU32 color;
};

float text_width(ImFont* font, float size, std::string_view text) {
  // The huge width limit and a wrap width of 0 measure the text as one unbroken line. The end is
  // passed because a view need not end in a null.
  return font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size()).x;
}

float width_of(const Piece& p) { return text_width(p.font, p.size, p.text); }

// Vertically centred in the row.
void draw_piece(ImDrawList* draw, const Piece& p, float x, float row_top, float row_height) {
  const float y = row_top + (row_height - p.size) / 2;
  draw->AddText(p.font, p.size, ImVec2(x, y), p.color, p.text.data(), p.text.data() + p.text.size());
  record_text(p.text, ImVec2(x, y), ImVec2(x + width_of(p), y + p.size), p.color, p.size);
}

}  // namespace

void draw_status_bar(const StatusBarState& state, FontSet& fonts, const Palette& palette) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const float row_height = kNameSize;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Its messages are its name, so that a screen reader says each one as it comes.
  access::Group group(access::Role::StatusBar, "Barra de status");
  if (state.message)
    if (access::Node* node = group.node()) node->name = *state.message;
  ImFont* name_font = fonts.font(Face::Regular, kNameSize);
  ImFont* detail_font = fonts.font(Face::Regular, kDetailSize);

  // The row's place in the layout; the texts are drawn into it.
  ImGui::Dummy(ImVec2(width, row_height));

  const std::string name = (state.dirty ? "* " : "") + state.display_name;
  // Names, paths and messages come from outside and may hold characters not baked yet.
  fonts.require(name);
  if (state.path) fonts.require(*state.path);
  if (state.message) fonts.require(*state.message);
  std::string caret;
  if (state.caret)
    caret = "Ln " + std::to_string(state.caret->line) + ", Col " + std::to_string(state.caret->column);

  // Right-aligned group, laid out from the right edge leftwards.
  std::vector<Piece> right;
  right.push_back({state.counts, detail_font, kDetailSize, palette.weak_text});
  if (state.caret) right.push_back({caret, detail_font, kDetailSize, palette.weak_text});
  if (state.message) right.push_back({*state.message, detail_font, kDetailSize, palette.accent});
  float x = origin.x + width;
  for (const Piece& p : right) {
    x -= width_of(p);
    draw_piece(draw, p, x, origin.y, row_height);
    x -= spacing;
  }

  // Left-hand items; a narrow window clips them where the right group begins.
  const Piece left[] = {
      {name, name_font, kNameSize, state.dirty ? palette.warning_color : palette.weak_text},
      {state.path ? std::string_view(*state.path) : std::string_view("não salvo no disco"), detail_font,
       kDetailSize, palette.weak_text},
  };
  draw->PushClipRect(ImVec2(origin.x, origin.y), ImVec2(std::max(origin.x, x), origin.y + row_height), true);
  float lx = origin.x;
  for (const Piece& p : left) {
    draw_piece(draw, p, lx, origin.y, row_height);
    lx += width_of(p) + spacing;
  }
  draw->PopClipRect();
}

}  // namespace tl
