// The entry point of the code-colouring module, loaded by the editor the
// first time a listing with a language is drawn (see
// platform/lazy_code_highlighter.h).
#include "platform/syntax/ksyntax_highlighter.h"

extern "C" __attribute__((visibility("default"))) tl::CodeHighlighter* tintaleaf_create_code_highlighter() {
  return tl::make_ksyntax_highlighter().release();
}
