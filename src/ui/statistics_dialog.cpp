/*
 * Shows the counts of a text in a table, with a second column for the selection when there is one.
 * The rows come from kCounts, whose member pointers let one loop read the same field from both
 * sets of counts. While the document's counts are absent a waiting text takes the table's place,
 * and the window can still be closed.
 */
#include "ui/statistics_dialog.h"

#include <algorithm>
#include <string>

#include "imgui.h"
#include "ui/controls.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kWidth = 400.0f;
constexpr float kValueColumn = 200.0f;  // where the document's numbers start
constexpr float kColumnWidth = 100.0f;
constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;

// A row's label and the field it shows; a new plain count needs just another entry in the table
// below.
struct Count {
  const char* label;
  std::size_t ReadingStats::*field;
};

constexpr Count kCounts[] = {
    {"Palavras", &ReadingStats::words},       {"Caracteres", &ReadingStats::characters},
    {"Frases", &ReadingStats::sentences},     {"Parágrafos", &ReadingStats::paragraphs},
    {"Títulos", &ReadingStats::headings},     {"Links", &ReadingStats::links},
    {"Imagens", &ReadingStats::images},
};

// "12 345": thousands apart, as Portuguese writes them.
std::string grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an insertion doesn't shift the places still to come: 1234567 is split
  // at 4, then at 1, giving 1 234 567. The space is a non-breaking one.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, "\u00A0");
  return digits;
}

}  // namespace

std::string reading_time_text(std::size_t words) {
  // Tested first, as zero words would otherwise read as less than a minute.
  if (words == 0) return "—";
  // At 200 words a minute, 99 words take this branch and 100 go on to reading_minutes().
  if (words < kWordsPerMinute / 2) return "menos de 1 min";
  return "cerca de " + std::to_string(reading_minutes(words)) + " min";
}

bool draw_statistics_dialog(const StatisticsView& view, const DialogInput& input, FontSet& fonts,
                            const Palette& palette) {
  const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
  begin_dialog("##tintaleaf.statistics", kWidth);
  styled_text(fonts, kHeadingText, text, "Estatísticas");
  vertical_space(kAfterHeading);
  if (!view.document) {
    styled_text(fonts, kBodyText, palette.weak_text, "Contando…");
  } else {
    // SameLine() measures from the window's edge, so the left padding has to be added to the
    // column offsets.
    const float left = ImGui::GetCursorPosX();
    auto row = [&](const std::string& label, const std::string& document, const std::string& selection, ImU32 color) {
      styled_text(fonts, kBodyText, color, label);
      ImGui::SameLine(left + kValueColumn);
      styled_text(fonts, kBodyText, color, document);
      if (view.has_selection) {
        ImGui::SameLine(left + kValueColumn + kColumnWidth);
        styled_text(fonts, kBodyText, color, selection);
      }
    };
    row("", "Documento", "Seleção", palette.weak_text);
    // A selection not counted yet leaves its cells blank under the heading.
    for (const Count& c : kCounts)
      row(c.label, grouped((*view.document).*c.field),
          view.selection ? grouped((*view.selection).*c.field) : std::string(), text);
    row("Tempo de leitura", reading_time_text(view.document->words),
        view.selection ? reading_time_text(view.selection->words) : std::string(), text);
    styled_text(fonts, kSmallText, palette.weak_text,
                "Palavras como se leem: sem as marcas do Markdown, os endereços e os blocos de código. "
                "Leitura a 200 palavras por minuto.",
                kWidth);
  }
  vertical_space(kBeforeButtons);
  const bool closed = DialogButtons(fonts, input, 0).button("Fechar");
  end_dialog();
  return closed || input.escape;
}

}  // namespace tl
