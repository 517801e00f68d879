#pragma once
// The texts and answers of each of the window's questions, as values
// (contracts/dialog_value.h). Pure: the application hands in what each one
// is about, and the same value is drawn, keyed and described to other
// programs. The About window's value is in ui/dialogs.h, beside its list.
#include <string_view>

#include "contracts/dialog_value.h"

namespace tl {

// "Alterações não salvas" about the document shown as `display_name`
// ("Sem título" without a path); the focus starts on "Cancelar".
DialogValue unsaved_changes_dialog(std::string_view display_name);

// Another program changed the file under unsaved changes: "Recarregar" or
// "Manter o meu", which Escape chooses.
DialogValue changed_file_dialog(std::string_view display_name);

// A save would replace another program's changes: "Salvar mesmo assim" or "Cancelar".
DialogValue save_over_changed_dialog(std::string_view display_name);

// Save As or the export would replace the file at `path` (shown as text).
DialogValue replace_file_dialog(std::string_view path);

// A link handed to the desktop's program for it, `destination` shown in full.
DialogValue open_link_dialog(std::string_view destination);

// A text of `display_name` left unsaved, kept at `written`. The focus starts
// on "Recuperar"; Escape answers neither button and asks again next time, so
// that no key press throws text away.
DialogValue recover_dialog(std::string_view display_name, std::string_view written);

// "Algo deu errado" with `message`, closed by "Fechar" or Escape.
DialogValue error_dialog(std::string_view message);

}  // namespace tl
