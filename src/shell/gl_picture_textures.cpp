/*
 * Uploads RGBA pixels as an OpenGL texture and returns its name as an integer, 0 on failure, for
 * the caller to hand to destroy later; both calls need the GL context current.
 */
#include "shell/gl_picture_textures.h"

#include <GL/gl.h>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace tl {

std::uintptr_t GlPictureTextures::create(PixelSize size, const std::uint8_t* rgba) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (size.width <= 0 || size.height <= 0 || size.width > largest || size.height > largest) return 0;
  // Put back after the upload, on failure too, so the caller's binding survives.
  GLint last_texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (!texture) return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter reads mipmaps; with only level 0 uploaded, the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are read without padding: a width of 3 takes 12 bytes, already a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(0x0CF2 /* GL_UNPACK_ROW_LENGTH */, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const bool made = glGetError() == GL_NO_ERROR;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last_texture));
  if (!made) {
    glDeleteTextures(1, &texture);
    return 0;
  }
  return texture;
}

void GlPictureTextures::destroy(std::uintptr_t texture) {
  const auto name = static_cast<GLuint>(texture);
  // 0, what a failed create returns, is skipped.
  if (name) glDeleteTextures(1, &name);
}

}  // namespace tl
