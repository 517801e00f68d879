/*
 * Holds the preferences dialog as a table of rows, each with plain functions that read and change
 * one setting. Every frame the dialog is shown, `draw_preferences` turns the rows into lines,
 * draws them and passes a reported edit back by its line index, so rows and lines must keep the
 * same order. Changes to `app.preferences` follow one pattern: copy the old values, change the
 * field, then let `store_preferences` write the difference. Spelling, scroll following and zoom go
 * through their own sessions instead.
 */
#include "app/preference_rows.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/editor_app.h"
#include "app/scroll_follow.h"
#include "app/spelling_session.h"
#include "app/text_zoom.h"
#include "look/font_files.h"
#include "spelling/dictionaries.h"

namespace tl {
namespace {

// Limits for the steppers only. A stored 0 lies outside both ranges and means the default size or
// no width limit.
constexpr int kFontSizeMin = 8, kFontSizeMax = 40;
constexpr int kLineWidthMin = 40, kLineWidthMax = 200, kLineWidthStep = 10;

// The editor's families: the stored value (a fontconfig pattern) and its label.
struct Family {
  const char* pattern;  // empty: the monospace face
  const char* label;
};
// The position matters: `editor_face` picks the face by index and `family_names` is filled in this
// order. A new family needs its place in both.
constexpr std::array<Family, 3> kFamilies{{
    {"", "Monoespaçada"},
    {"sans-serif", "Sem serifa"},
    {"serif", "Com serifa"},
}};

// One row of the dialog. `read` gives the state (a switch's, or the text a
// choice or a stepper shows), `change` applies a press (+1, or -1 for a
// stepper's "−"); `usable`, when given, says whether the row can be used.
struct Row {
  // Null except on the first row of a section.
  const char* section;
  bool new_column;
  const char* label;
  PreferenceControl control;
  // Set for switches and null for the other controls, which set `value` instead;
  // `preference_lines` checks both before calling. These are plain function pointers, so the
  // lambdas in the table cannot capture anything.
  bool (*on)(EditorApp&);
  std::string (*value)(EditorApp&);
  void (*change)(EditorApp&, int step);
  bool (*usable)(EditorApp&) = nullptr;
};

// The flag is a template argument because a lambda that captured it could not convert to the
// function pointers of `Row`.
template <bool Preferences::*Flag>
Row flag_row(const char* label, const char* section = nullptr, bool new_column = false) {
  return Row{section,
             new_column,
             label,
             PreferenceControl::Switch,
             [](EditorApp& app) { return app.preferences.*Flag; },
             nullptr,
             [](EditorApp& app, int) { toggle_preference(app, Flag); }};
}

// Changes one number of the preferences and stores it.
void set_number(EditorApp& app, int Preferences::*field, int value) {
  // The copy lets `store_preferences` see what changed; a step held at a limit leaves both equal
  // and writes nothing.
  const Preferences before = app.preferences;
  app.preferences.*field = value;
  store_preferences(app, before);
}

// Asks fontconfig once and keeps the answer on the app, since the lines are rebuilt for every
// frame drawn. Entry i belongs to `kFamilies[i]`.
const std::vector<std::string>& family_names(EditorApp& app) {
  if (!app.font_family_names) {
    std::vector<std::string> names;
    for (const Family& f : kFamilies) {
      // The family's own name where fontconfig knows it ("DejaVu Serif").
      std::optional<std::string> name;
      // The empty pattern is not looked up, so the monospace entry shows its label, as does any
      // family that fontconfig cannot name.
      if (*f.pattern) name = family_for(f.pattern);
      names.push_back(name ? *name : std::string(f.label));
    }
    app.font_family_names = std::move(names);
  }
  return *app.font_family_names;
}

// A result equal to `kFamilies.size()` means a family outside the table; callers must check before
// indexing with it.
std::size_t family_index(const std::string& stored) {
  for (std::size_t i = 0; i < kFamilies.size(); ++i)
    if (stored == kFamilies[i].pattern) return i;
  return kFamilies.size();  // a family named elsewhere: shown by its name
}

std::string font_size_text(int size) {
  if (size == 0) return std::to_string(static_cast<int>(kMonoSize)) + " pt (padrão)";
  return std::to_string(size) + " pt";
}

// Built on the first call and unchanged after it. A row's position is the `edit.line` that
// `apply_preference_edit` receives, so adding or moving rows here needs no other numbering.
const std::vector<Row>& rows() {
  static const std::vector<Row> kRows = {
      flag_row<&Preferences::colour_markdown>("Colorir o Markdown", "Editor"),
      flag_row<&Preferences::continue_lists>("Continuar listas"),
      flag_row<&Preferences::close_brackets>("Fechar ( [ { e `"),
      flag_row<&Preferences::focus_mode>("Modo foco"),
      flag_row<&Preferences::typewriter>("Máquina de escrever"),
      Row{nullptr, false, "Fonte", PreferenceControl::Choice, nullptr,
          [](EditorApp& app) {
            const std::size_t i = family_index(app.preferences.editor_font);
            return i < kFamilies.size() ? family_names(app)[i] : app.preferences.editor_font;
          },
          [](EditorApp& app, int) {
            // Goes 0, 1, 2 and back to 0. A family outside the table has index 3, and (3 + 1) % 3
            // = 1 moves it to "sans-serif".
            const std::size_t next = (family_index(app.preferences.editor_font) + 1) % kFamilies.size();
            const Preferences before = app.preferences;
            app.preferences.editor_font = kFamilies[next].pattern;
            store_preferences(app, before);
          }},
      Row{nullptr, false, "Tamanho da fonte", PreferenceControl::Stepper, nullptr,
          [](EditorApp& app) { return font_size_text(app.preferences.editor_font_size); },
          [](EditorApp& app, int step) {
            // A stored 0 steps from the default size, not from zero.
            const int now = app.preferences.editor_font_size > 0 ? app.preferences.editor_font_size
                                                                 : static_cast<int>(kMonoSize);
            const int next = std::clamp(now + step, kFontSizeMin, kFontSizeMax);
            // Landing on the default stores 0 again, so the row shows "(padrão)" rather than a
            // fixed size.
            set_number(app, &Preferences::editor_font_size, next == static_cast<int>(kMonoSize) ? 0 : next);
          }},
      Row{nullptr, false, "Largura da linha", PreferenceControl::Stepper, nullptr,
          [](EditorApp& app) {
            const int w = app.preferences.line_width;
            return w == 0 ? std::string("Sem limite") : std::to_string(w) + " caracteres";
          },
          [](EditorApp& app, int step) {
            // "Sem limite" sits below the narrowest column.
            const int w = app.preferences.line_width;
            // From no limit, "+" gives 40 and "−" stays at 0. From 40, "−" gives 30, which is
            // below the minimum and becomes 0; from 200, "+" gives 210 and is cut to 200.
            int next = w == 0 ? (step > 0 ? kLineWidthMin : 0) : w + step * kLineWidthStep;
            if (next < kLineWidthMin) next = 0;
            set_number(app, &Preferences::line_width, std::min(next, kLineWidthMax));
          }},
      Row{nullptr, false, "Zoom do texto", PreferenceControl::Stepper, nullptr,
          [](EditorApp& app) { return std::to_string(zoom_percent(app)) + "%"; },
          [](EditorApp& app, int step) { zoom(app, step > 0 ? cmd::ZoomStep::In : cmd::ZoomStep::Out); }},

      Row{"Ortografia", true, "Verificar a ortografia", PreferenceControl::Switch,
          [](EditorApp& app) { return app.spelling.checking(); }, nullptr,
          [](EditorApp& app, int) { toggle_spelling(app); },
          [](EditorApp& app) { return app.spelling.active.has_value(); }},
      Row{nullptr, false, "Idioma", PreferenceControl::Choice, nullptr,
          [](EditorApp& app) {
            return app.spelling.active ? spelling::language_label(app.spelling.active->language)
                                       : std::string("Nenhum dicionário");
          },
          [](EditorApp& app, int) {
            const SpellingSession& s = app.spelling;
            // Ends as the active dictionary's place in `found`, or as `found.size()` when there is
            // no match.
            std::size_t i = 0;
            while (i < s.found.size() && !(s.active && s.found[i].language == s.active->language)) ++i;
            // Wraps at the end: with three dictionaries, place 2 leads to 0. The check for an
            // empty list keeps the remainder from dividing by zero.
            if (!s.found.empty()) choose_spelling_language(app, (i + 1) % s.found.size());
          },
          [](EditorApp& app) { return app.spelling.active.has_value() && app.spelling.found.size() > 1; }},

      Row{"Modo dividido e prévia", false, "Rolagem sincronizada", PreferenceControl::Switch,
          [](EditorApp& app) { return follow_enabled(app); }, nullptr, [](EditorApp& app, int) { toggle_follow(app); }},
      flag_row<&Preferences::show_pictures>("Mostrar imagens"),
      flag_row<&Preferences::footnotes>("Notas de rodapé e metadados"),
      flag_row<&Preferences::colour_listings>("Colorir listagens"),
      flag_row<&Preferences::math_as_code>("Mostrar fórmulas como código"),

      flag_row<&Preferences::reopen_last>("Reabrir o último", "Ao iniciar"),
  };
  return kRows;
}

}  // namespace

void store_preferences(EditorApp& app, const Preferences& before) {
  // Without storage a change lasts only as long as the app's own copy.
  if (!app.services.storage || app.preferences == before) return;
  write_preferences(app.services.storage, app.preferences, before);
  app.services.storage->flush();
}

void toggle_preference(EditorApp& app, bool Preferences::*flag) {
  const Preferences before = app.preferences;
  app.preferences.*flag = !(app.preferences.*flag);
  store_preferences(app, before);
}

// Index 0 and families outside the table both fall to the monospace face.
Face editor_face(const Preferences& preferences) {
  switch (family_index(preferences.editor_font)) {
    case 1: return Face::Regular;
    case 2: return Face::Serif;
    default: return Face::Mono;
  }
}

std::vector<PreferenceLine> preference_lines(EditorApp& app) {
  std::vector<PreferenceLine> lines;
  for (const Row& row : rows()) {
    PreferenceLine line;
    line.section = row.section;
    line.new_column = row.new_column;
    line.label = row.label;
    line.control = row.control;
    if (row.on) line.on = row.on(app);
    if (row.value) line.value = row.value(app);
    // A row without `usable` is always enabled.
    line.enabled = !row.usable || row.usable(app);
    lines.push_back(std::move(line));
  }
  return lines;
}

// An index past the table is ignored, and `usable` is asked again here, so a disabled row stays
// unchanged whatever the dialog reports. Switches and choices ignore `step`.
void apply_preference_edit(EditorApp& app, const PreferenceEdit& edit) {
  const std::vector<Row>& table = rows();
  if (edit.line >= table.size()) return;
  const Row& row = table[edit.line];
  if (row.usable && !row.usable(app)) return;
  row.change(app, edit.step);
}

void draw_preferences(EditorApp& app, const FrameInput& input) {
  if (!app.show_preferences) return;
  // Read before the edit is applied, so a change shows in the lines of the next frame.
  const std::vector<PreferenceLine> lines = preference_lines(app);
  const PreferencesAnswer answer = draw_preferences_dialog(
      lines, app.dialog_input(EditorApp::Dialog::Preferences, input), app.fonts, app.looks.palette());
  // The edit comes before the closing, so a frame that reports both still applies the change.
  if (answer.edit) apply_preference_edit(app, *answer.edit);
  if (answer.closed) app.show_preferences = false;
}

}  // namespace tl
