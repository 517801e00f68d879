/*
 * Hands the atlas's pixels to a GL texture this object owns and stores the texture's name in the
 * atlas for draw commands to use. Uploading and deleting both need the GL context to be current.
 */
#include "shell/font_texture.h"

#include <GL/gl.h>

#include <cstdint>

#include "imgui.h"

#ifndef GL_R8
#define GL_R8 0x8229
#endif
#ifndef GL_TEXTURE_SWIZZLE_RGBA
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#endif

namespace tl {

FontTexture::~FontTexture() { destroy(); }

void FontTexture::destroy() {
  if (texture_) glDeleteTextures(1, &texture_);
  // With the name zeroed, the destructor has nothing left to delete after an explicit destroy().
  texture_ = 0;
}

void FontTexture::upload(ImFontAtlas* atlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
  destroy();
  GLint last_texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  // Rows are packed: at GL's default alignment of 4, a 510-byte row would be read as 512.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(0x0CF2 /* GL_UNPACK_ROW_LENGTH */, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last_texture));
  atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_)));
  atlas->ClearTexData();
}

}  // namespace tl
