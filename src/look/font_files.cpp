/*
 * Answers which font file to load for an interface face or for a single character, and which
 * family a pattern resolves to. Interface faces are first looked for at fixed DejaVu paths, and
 * fontconfig is asked only when the file cannot be read there. Each fontconfig query fills a
 * pattern, applies the substitutions, matches, and copies the answer into strings before the
 * matched pattern is freed.
 */
#include "look/font_files.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <string>

#include "look/font_set.h"

namespace tl {
namespace {

// Takes over `pattern` and destroys it, so callers must not use it afterwards. Gives nothing when
// there is no match or the match names no file.
std::optional<FontFile> match(FcPattern* pattern) {
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  std::optional<FontFile> file;
  if (found) {
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      // `path` points into `found`, so it is copied into the FontFile before the pattern is
      // destroyed.
      file = FontFile{reinterpret_cast<const char*>(path), index};
    }
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

// Where Debian's fonts-dejavu packages put the faces the window prefers.
// Finding them there spares starting fontconfig, which reads its whole
// configuration and cache (tens of milliseconds) before the first frame.
std::optional<FontFile> installed_dejavu(bool mono, bool bold, bool italic) {
  // The file name is put together from the flags: mono, bold and italic together give
  // DejaVuSansMono-BoldOblique.ttf, none of them DejaVuSans.ttf.
  static constexpr const char* kDir = "/usr/share/fonts/truetype/dejavu/";
  std::string name = mono ? "DejaVuSansMono" : "DejaVuSans";
  if (bold && italic) name += "-BoldOblique";
  else if (bold) name += "-Bold";
  else if (italic) name += "-Oblique";
  std::string path = kDir + name + ".ttf";
  if (::access(path.c_str(), R_OK) != 0) return std::nullopt;
  return FontFile{path, 0};
}

std::optional<FontFile> find_face_file(Face face) {
  // The serif face comes in one regular, upright cut, so weight and slant are not looked at.
  if (face == Face::Serif) {
    static constexpr const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    if (::access(kSerif, R_OK) == 0) return FontFile{kSerif, 0};
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("serif"));
    FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    return match(p);
  }
  const bool mono = is_mono(face);
  const bool bold = is_bold(face);
  const bool italic = is_italic(face);
  if (auto file = installed_dejavu(mono, bold, italic)) return file;
  FcPattern* p = FcPatternCreate();
  // DejaVu first: its faces share one set of vertical metrics, so the text
  // sizes of the interface look alike in both families (some systems' default
  // monospace face has much taller metrics and would look two sizes smaller).
  // Without DejaVu, the desktop's own families.
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(mono ? "DejaVu Sans Mono" : "DejaVu Sans"));
  // Added second, so it ranks below DejaVu: fontconfig takes the order of the family values as the
  // order of preference.
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(mono ? "monospace" : "sans-serif"));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  return match(p);
}

std::optional<std::string> family_for(const char* pattern) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!p) return std::nullopt;
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!found) return std::nullopt;
  std::optional<std::string> family;
  FcChar8* name = nullptr;
  if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch) family = reinterpret_cast<const char*>(name);
  FcPatternDestroy(found);
  return family;
}

namespace {

// Both public lookups end here; `outline_only` also turns away colour faces. The file found is not
// tied to any interface face.
std::optional<FontFile> file_for_char(char32_t cp, bool outline_only) {
  FcPattern* p = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, cp);
  FcPatternAddCharSet(p, FC_CHARSET, set);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  if (outline_only) FcPatternAddBool(p, FC_COLOR, FcFalse);
  // The pattern keeps its own reference to the set, so ours can be released already.
  FcCharSetDestroy(set);
  // FcFontMatch always returns something; make sure it really has the glyph.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!found) return std::nullopt;
  std::optional<FontFile> file;
  FcCharSet* has = nullptr;
  FcChar8* path = nullptr;
  int index = 0;
  FcBool colour = FcFalse;
  // Asking for FC_COLOR false is only a preference in matching, so the face that came back is
  // tested again. This early return has to free `found` itself.
  if (outline_only && FcPatternGetBool(found, FC_COLOR, 0, &colour) == FcResultMatch && colour) {
    FcPatternDestroy(found);
    return std::nullopt;
  }
  // The nearest match may lack the character, so its own character set decides; without `cp` in it
  // the result stays empty.
  if (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, cp) &&
      FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    file = FontFile{reinterpret_cast<const char*>(path), index};
  }
  FcPatternDestroy(found);
  return file;
}

}  // namespace

std::optional<FontFile> find_file_for_char(char32_t cp) { return file_for_char(cp, false); }

std::optional<FontFile> find_outline_file_for_char(char32_t cp) { return file_for_char(cp, true); }

}  // namespace tl
