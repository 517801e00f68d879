/*
 * Gathers the app's state into one WindowPanels value, has the window drawn from it, and copies
 * the results back into the app. The syntax colours are brought up to date first, because the
 * panels carry a pointer to them. The order matters at the end too: the menu and keyboard state
 * are read from the panels only once draw_window has returned.
 */
#include "app/window_panels.h"

#include <memory>
#include <utility>

#include "app/editor_app.h"
#include "app/find_session.h"
#include "app/preference_rows.h"
#include "app/scroll_follow.h"
#include "app/text_zoom.h"
#include "document/path_parts.h"
#include "highlight/listing_colourer.h"
#include "ui/window_layout.h"

namespace tl {

void draw_panels(EditorApp& app, FrameInput& input) {
  const RegionKeys& keys = app.region_keys;
  const bool in_top_bar = app.focus_region == FocusRegion::TopBar;

  // The status bar shows the text and the selection as the editor left
  // them in this frame.
  auto status = [&app] {
    // Asked for inside the lambda, so the figures are those at the moment of the call, not those
    // from when the panels were filled in.
    const auto& m = app.metrics();
    StatusBarState s;
    s.dirty = m.dirty;
    s.display_name = display_name(app.document);
    if (app.document.path) s.path = path::display(*app.document.path);
    s.counts = m.stats_text;
    if (app.selection) s.caret = m.caret;
    // The message goes as soon as the clock reaches status_until; it is not cleared here, just no
    // longer passed on.
    if (app.status_text && app.now < app.status_until) s.message = app.status_text;
    return s;
  };

  // The colours catch up with the text before the editor draws it.
  const bool coloured = app.preferences.colour_markdown;
  // Three cases: with the preference off, existing colours are told to forget; in the editor or
  // split views they are updated; in the preview alone they are left as they were, since no editor
  // text needs them.
  if (!coloured) {
    if (app.markdown_colours) app.markdown_colours->forget();
  } else if (app.settings.view != ViewMode::Preview) {
    // Made on first need and then kept, so switching the preference or the view does not build it
    // again.
    if (!app.markdown_colours) app.markdown_colours = std::make_unique<MarkdownColours>(app.services.request_frame);
    app.markdown_colours->update(app.buffer, app.now);
    // A listing's lines by their language, through the preview's colourer
    // (one thread asks the highlighter), which the preview starts its frame
    // with when it is drawn too.
    highlight::ListingColourer* listings = nullptr;
    if (app.preferences.colour_listings && app.services.code_highlighter) {
      PreviewCache& cache = app.preview_cache;
      // Lives in the preview's cache so that editor and preview share one; whichever frame first
      // needs it here creates it.
      if (!cache.listing_colourer)
        cache.listing_colourer =
            std::make_unique<highlight::ListingColourer>(app.services.code_highlighter, cache.parsing.on_result);
      // Only when the editor is drawn alone. In the other view that gets here the preview starts
      // the colourer's frame itself, and this call would start it a second time.
      if (app.settings.view == ViewMode::Editor) cache.listing_colourer->begin_frame();
      listings = cache.listing_colourer.get();
    }
    // Passed every time, null included, so that turning listing colours off reaches the Markdown
    // colours in the same frame.
    app.markdown_colours->set_listings(listings);
  }
  // May be null even with the preference on: in the preview view nothing above creates the
  // colours.
  TextColours* colours = coloured ? app.markdown_colours.get() : nullptr;

  // Filling this in has a side effect: std::exchange clears top_menu.open_request as it reads it,
  // so one request opens the menu in one frame only. An open spelling menu counts as an open
  // dialog here. The lambdas hold app by reference and read it when called.
  WindowPanels panels{
      .fonts = app.fonts,
      .palette = app.looks.palette(),
      .queue = app.queue,
      .view = app.settings.view,
      .top_bar = {app.settings.recent, app.settings.view, effective_theme(app.settings), app.system_theme,
                  TopMenuState{
                      .open_request = std::exchange(app.top_menu.open_request, false),
                      .focus_mode = app.preferences.focus_mode,
                      .typewriter = app.preferences.typewriter,
                      .spelling = app.spelling.checking(),
                      .follow = follow_enabled(app),
                      .fullscreen = app.services.window && app.services.window->fullscreen(),
                  }},
      .top_bar_keys = in_top_bar ? keys.bar : std::nullopt,
      .top_bar_escape = in_top_bar && keys.bar_escape,
      .toolbar_keys = app.focus_region == FocusRegion::Toolbar ? keys.bar : std::nullopt,
      .bar_escape = keys.bar_escape,
      .text_has_keyboard = app.focus_region == FocusRegion::Text,
      .status = status,
      .editor = app.editor,
      .editor_id = app.editor_id,
      .buffer = app.buffer,
      .dialog_open = app.dialog_open() || app.spelling.menu_open,
      .continue_lists = app.preferences.continue_lists,
      .editor_face = editor_face(app.preferences),
      .editor_font_size = app.preferences.editor_font_size,
      .line_width = app.preferences.line_width,
      .close_brackets = app.preferences.close_brackets,
      .focus_mode = app.preferences.focus_mode,
      .typewriter = app.preferences.typewriter,
      .footnotes = app.preferences.footnotes,
      .text_locked = replacing(app),
      .clipboard = app.services.clipboard,
      .now = app.now,
      .selection = app.selection,
      .pending_selection = app.pending_selection,
      .editor_bar = [&app](FrameInput& frame_input) { draw_find_bar(app, frame_input); },
      .highlights = app.find.highlights(),
      .underlines = app.spelling.visible_wrong,
      .underline_at_caret = underline_at_caret(app),
      .colours = colours,
      .preview_cache = app.preview_cache,
      .highlighter = app.services.code_highlighter,
      .colour_listings = app.preferences.colour_listings,
      .pictures = app.shown_pictures(),
      .formulas_as_code = app.preferences.math_as_code,
      .text_zoom = zoom_factor(app),
      .top_height = app.panel_heights.top,
      .bottom_height = app.panel_heights.bottom,
  };
  draw_window(panels, input);
  app.top_menu.open = panels.top_menu_open;
  // Focus is only ever moved to the text here. A false value leaves focus_region alone, so a bar
  // that has the keyboard keeps it.
  if (panels.text_has_keyboard) app.focus_region = FocusRegion::Text;
}

}  // namespace tl
