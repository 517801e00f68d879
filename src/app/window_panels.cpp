#include "app/window_panels.h"

#include <utility>

#include "app/editor_app.h"
#include "app/find_session.h"
#include "app/text_zoom.h"
#include "document/path_parts.h"
#include "ui/window_layout.h"

namespace tl {

void draw_panels(EditorApp& app, FrameInput& input) {
  const RegionKeys& keys = app.region_keys;
  const bool in_top_bar = app.focus_region == FocusRegion::TopBar;

  // The status bar shows the selection of the last frame, as the editor
  // published it.
  const auto& m = app.metrics();
  StatusBarState status;
  status.dirty = m.dirty;
  status.display_name = display_name(app.document);
  if (app.document.path) status.path = path::display(*app.document.path);
  status.counts = m.stats_text;
  if (app.selection) status.caret = m.caret;
  if (app.status_text && app.now < app.status_until) status.message = app.status_text;

  WindowPanels panels{
      .fonts = app.fonts,
      .palette = app.looks.palette(),
      .queue = app.queue,
      .view = app.settings.view,
      .top_bar = {app.settings.recent, app.settings.view, effective_theme(app.settings), app.system_theme},
      .top_bar_keys = in_top_bar ? keys.bar : std::nullopt,
      .top_bar_escape = in_top_bar && keys.bar_escape,
      .toolbar_keys = app.focus_region == FocusRegion::Toolbar ? keys.bar : std::nullopt,
      .bar_escape = keys.bar_escape,
      .text_has_keyboard = app.focus_region == FocusRegion::Text,
      .status = std::move(status),
      .editor = app.editor,
      .editor_id = app.editor_id,
      .buffer = app.buffer,
      .dialog_open = app.dialog_open() || app.spelling.menu_open,
      .continue_lists = app.preferences.continue_lists,
      .text_locked = replacing(app),
      .clipboard = app.services.clipboard,
      .now = app.now,
      .selection = app.selection,
      .pending_selection = app.pending_selection,
      .editor_bar = [&app](FrameInput& frame_input) { draw_find_bar(app, frame_input); },
      .highlights = app.find.highlights(),
      .underlines = app.spelling.visible_wrong,
      .preview_cache = app.preview_cache,
      .pictures = app.shown_pictures(),
      .text_zoom = zoom_factor(app),
      .top_height = app.panel_heights.top,
      .bottom_height = app.panel_heights.bottom,
  };
  draw_window(panels, input);
  if (panels.text_has_keyboard) app.focus_region = FocusRegion::Text;
}

}  // namespace tl
