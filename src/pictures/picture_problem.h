#pragma once
// Why a picture is not shown, and the words its placeholder's tooltip uses.
#include <string_view>

namespace tl {

enum class PictureProblem {
  NotFound,     // no file, not a regular file, unreadable
  Unsupported,  // not one of the formats we read, or damaged
  TooLarge,     // over the file size or the pixel count we accept
  Remote,       // on the network: never fetched
};

constexpr std::string_view problem_text(PictureProblem problem) {
  switch (problem) {
    case PictureProblem::NotFound: return "imagem não encontrada";
    case PictureProblem::Unsupported: return "formato não suportado";
    case PictureProblem::TooLarge: return "imagem grande demais";
    case PictureProblem::Remote: return "imagem remota não carregada";
  }
  return "formato não suportado";
}

}  // namespace tl
