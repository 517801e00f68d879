#include "app/picture_drop.h"

#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/find_session.h"
#include "document/image_link.h"
#include "document/path_parts.h"
#include "imgui.h"

namespace tl {
namespace {

// Where the pointer was last seen: at the end of the last frame, or at the
// last move or click of this one (the shell adds a move to where the pointer
// is when a drop arrives).
ImVec2 last_pointer(const FrameInput& input) {
  ImVec2 pointer = ImGui::GetIO().MousePos;
  for (const InputEvent& e : input.events) {
    if (const auto* m = std::get_if<MouseMove>(&e)) pointer = ImVec2(m->x, m->y);
    else if (const auto* b = std::get_if<MouseButtonEvent>(&e)) pointer = ImVec2(b->x, b->y);
  }
  return pointer;
}

std::size_t drop_offset(EditorApp& app, const FrameInput& input) {
  if (app.settings.view != ViewMode::Preview) {
    const ImVec2 pointer = last_pointer(input);
    if (ImGui::IsMousePosValid(&pointer))
      if (auto at = app.editor.offset_at(pointer)) return at->value;
  }
  // The caret; the end of the text before the editor ever had one.
  if (app.selection) return app.buffer.byte_of(app.selection->cursor).value;
  return app.buffer.size();
}

void insert_pictures(EditorApp& app, const FrameInput& input, const std::vector<std::string>& paths) {
  if (app.dialog_open() || replacing(app)) {
    app.set_status("A imagem não foi inserida: o texto não pode ser alterado agora");
    return;
  }
  std::optional<std::string> folder;
  if (app.document.path)
    if (auto parent = path::parent(*app.document.path); parent && !parent->empty()) folder = *parent;
  std::string links;
  for (const std::string& p : paths) {
    const auto link = picture_link(p, folder ? std::optional<std::string_view>(*folder) : std::nullopt);
    if (!link) {
      app.set_status("O caminho “" + path::display(p) + "” não é UTF-8: a imagem não foi inserida");
      continue;
    }
    if (!links.empty()) links += '\n';
    links += *link;
  }
  if (links.empty()) return;
  const std::size_t at = drop_offset(app, input);
  const ByteSelection before = app.selection_bytes();
  const ByteOffset after{at + links.size()};
  app.buffer.seal_undo();
  app.buffer.replace(ByteOffset{at}, 0, links, editor::EditNote{before, ByteSelection{after, after}, editor::EditKind::Other, app.now});
  app.buffer.seal_undo();
  const CharIndex caret = app.buffer.char_of(after);
  app.pending_selection = CharSelection{caret, caret};
}

}  // namespace

void take_dropped_files(EditorApp& app, FrameInput& input) {
  if (input.dropped_files.empty()) return;
  std::vector<std::string> pictures;
  const std::string* other = nullptr;
  for (const std::string& path : input.dropped_files) {
    if (is_picture_file(path)) pictures.push_back(path);
    else if (!other) other = &path;
  }
  if (!pictures.empty()) insert_pictures(app, input, pictures);
  if (other) app.queue.push_back(cmd::OpenPath{*other});
}

}  // namespace tl
