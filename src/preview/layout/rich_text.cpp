#include "preview/layout/rich_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/utf8.h"
#include "imgui_internal.h"
#include "look/placed_popups.h"
#include "preview/blocks/task_box.h"
#include "preview/layout/formula_view.h"
#include "preview/layout/inline_flow.h"
#include "preview/layout/picture_box.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/run_look.h"
#include "preview/layout/text_metrics.h"

namespace tl::preview {
namespace {

constexpr std::string_view kQuoteBar = "\u258D ";
// Hovering a link this long shows its destination.
constexpr float kLinkTooltipDelay = 0.6f;

// A picture drawn in its line of text flows as this one character, as wide
// as the picture; no run's own text is ever just that, since a picture's
// placeholder reads "[imagem…]".
constexpr std::string_view kInlinePicture = "\uFFFC";
// A picture among text no taller than this many lines is drawn in its line,
// shrunk to the line's height when it is taller than that (an icon, a
// badge); a larger one takes a box of its own below the text before it.
constexpr float kInlinePictureLines = 2.0f;

// The box of `run`'s picture drawn in a line `lh` high, when it is one.
std::optional<PointSize> inline_box(const TextRun& run, PictureStore* pictures, float lh) {
  if (!pictures || !run.picture() || !run.link_url) return std::nullopt;
  const PictureView view = pictures->look(*run.link_url);
  if (view.state != PictureView::State::Sized || view.natural.width <= 0 || view.natural.height <= 0)
    return std::nullopt;
  const float w = static_cast<float>(view.natural.width), h = static_cast<float>(view.natural.height);
  if (h > kInlinePictureLines * lh) return std::nullopt;
  const float shown = std::min(h, std::floor(lh));
  return PointSize{std::max(1.0f, std::round(w * shown / h)), shown};
}

// The fonts and flow input of a run sequence, looked up once per call.
struct PreparedRuns {
  GlyphTable* glyphs = nullptr;
  std::vector<ImFont*> fonts;
  std::vector<float> sizes;
  std::vector<FlowRun> flow;
  // Per run, the width of what is drawn in its place instead of its text: a
  // typeset formula or a picture in its line. One table, so that every run
  // has its entry whatever it turns out to be.
  struct Fixed {
    float width = -1;  // negative: the run is measured as text
    bool picture = false;
  };
  std::vector<Fixed> fixed;
  LineBox line;
};

// A line of text at `size`, with room for the formulas among `runs`.
LineBox line_box(std::span<const TextRun> runs, float size, FontSet& fonts) {
  const float lh = line_height(size);
  const float baseline = (lh - size) * 0.5f + ascent(fonts.font(Face::Regular, size), size);
  return line_box_for(runs, size, lh, baseline, fonts);
}

// `typeset`: whether the formulas of the runs' block are typeset
// (formulas_typeset of the whole block when the runs are a piece of it).
// With `pictures`, the runs of pictures small enough to draw in their line
// flow as one character of the picture's width.
PreparedRuns prepare(std::span<const TextRun> runs, bool bold, float size, FontSet& fonts,
                     std::optional<bool> typeset = std::nullopt, PictureStore* pictures = nullptr) {
  PreparedRuns p;
  const bool formulas = typeset ? *typeset : formulas_typeset(runs, fonts);
  p.glyphs = &fonts.glyphs();
  p.fonts.reserve(runs.size());
  p.sizes.reserve(runs.size());
  p.flow.reserve(runs.size());
  p.fixed.reserve(runs.size());
  for (const TextRun& run : runs) {
    float s = size_of(run, size);
    ImFont* font = fonts.font(face_of(run, bold), s);
    if (const math::MathBox* box = typeset_box(formula_of(run, size, fonts, formulas))) {
      p.fonts.push_back(font);
      p.sizes.push_back(s);
      p.flow.push_back({run.content, 0, 0, true});
      p.fixed.push_back({box->width, false});
      continue;
    }
    const bool code = run.kind == RunKind::CodeSpan || is_math(run);
    float pad = code ? text_width(fonts.glyphs(), font, s, " ") : 0.0f;
    p.fonts.push_back(font);
    p.sizes.push_back(s);
    const std::optional<PointSize> box = inline_box(run, pictures, line_height(size));
    p.flow.push_back({box ? kInlinePicture : std::string_view(run.content), pad, pad});
    p.fixed.push_back(box ? PreparedRuns::Fixed{box->width, true} : PreparedRuns::Fixed{});
  }
  p.line = line_box(runs, size, fonts);
  return p;
}

FlowLayout flow_prepared(const PreparedRuns& p, std::size_t first, std::size_t count, float width) {
  auto measure = [&](std::size_t r, std::string_view text) {
    if (const PreparedRuns::Fixed& f = p.fixed[first + r]; f.width >= 0)
      return f.picture && text.empty() ? 0.0f : f.width;
    return text_width(*p.glyphs, p.fonts[first + r], p.sizes[first + r], text);
  };
  return flow_runs(std::span(p.flow).subspan(first, count), std::max(width, 1.0f), measure);
}

// A run of white space alone (the space between two styled words of a
// heading) shows nothing, so in a stack it takes no line either.
float stacked_height(const PreparedRuns& p, float width) {
  std::size_t lines = 0;
  for (std::size_t r = 0; r < p.flow.size(); ++r) lines += flow_prepared(p, r, 1, width).line_count;
  return static_cast<float>(lines) * p.line.height;
}

struct Decorations {
  float bar = 0;     // quote bar and its gap
  float indent = 0;
  float marker = 0;
  float total() const { return bar + indent + marker; }
};

Face marker_face(std::string_view marker) { return is_ballot_marker(marker) ? Face::Regular : Face::Bold; }

Decorations decorations_of(const TextBlock& block, FontSet& fonts, float zoom) {
  const float body = kBodySize * zoom, marker = kMarkerSize * zoom;
  Decorations d;
  if (block.quoted) d.bar = text_width(fonts.glyphs(), fonts.font(Face::Regular, body), body, kQuoteBar) + kQuoteBarGap;
  d.indent = static_cast<float>(block.indent_level) * kIndentPerLevel;
  if (block.marker)
    d.marker = text_width(fonts.glyphs(), fonts.font(marker_face(*block.marker), marker), marker, *block.marker);
  return d;
}

void trace_text(const RichTextEnv& env, std::string_view text, ImVec2 min, ImVec2 max, ImVec2 text_pos, Face face,
                float size, ImU32 colour, RunKind kind = RunKind::PlainText, bool struck = false,
                const OptionalText& link = {}, std::optional<ImVec4> background = {}) {
  if (!env.trace) return;
  env.trace->texts.push_back({std::string(text), min, max, text_pos, face, size, colour, kind, struck,
                              std::optional<std::string>(link), background, env.trace->current_block});
}

// A plain label on one line (decorations), top at `top` in a line of `size`.
void draw_label(ImVec2 pos, std::string_view text, Face face, float size, ImU32 colour, const RichTextEnv& env) {
  ImFont* font = env.fonts.font(face, size);
  env.fonts.require(text);
  float lh = line_height(size);
  ImVec2 text_pos(pos.x, pos.y + (lh - size) * 0.5f);
  env.canvas().text(text_pos, face, size, colour, text);
  trace_text(env, text, pos, ImVec2(pos.x + text_width(env.fonts.glyphs(), font, size, text), pos.y + lh), text_pos, face, size, colour);
}

// A task box answers the pointer as a link does: a hand, a tooltip that
// says what a click does, and a click when the button is released over the
// box it was pressed on.
void handle_task_box(ImRect box, bool done, const RichTextEnv& env) {
  ImGuiID id = ImGui::GetCurrentWindow()->GetID("##task_box");
  const bool hovered = ImGui::ItemHoverable(box, id);
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) ImGui::SetActiveID(id, ImGui::GetCurrentWindow());
    if (GImGui->HoveredIdTimer > kLinkTooltipDelay) {
      begin_tooltip();
      ImGui::TextUnformatted(done ? kUntickTaskTip : kTickTaskTip);
      end_tooltip();
    }
  }
  if (ImGui::GetActiveID() == id) {
    ImGui::KeepAliveID(id);
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      if (hovered) *env.task_clicked = true;
      ImGui::ClearActiveID();
    }
  }
}

// A link's destination as its tooltip shows it: the start of a very long one
// (a data: URL) tells where it goes, and a whole one would fill the window.
std::string shown_destination(std::string_view url) {
  constexpr std::size_t kShownBytes = 1000;
  if (url.size() <= kShownBytes) return std::string(url);
  std::size_t end = kShownBytes;
  while (end > 0 && utf8::is_continuation(static_cast<unsigned char>(url[end]))) --end;
  return std::string(url.substr(0, end)) + "…";
}

// Reports a link as clicked when the mouse button is released over the run it
// was pressed on. The press takes ImGui's active id, so the window under the
// link does not start moving and no other widget reacts to the drag.
void handle_link_in_run(ImGuiID id, bool hovered, const TextRun& run, const RichTextEnv& env,
                        std::string_view note) {
  const std::string_view url = run.link_url ? *run.link_url : std::string_view();
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) ImGui::SetActiveID(id, ImGui::GetCurrentWindow());
    if (GImGui->HoveredIdTimer > kLinkTooltipDelay && (!url.empty() || !note.empty())) {
      env.fonts.require(url);
      env.fonts.require(note);
      const std::string shown = shown_destination(url);
      begin_tooltip();
      if (!note.empty()) ImGui::TextUnformatted(note.data(), note.data() + note.size());
      if (!url.empty()) ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
      end_tooltip();
    }
  }
  if (ImGui::GetActiveID() == id) {
    ImGui::KeepAliveID(id);
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      if (hovered) {
        if (run.kind == RunKind::FootnoteRef && env.footnote_jump) {
          unsigned number = 0;
          for (char c : run.content) number = number * 10 + static_cast<unsigned>(c - '0');
          *env.footnote_jump = FootnoteJump{number, true};
        } else if (run.kind == RunKind::FootnoteBack && env.footnote_jump) {
          *env.footnote_jump = FootnoteJump{env.footnote, false};
        } else if (run.kind == RunKind::LinkText && env.clicked_link) {
          *env.clicked_link = url;
        }
      }
      ImGui::ClearActiveID();
    }
  }
}

// Why a picture shows as its placeholder, for the placeholder's tooltip.
std::string_view picture_note(const TextRun& run, const RichTextEnv& env) {
  if (!env.pictures || !run.picture() || !run.link_url) return {};
  const PictureView view = env.pictures->look(*run.link_url);
  return view.state == PictureView::State::Failed ? problem_text(view.problem) : std::string_view();
}

// Which of `lines` lines, each `lh` high from `top` down, may show in the
// draw list's clip rectangle: one line more each side than the arithmetic
// says, so that rounding never hides a line; line_in_sight() decides.
struct LineRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

LineRange lines_near_clip(float top, float lh, std::size_t lines) {
  const ImDrawList* list = ImGui::GetWindowDrawList();
  const double first = std::floor((static_cast<double>(list->GetClipRectMin().y) - top) / lh) - 1;
  const double last = std::floor((static_cast<double>(list->GetClipRectMax().y) - top) / lh) + 1;
  auto clamped = [&](double line) {
    return static_cast<std::size_t>(std::clamp(line, 0.0, static_cast<double>(lines)));
  };
  return {clamped(first), clamped(last + 1)};
}

// True when a line at `top`, `lh` high, touches the draw list's clip rectangle.
bool line_in_sight(float top, float lh) {
  const ImDrawList* list = ImGui::GetWindowDrawList();
  return top <= list->GetClipRectMax().y && top + lh >= list->GetClipRectMin().y;
}

// Fragments come in line order, so those on some lines are found by halving.
std::span<const FlowFragment> fragments_on(const FlowLayout& layout, LineRange lines) {
  auto before = [](const FlowFragment& f, std::size_t line) { return f.line < line; };
  auto b = std::lower_bound(layout.fragments.begin(), layout.fragments.end(), lines.begin, before);
  auto e = std::lower_bound(b, layout.fragments.end(), lines.end, before);
  return {b, e};
}

// A picture in its line of text: its texture, or a plain box until the
// pixels come (the description is its tooltip).
void draw_inline_picture(ImVec2 min, PointSize box, const TextRun& run, const RichTextEnv& env) {
  const ImVec2 max(min.x + box.width, min.y + box.height);
  const PictureView view = env.pictures->show(*run.link_url, pixels_for(box, env.fonts.pixels_per_point().value));
  if (view.texture)
    env.canvas().picture(min, max, view.texture);
  else
    env.canvas().fill_rect(min, max, env.palette.code_background, 2.0f);
  if (env.trace)
    env.trace->pictures.push_back({std::string(*run.link_url), min, max, view.texture, env.trace->current_block});
}

// Draws a flow of runs from `first` on with its top left at `origin` in
// lines of `size`. Only the fragments on lines in sight are looked at, so a
// paragraph of any length costs what shows; a link pressed and then scrolled
// out of sight is let go, as if released elsewhere.
void draw_flow(ImVec2 origin, const FlowLayout& layout, std::span<const TextRun> runs, std::size_t first, bool bold,
               std::optional<ImU32> colour, float size, const LineBox& line, const RichTextEnv& env,
               bool pictures_in_line = false) {
  PictureStore* in_line_pictures = pictures_in_line ? env.pictures : nullptr;
  Canvas& canvas = env.canvas();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float lh = line.height;
  const float baseline = line.baseline;
  const bool formulas = formulas_typeset(runs, env.fonts);
  const std::span<const FlowFragment> fragments =
      fragments_on(layout, lines_near_clip(origin.y, lh, layout.line_count));
  if (env.trace) env.trace->fragments_visited += fragments.size();

  // A run's fragments are next to each other, so a link's state is always
  // the last one noted.
  struct LinkState {
    std::size_t run;
    bool hovered;
    std::size_t begin;  // its fragments in `fragments`
    std::size_t end;
  };
  std::vector<LinkState> links;

  for (std::size_t i = 0; i < fragments.size(); ++i) {
    const FlowFragment& f = fragments[i];
    std::size_t r = first + f.run;
    const TextRun& run = runs[r];
    RunLook look = look_of(run, bold, colour, size, env.palette);
    float top = origin.y + static_cast<float>(f.line) * lh;
    ImVec2 box_min(origin.x + f.x, top);
    ImVec2 box_max(box_min.x + f.width, top + lh);
    bool visible = line_in_sight(top, lh);
    if (look.link) {
      ImGuiID id = window->GetID(static_cast<int>(r));
      bool hovered = visible && ImGui::ItemHoverable(ImRect(box_min, box_max), id);
      if (links.empty() || links.back().run != r)
        links.push_back({r, hovered, i, i + 1});
      else
        links.back() = {r, links.back().hovered || hovered, links.back().begin, i + 1};
    }
    if (!visible) continue;

    if (in_line_pictures) {
      if (const std::optional<PointSize> box = inline_box(run, in_line_pictures, lh)) {
        draw_inline_picture(ImVec2(box_min.x, top + (lh - box->height) * 0.5f), *box, run, env);
        continue;
      }
    }
    const std::shared_ptr<const math::TypesetFormula> formula = formula_of(run, size, env.fonts, formulas);
    if (const math::MathBox* box = typeset_box(formula)) {
      const ImVec2 at(box_min.x + f.text_x, top + baseline);
      const ImU32 ink = colour ? *colour : env.palette.text;
      canvas.math_box(at, *box, ink);
      trace_text(env, run.content, ImVec2(at.x, at.y - box->ascent), ImVec2(at.x + box->width, at.y + box->descent),
                 ImVec2(at.x, at.y - box->ascent), Face::Regular, size, ink, run.kind);
      continue;
    }
    if (formula) {
      // A formula that does not parse shows its source, and why.
      look.colour = env.palette.error_color;
      const ImGuiID id = window->GetID(static_cast<int>(r) | 0x40000000);
      if (ImGui::ItemHoverable(ImRect(box_min, box_max), id)) {
        begin_tooltip();
        ImGui::TextUnformatted(formula->error.message.c_str(),
                               formula->error.message.c_str() + formula->error.message.size());
        end_tooltip();
      }
    }
    std::string_view text = std::string_view(run.content).substr(f.begin, f.end - f.begin);
    ImFont* font = env.fonts.font(look.face, look.size);
    float s = look.size;
    ImVec2 text_pos(box_min.x + f.text_x, top + baseline - ascent(font, s) - look.raise);
    std::optional<ImVec4> background;
    if (look.code) {
      ImVec2 bg_min(box_min.x, top + 1), bg_max(box_max.x, top + lh - 1);
      canvas.fill_rect(bg_min, bg_max, env.palette.code_background, 3.0f);
      background = ImVec4(bg_min.x, bg_min.y, bg_max.x, bg_max.y);
    }
    env.fonts.require(text);
    canvas.text(text_pos, look.face, s, look.colour, text);
    if (look.link && run.kind == RunKind::LinkText && run.link_url) canvas.link(box_min, box_max, *run.link_url);
    if (look.struck) {
      float y = std::floor(top + baseline - s * 0.3f) + 0.5f;
      canvas.line(ImVec2(box_min.x, y), ImVec2(box_max.x, y), look.colour, std::max(1.0f, s / 15.0f));
    }
    trace_text(env, text, box_min, box_max, text_pos, look.face, s, look.colour, run.kind, look.struck,
               run.link_url, background);
  }

  for (const LinkState& link : links) {
    const TextRun& run = runs[link.run];
    const bool in_line = inline_box(run, in_line_pictures, lh).has_value();
    // A picture in its line tells its description, as the caption would.
    const std::string_view note = in_line ? std::string_view(*run.picture()) : picture_note(run, env);
    handle_link(window->GetID(static_cast<int>(link.run)), link.hovered, run, env, note);
    if (!link.hovered || in_line) continue;
    // Underline the whole link, on every line of it in sight.
    const float s = size_of(run, size);
    for (const FlowFragment& f : fragments.subspan(link.begin, link.end - link.begin)) {
      float y = std::floor(origin.y + static_cast<float>(f.line) * lh + baseline + std::max(1.0f, s * 0.08f)) + 0.5f;
      canvas.line(ImVec2(origin.x + f.x, y), ImVec2(origin.x + f.x + f.width, y), env.palette.link_color, 1.0f);
    }
  }
}

// The flow of a text block's runs in the block's whole `width`, taken from
// the view cache when it has it. `scratch` holds it when there is no cache.
const FlowLayout& text_block_flow(const TextBlock& block, float width, const Decorations& d, const RichTextEnv& env,
                                  FlowLayout& scratch) {
  if (env.views) {
    if (const FlowLayout* kept = env.views->flow(&block, width)) return *kept;
  }
  PreparedRuns p = prepare(block.runs, false, kBodySize * env.zoom, env.fonts);
  FlowLayout layout = flow_prepared(p, 0, p.flow.size(), width - d.total());
  if (env.trace) ++env.trace->flows_laid_out;
  if (env.views) return env.views->keep(&block, width, std::move(layout));
  scratch = std::move(layout);
  return scratch;
}

float available_width(float width) { return width >= 0 ? width : ImGui::GetContentRegionAvail().x; }

// A text block with pictures of known size: its runs in pieces, the text
// between the pictures flowed as usual and each picture in a box of its own
// below the text before it.
struct Piece {
  std::size_t begin = 0, end = 0;  // runs
  bool picture = false;
};

// A picture alone in its paragraph, or too tall for its line, is a piece of
// its own; smaller ones among text flow with it.
std::vector<Piece> pieces_of(std::span<const TextRun> runs, PictureStore& pictures, float lh) {
  std::vector<Piece> pieces;
  const auto blank = [](const TextRun& r) {
    return std::all_of(r.content.begin(), r.content.end(), [](char c) { return is_flow_space(c); });
  };
  const auto shown = std::count_if(runs.begin(), runs.end(), [&](const TextRun& r) { return !blank(r); });
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const bool sized = runs[i].picture() && runs[i].link_url &&
                       pictures.look(*runs[i].link_url).state == PictureView::State::Sized &&
                       (shown == 1 || !inline_box(runs[i], &pictures, lh));
    if (sized) {
      pieces.push_back({i, i + 1, true});
    } else if (!pieces.empty() && !pieces.back().picture) {
      pieces.back().end = i + 1;
    } else {
      pieces.push_back({i, i + 1, false});
    }
  }
  return pieces;
}

bool any_sized(const std::vector<Piece>& pieces) {
  return std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.picture; });
}

bool any_in_line(std::span<const TextRun> runs, PictureStore& pictures, float lh) {
  return std::any_of(runs.begin(), runs.end(), [&](const TextRun& r) { return inline_box(r, &pictures, lh).has_value(); });
}

// Whether a block's pictures change how it is laid out: some picture is
// sized, in a box of its own or in its line.
bool lays_out_pictures(std::span<const TextRun> runs, const std::vector<Piece>& pieces, PictureStore& pictures,
                       float lh) {
  return any_sized(pieces) || any_in_line(runs, pictures, lh);
}

FlowLayout piece_flow(std::span<const TextRun> runs, const Piece& piece, float width, FontSet& fonts, float zoom,
                      PictureStore& pictures) {
  PreparedRuns p = prepare(runs.subspan(piece.begin, piece.end - piece.begin), false, kBodySize * zoom, fonts,
                           formulas_typeset(runs, fonts), &pictures);
  return flow_prepared(p, 0, p.flow.size(), width);
}

float pictures_height(const TextBlock& block, const std::vector<Piece>& pieces, float width, const Decorations& d,
                      FontSet& fonts, float zoom, PictureStore& pictures) {
  const float inner = std::max(1.0f, width - d.total());
  const float lh = line_box(block.runs, kBodySize * zoom, fonts).height;
  float h = 0;
  for (const Piece& piece : pieces) {
    if (piece.picture) {
      const TextRun& run = block.runs[piece.begin];
      h += sized_picture_height(run, pictures.look(*run.link_url).natural, inner, fonts, zoom);
    } else {
      h += static_cast<float>(piece_flow(block.runs, piece, inner, fonts, zoom, pictures).line_count) * lh;
    }
  }
  return std::max(h, lh);
}

// A paragraph of display formulas: each centred on a line of its own, with
// room above and below.
float display_formulas_height(const TextBlock& block, FontSet& fonts, float zoom) {
  const float body = kBodySize * zoom;
  const float gap = display_formula_gap(body);
  float h = 0;
  for (const TextRun& run : block.runs)
    if (const math::MathBox* box = typeset_box(formula_of(run, body, fonts)))
      h += std::ceil(box->ascent + box->descent) + 2 * gap;
  return std::max(h, line_height(body));
}

float draw_display_formulas(ImVec2 pos, float width, const TextBlock& block, const Decorations& d,
                            const RichTextEnv& env) {
  const float body = kBodySize * env.zoom;
  const float gap = display_formula_gap(body);
  const float inner = std::max(1.0f, width - d.total());
  float y = pos.y;
  for (const TextRun& run : block.runs) {
    const math::MathBox* box = typeset_box(formula_of(run, body, env.fonts));
    if (!box) continue;
    const float x = pos.x + d.total() + std::max(0.0f, (inner - box->width) / 2);
    const ImVec2 at(x, y + gap + box->ascent);
    env.canvas().math_box(at, *box, env.palette.text);
    trace_text(env, run.content, ImVec2(x, at.y - box->ascent), ImVec2(x + box->width, at.y + box->descent),
               ImVec2(x, at.y - box->ascent), Face::Regular, body, env.palette.text, run.kind);
    y += std::ceil(box->ascent + box->descent) + 2 * gap;
  }
  return std::max(y - pos.y, line_height(body));
}

}  // namespace

void handle_link(ImGuiID id, bool hovered, const TextRun& run, const RichTextEnv& env, std::string_view note) {
  handle_link_in_run(id, hovered, run, env, note);
}

float runs_height(std::span<const TextRun> runs, bool bold, float size, float width, FontSet& fonts) {
  return stacked_height(prepare(runs, bold, size, fonts), width);
}

float runs_natural_width(std::span<const TextRun> runs, bool bold, float size, FontSet& fonts) {
  PreparedRuns p = prepare(runs, bold, size, fonts);
  float widest = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (p.fixed[r].width >= 0) {
      widest = std::max(widest, p.fixed[r].width);
      continue;
    }
    // Leading and trailing white space is dropped from lines, so it does not
    // count towards the width either.
    std::string_view text = runs[r].content;
    std::size_t b = 0, e = text.size();
    while (b < e && is_flow_space(text[b])) ++b;
    while (e > b && is_flow_space(text[e - 1])) --e;
    float w = text_width(*p.glyphs, p.fonts[r], p.sizes[r], text.substr(b, e - b)) + p.flow[r].pad_before + p.flow[r].pad_after;
    widest = std::max(widest, w);
  }
  return widest;
}

float text_block_height(const TextBlock& block, float width, FontSet& fonts, float zoom, PictureStore* pictures) {
  Decorations d = decorations_of(block, fonts, zoom);
  if (pictures && has_pictures(block.runs)) {
    const float lh = line_height(kBodySize * zoom);
    const std::vector<Piece> pieces = pieces_of(block.runs, *pictures, lh);
    if (lays_out_pictures(block.runs, pieces, *pictures, lh))
      return pictures_height(block, pieces, width, d, fonts, zoom, *pictures);
  }
  if (!block.marker && !block.quoted && display_formulas_only(block.runs, kBodySize * zoom, fonts)) return display_formulas_height(block, fonts, zoom);
  PreparedRuns p = prepare(block.runs, false, kBodySize * zoom, fonts);
  FlowLayout layout = flow_prepared(p, 0, p.flow.size(), width - d.total());
  return static_cast<float>(std::max<std::size_t>(1, layout.line_count)) * p.line.height;
}

float draw_runs(ImVec2 pos, float width, std::span<const TextRun> runs, bool bold, std::optional<ImU32> colour,
                float size, const RichTextEnv& env) {
  PreparedRuns p = prepare(runs, bold, size, env.fonts);
  const float lh = p.line.height;
  float y = pos.y;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    FlowLayout layout = flow_prepared(p, r, 1, width);
    draw_flow(ImVec2(pos.x, y), layout, runs, r, bold, colour, size, p.line, env);
    y += static_cast<float>(layout.line_count) * lh;
  }
  return y - pos.y;
}

namespace {

float draw_pictures(ImVec2 pos, float width, const TextBlock& block, const std::vector<Piece>& pieces,
                    const Decorations& d, const RichTextEnv& env) {
  const float body = kBodySize * env.zoom;
  const float lh = line_height(body);
  const float inner = std::max(1.0f, width - d.total());
  if (block.marker && line_in_sight(pos.y, lh)) {
    bool ballot = is_ballot_marker(*block.marker);
    draw_label(ImVec2(pos.x + d.bar + d.indent, pos.y), *block.marker, marker_face(*block.marker), kMarkerSize * env.zoom,
               ballot ? env.palette.accent : env.palette.weak_text, env);
  }
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float pixels_per_point = env.fonts.pixels_per_point().value;
  float y = pos.y;
  for (const Piece& piece : pieces) {
    const ImVec2 at(pos.x + d.total(), y);
    if (piece.picture) {
      const TextRun& run = block.runs[piece.begin];
      PictureView view = env.pictures->look(*run.link_url);
      const PointSize box = picture_box(view.natural, inner);
      const ImDrawList* list = ImGui::GetWindowDrawList();
      if (y + box.height >= list->GetClipRectMin().y && y <= list->GetClipRectMax().y)
        view = env.pictures->show(*run.link_url, pixels_for(box, pixels_per_point));
      y += draw_sized_picture(at, inner, run, view, window->GetID(static_cast<int>(piece.begin)), env);
    } else {
      const FlowLayout layout = piece_flow(block.runs, piece, inner, env.fonts, env.zoom, *env.pictures);
      const LineBox line = line_box(block.runs, body, env.fonts);
      draw_flow(at, layout, block.runs, piece.begin, false, std::nullopt, body, line, env, true);
      y += static_cast<float>(layout.line_count) * line.height;
    }
  }
  return std::max(y - pos.y, lh);
}

}  // namespace

float draw_text_block(ImVec2 pos, float width, const TextBlock& block, const RichTextEnv& env) {
  Decorations d = decorations_of(block, env.fonts, env.zoom);
  if (env.pictures && has_pictures(block.runs)) {
    // Placeholders in view are pictures in view too: their files are
    // watched, so that one that appears or is mended shows.
    for (const TextRun& run : block.runs)
      if (run.picture() && run.link_url && env.pictures->look(*run.link_url).state != PictureView::State::Sized)
        env.pictures->note_placeholder_drawn(*run.link_url);
    const float lh = line_height(kBodySize * env.zoom);
    const std::vector<Piece> pieces = pieces_of(block.runs, *env.pictures, lh);
    if (lays_out_pictures(block.runs, pieces, *env.pictures, lh)) return draw_pictures(pos, width, block, pieces, d, env);
  }
  const float body = kBodySize * env.zoom;
  if (!block.marker && !block.quoted && display_formulas_only(block.runs, body, env.fonts)) return draw_display_formulas(pos, width, block, d, env);
  FlowLayout scratch;
  const FlowLayout& layout = text_block_flow(block, width, d, env, scratch);
  const LineBox line = line_box(block.runs, body, env.fonts);
  const float lh = line.height;
  // Markers and the quote bar sit on the baseline of a plain line.
  const float marker_drop = line.baseline - line_box({}, body, env.fonts).baseline;
  const std::size_t lines = std::max<std::size_t>(1, layout.line_count);

  // The bar runs down every line of a quoted block, like the margin of a
  // quotation; wrapped lines keep the indentation of the first.
  if (block.quoted) {
    const LineRange near = lines_near_clip(pos.y, lh, lines);
    for (std::size_t line = near.begin; line < near.end; ++line) {
      const float top = pos.y + static_cast<float>(line) * lh;
      if (line_in_sight(top, lh))
        draw_label(ImVec2(pos.x, top + marker_drop), kQuoteBar, Face::Regular, body, env.palette.accent, env);
    }
  }
  if (block.marker && line_in_sight(pos.y, lh)) {
    bool ballot = is_ballot_marker(*block.marker);
    const ImVec2 at(pos.x + d.bar + d.indent, pos.y + marker_drop);
    draw_label(at, *block.marker, marker_face(*block.marker), kMarkerSize * env.zoom,
               ballot ? env.palette.accent : env.palette.weak_text, env);
    if (env.task_clicked && (*block.marker == kOpenTaskMarker || *block.marker == kDoneTaskMarker))
      handle_task_box(ImRect(at, ImVec2(at.x + d.marker, at.y + lh)), *block.marker == kDoneTaskMarker, env);
  }
  draw_flow(ImVec2(pos.x + d.total(), pos.y), layout, block.runs, 0, false, std::nullopt, body, line, env);
  return static_cast<float>(lines) * lh;
}

void prefetch_pictures(const TextBlock& block, float width, const RichTextEnv& env) {
  if (!env.pictures) return;
  const Decorations d = decorations_of(block, env.fonts, env.zoom);
  const float inner = std::max(1.0f, width - d.total());
  for (const TextRun& run : block.runs) {
    if (!run.picture() || !run.link_url) continue;
    const PictureView view = env.pictures->look(*run.link_url);
    if (view.state == PictureView::State::Sized)
      env.pictures->prefetch(*run.link_url, pixels_for(picture_box(view.natural, inner), env.fonts.pixels_per_point().value));
  }
}

void show_runs(std::span<const TextRun> runs, bool bold, std::optional<ImU32> colour, float size,
               const RichTextEnv& env, float width) {
  float w = available_width(width);
  float h = draw_runs(ImGui::GetCursorScreenPos(), w, runs, bold, colour, size, env);
  ImGui::ItemSize(ImVec2(w, h));
}

void show_text_block(const TextBlock& block, const RichTextEnv& env, float width) {
  float w = available_width(width);
  float h = draw_text_block(ImGui::GetCursorScreenPos(), w, block, env);
  ImGui::ItemSize(ImVec2(w, h));
}

}  // namespace tl::preview
