#pragma once
// Uploads the font atlas as a one-channel texture. ImGui's OpenGL backend
// would upload it as RGBA (four times the memory) and keep the CPU copies;
// with a red-only texture swizzled to (1, 1, 1, red) the backend's shader
// draws exactly the same, and the CPU copies can be freed.
struct ImFontAtlas;

namespace tl {

class FontTexture {
 public:
  ~FontTexture();
  // (Re)creates the texture from the atlas and frees the atlas's pixel copies.
  void upload(ImFontAtlas* atlas);
  void destroy();

 private:
  unsigned int texture_ = 0;
};

}  // namespace tl
