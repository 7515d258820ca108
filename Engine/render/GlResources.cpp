/*
 * Builds shader programs and keeps GL textures for the renderer's passes. CompileProgram sends
 * both stages through CompileShader and returns a linked program, or 0 with the driver's log in
 * the error. TextureCache uploads through MakeTexture when Get first meets a texture, stamps the
 * entry with the frame at each use, and Evict frees entries by that stamp. All of it, destructor
 * included, needs the GL context to be current.
 */
#include "render/GlResources.h"

#include <fmt/format.h>

#include <vector>

#include "resources/Resources.h"

namespace engine::render_detail {
namespace {

GLuint CompileShader(GLenum kind, const char* source, std::string& log) {
  GLuint shader = glCreateShader(kind);
  // GL joins the two strings, which puts the #version line first as GLSL demands; the source must
  // not bring its own.
  const char* parts[] = {ShaderVersionHeader, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the text terminated even when the driver reports a log of length 0.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint MakeTexture(int width, int height, const std::uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The minifying filter reads the smaller levels; without them the texture would be incomplete
  // and not sample properly. The texture stays bound on the active unit.
  glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

}  // namespace

GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  std::string log;
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) {
    error = fmt::format("{} vertex shader: {}", name, log);
    return 0;
  }
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    error = fmt::format("{} fragment shader: {}", name, log);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Shaders still attached are only marked here and go away with the program, so the failure path
  // below needs to delete just the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    error = fmt::format("{} program: {}", name, text.data());
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

TextureCache::TextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white);
}

TextureCache::~TextureCache() {
  for (auto& [texture, entry] : entries_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::Get(const Texture& texture, long frame, int& uploads) {
  if (!texture.IsValid()) return white_;
  // What the texture was made from: its pixels, or its PNG bytes while it is kept encoded.
  const void* source = texture.IsEncoded() ? static_cast<const void*>(texture.png.data()) : texture.pixels.data();
  // A texture not seen before gets an empty entry, whose zero id leads to the upload below.
  Entry& entry = entries_[&texture];
  if (entry.id && (entry.width != texture.width || entry.height != texture.height || entry.source != source)) {
    glDeleteTextures(1, &entry.id);
    entry.id = 0;
  }
  if (!entry.id) {
    // The decoded copy lives only until the driver has taken its own.
    const std::vector<std::uint8_t> decoded = texture.IsEncoded() ? DecodePixels(texture) : std::vector<std::uint8_t>{};
    if (texture.IsEncoded() && decoded.empty()) {
      // No entry with id 0 stays behind, and the next Get tries the decoding again. The reference
      // `entry` is dead from here on.
      entries_.erase(&texture);
      return white_;
    }
    entry.id = MakeTexture(texture.width, texture.height, texture.IsEncoded() ? decoded.data() : texture.pixels.data());
    entry.width = texture.width;
    entry.height = texture.height;
    entry.source = source;
    // MeshPass::Prepare compares this count before and after collecting, to notice that the
    // picture may have changed.
    ++uploads;
  }
  entry.lastUsed = frame;
  return entry.id;
}

void TextureCache::Evict(long frame, long keepFrames) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With keepFrames 60 at frame 100, a texture last used in frame 40 stays and one from frame 39
    // goes. Ids that Get returned for freed entries are no longer valid.
    if (frame - it->second.lastUsed > keepFrames) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render_detail
