/*
 * Draws the bar and turns keys and clicks into a FindBarActions for the caller to carry out. Each
 * call first squares the stored keyboard position with the fields' real focus, then takes the
 * bar's own keys out of the event list and moves the position, and only then draws, so the editors
 * see just the events left over. Positions form one sequence, fields first and buttons after,
 * which Tab and the drawing code must count alike. Position, option flags and field texts belong
 * to the caller and are changed in place through the view.
 */
#include "ui/find_bar.h"

#include <algorithm>
#include <vector>

#include "imgui_internal.h"
#include "ui/controls.h"
#include "ui/text_style.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr float kFieldWidth = 260;
constexpr float kFocusInset = 2, kFocusThickness = 2;

// The pointer to member lets one loop draw and flip all the options. The order of the table below
// is also the order Tab walks them.
struct Toggle {
  const char* label;
  const char* tooltip;
  bool search::SearchOptions::*flag;
};

constexpr Toggle kToggles[] = {
    {"Aa", "Diferenciar maiúsculas de minúsculas", &search::SearchOptions::match_case},
    {"Ác", "Diferenciar acentos (“e” deixa de achar “é”)", &search::SearchOptions::match_accents},
    {"Palavra", "Só palavras inteiras", &search::SearchOptions::whole_word},
    {".*", "Expressão regular ($1, $2… no texto de substituição)", &search::SearchOptions::regex},
};

int field_count(FindBarMode mode) { return mode == FindBarMode::Replace ? 2 : 1; }

// Anything but 0 gives the second field, so callers keep to 0 and 1.
FindField& field(FindBarView& view, int index) { return index == 0 ? view.first : view.second; }

// The bar's own keys, taken out of the frame before its fields see them.
struct BarKeys {
  // A sum over the frame: two Tabs and one Shift+Tab give 1.
  int step = 0;
  bool enter = false, shift_enter = false, all = false, space = false, escape = false;
};

// Space is taken only when a button has the keyboard; in a field it is text and has to reach the
// editor. Presses that match no case, such as Ctrl+Enter, stay in the list.
BarKeys take_bar_keys(std::vector<InputEvent>& events, bool on_button) {
  BarKeys keys;
  for (std::size_t i = 0; i < events.size();) {
    const auto* press = std::get_if<KeyPress>(&events[i]);
    bool taken = false;
    if (press && !press->mods.super) {
      const Modifiers& m = press->mods;
      const bool enter = press->key == Key::Enter || press->key == Key::KeypadEnter;
      if (enter && m.ctrl && m.alt) keys.all = taken = true;
      else if (enter && !m.ctrl && !m.alt) (m.shift ? keys.shift_enter : keys.enter) = taken = true;
      else if (press->key == Key::Tab && !m.ctrl && !m.alt) keys.step += m.shift ? -1 : 1, taken = true;
      else if (press->key == Key::Escape && !m.ctrl && !m.alt && !m.shift) keys.escape = taken = true;
      else if (press->key == Key::Space && on_button && !m.ctrl && !m.alt) keys.space = taken = true;
    }
    if (!taken) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    // The space or tab a key typed goes with it.
    if (end < events.size())
      if (const auto* text = std::get_if<TextInput>(&events[end]); text && (text->utf8 == " " || text->utf8 == "\t"))
        ++end;
    // The index stays put, since the next event slides into its place: from Tab, "\t", "a" the
    // first two go and "a" is looked at next.
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(i), events.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return keys;
}

// Works on ImGui's last item, so it has to run right after the control is drawn, before anything
// else is submitted.
void draw_focus_frame() {
  const ImRect& r = GImGui->LastItemData.Rect;
  ImGui::GetWindowDrawList()->AddRect(ImVec2(r.Min.x - kFocusInset, r.Min.y - kFocusInset),
                                      ImVec2(r.Max.x + kFocusInset, r.Max.y + kFocusInset),
                                      ImGui::GetColorU32(ImGuiCol_NavHighlight), ImGui::GetStyle().FrameRounding + 2,
                                      0, kFocusThickness);
  record_focus();
}

// A one-line field: a framed box around a text editor without wrapping.
void draw_field(FindField& f, const char* id, const char* placeholder, bool blocked, FrameInput& input,
                FontSet& fonts, const Palette& palette, Clipboard* clipboard, double now) {
  const float height = TextEditor::row_height(kMonoSize) + 10 + ImGui::GetStyle().ScrollbarSize;
  ImGui::PushStyleColor(ImGuiCol_ChildBg, palette.editor_background);
  ImGui::PushStyleColor(ImGuiCol_Border, palette.pane_border);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 4);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {2, 2});
  ImGui::BeginChild(id, {kFieldWidth, height}, true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  TextEditorOptions options;
  options.placeholder = placeholder;
  options.wrap = false;
  options.input_blocked = blocked;
  // The ID is taken inside the child window, whose own ID seeds it, so the two fields can both use
  // "##text" without clashing.
  f.editor.draw(ImGui::GetID("##text"), f.text, input, fonts, palette, clipboard, now, options);
  ImGui::EndChild();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  record_item(WidgetKind::Entry, placeholder);
  record_value(f.text.text());
  // The field being typed in has the keyboard, for a screen reader too.
  if (f.editor.focused() && !blocked) record_access_focus();
}

}  // namespace

void focus_field(FindBarView& view, int index) {
  FindField& f = field(view, index);
  // From 0 to the character count selects everything; an empty field gets the empty range 0 to 0.
  f.editor.set_cursor_range(CharSelection{CharIndex{0}, CharIndex{f.text.lines().char_count()}});
  // The other field must let go: draw_find_bar reads the position back from the editors, and with
  // both focused the second would win.
  field(view, 1 - index).editor.release_focus();
  view.keyboard.at = index;
}

FindBarActions draw_find_bar(FindBarView& view, FrameInput& input, FontSet& fonts, const Palette& palette,
                             Clipboard* clipboard, double now) {
  FindBarActions actions;
  const int fields = field_count(view.mode);
  // Must equal the number of button() calls made below for the mode. Find has two arrows, four
  // toggles and the close button, 7; Replace adds two, 9. With a count too low, Tab would never
  // reach the last button.
  const int buttons = view.mode == FindBarMode::GoToLine ? 2 : view.mode == FindBarMode::Replace ? 9 : 7;
  BarKeyboard& kb = view.keyboard;

  // A click elsewhere took the keyboard from the fields; a click in a field gave it.
  for (int i = 0; i < fields; ++i)
    if (field(view, i).editor.focused()) kb.at = i;
  // A position on a button is left alone here, as no editor is expected to have the focus then; a
  // mouse press clears that one below.
  if (kb.at >= 0 && kb.at < fields && !field(view, kb.at).editor.focused()) kb.at = -1;
  for (const InputEvent& e : input.events)
    if (const auto* b = std::get_if<MouseButtonEvent>(&e); b && b->down && kb.at >= fields) kb.at = -1;

  BarKeys keys;
  // While blocked, or with the keyboard elsewhere, the events stay untouched for whoever else
  // reads them.
  if (kb.held() && !view.blocked) keys = take_bar_keys(input.events, kb.at >= fields);
  if (keys.escape) actions.close = true;
  if (keys.step != 0) {
    const int total = fields + buttons;
    // The second remainder is needed because % keeps the sign. In Find mode there are 8 positions:
    // Shift+Tab from 0 gives -1, then 7, the close button; Tab from 7 gives 8, then 0.
    const int to = ((kb.at + keys.step) % total + total) % total;
    if (to < fields) {
      focus_field(view, to);
    } else {
      // Without this the next frame would find a field still focused and pull the position back
      // from the button.
      for (int i = 0; i < fields; ++i) field(view, i).editor.release_focus();
      kb.at = to;
    }
  }
  const bool on_field = kb.at >= 0 && kb.at < fields;
  if (on_field && view.mode == FindBarMode::GoToLine && (keys.enter || keys.shift_enter)) actions.go = true;
  if (on_field && view.mode != FindBarMode::GoToLine && kb.at == 0) {
    actions.next |= keys.enter;
    actions.previous |= keys.shift_enter;
  }
  // Position 1 is a field only in Replace mode; in the other modes it is the first button and
  // on_field is false.
  if (on_field && kb.at == 1) actions.replace |= keys.enter || keys.shift_enter;
  if (view.mode == FindBarMode::Replace) actions.replace_all |= keys.all;
  // Uses the position after the move, so Tab and then Enter within one frame press the button Tab
  // arrived at.
  const bool press_button = kb.at >= fields && (keys.enter || keys.space);

  ImGui::PushID("tintaleaf.find_bar");
  // Counts up with every button() call, disabled toggles included, so a button has the focus when
  // its turn matches the stored position.
  int button_index = fields;
  bool clicked_any = false;
  // Items go on the row while they fit, and on to the next row in a narrow
  // pane, so that the count and the last toggles are never cut off.
  bool row_start = true;
  // Call with the item's width just before drawing it. It first continues the row, then measures
  // what is left: an item 60 wide with 50 remaining goes to a new row.
  auto place = [&](float width) {
    if (!row_start) {
      ImGui::SameLine(0, 6);
      if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
    }
    row_start = false;
  };
  auto button = [&](const char* label, const char* tooltip, bool selected = false) {
    bool clicked;
    {
      ScopedFont font(fonts, kButtonText);
      // Measured while the button font is pushed, as CalcTextSize uses the current font; the
      // padding on both sides makes it the full button width.
      place(ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
      clicked = labelled_button(label, selected);
    }
    clicked_any |= clicked;
    const bool focused = kb.at == button_index++;
    if (focused) draw_focus_frame();
    item_tooltip(fonts, tooltip);
    return clicked || (focused && press_button);
  };
  auto label = [&](std::string_view text, ImU32 colour) {
    {
      ScopedFont font(fonts, kBodyText);
      // The end pointer is passed because a string_view need not end in a null character.
      place(ImGui::CalcTextSize(text.data(), text.data() + text.size()).x);
    }
    ImGui::AlignTextToFramePadding();
    styled_text(fonts, kBodyText, colour, text);
  };
  auto field_here = [&](FindField& f, const char* id, const char* placeholder) {
    row_start = true;  // each field opens a row
    draw_field(f, id, placeholder, view.blocked, input, fonts, palette, clipboard, now);
    row_start = false;
  };

  if (view.mode == FindBarMode::GoToLine) {
    field_here(view.first, "##line_field", "linha ou linha:coluna");
    if (button("Ir", "Ir para a linha (Enter)")) actions.go = true;
    if (button("×", "Fechar (Esc)")) actions.close = true;
    if (view.error) label(*view.error, palette.error_color);
  } else {
    field_here(view.first, "##find_field", "Localizar");
    if (button("Anterior", "Resultado anterior (Shift+Enter, Shift+F3)")) actions.previous = true;
    if (button("Próximo", "Próximo resultado (Enter, F3)")) actions.next = true;
    for (const Toggle& t : kToggles) {
      bool& flag = view.options.*t.flag;
      // Accents always count in an expression: it is matched as written.
      const bool inert = t.flag == &search::SearchOptions::match_accents && view.options.regex;
      ImGui::BeginDisabled(inert);
      // BeginDisabled stops the mouse only. A key press comes from the bar's own events, so inert
      // has to be checked again. The button shows as off while the stored flag keeps its value for
      // when the expression option is turned off.
      if (button(t.label, t.tooltip, flag && !inert) && !inert) {
        flag = !flag;
        actions.options_changed = true;
      }
      ImGui::EndDisabled();
    }
    if (button("×", "Fechar (Esc)")) actions.close = true;
    if (view.error)
      label(*view.error, palette.error_color);
    else
      label(view.count, palette.weak_text);
    if (view.mode == FindBarMode::Replace) {
      field_here(view.second, "##replace_field", "Substituir");
      if (button("Substituir", "Substituir este resultado e ir ao próximo (Enter)")) actions.replace = true;
      if (button("Substituir tudo", "Substituir todos os resultados (Ctrl+Alt+Enter)")) actions.replace_all = true;
    }
  }
  ImGui::PopID();
  // After a click on a button, typing goes on in the field it came from.
  if (clicked_any && !actions.close && !kb.held()) {
    FindField& f = field(view, 0);
    if (auto range = f.editor.cursor_range()) f.editor.set_cursor_range(*range);
    kb.at = 0;
  }
  return actions;
}

}  // namespace tl
