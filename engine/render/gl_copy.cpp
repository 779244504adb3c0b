/*
 * Uploads pictures into SDL textures through OpenGL itself and draws them into the window with a
 * shader that only samples. Open loads the function table, an Update that goes through builds the
 * program while the context is current, and Draw refuses until both exist. Two states are kept
 * apart: ok_ turns drawing off for good after a failure, while gl_ staying set lets uploads go on
 * into textures already stored top first. GL calls sit between SDL_GL_BindTexture and
 * SDL_GL_UnbindTexture, and state that SDL relies on is put back before the unbind.
 */
#include "engine/render/gl_copy.h"

#include <SDL_opengl.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine::render_detail {

// APIENTRY has to match the driver's calling convention, which on 32-bit Windows is not the
// compiler's default; a pointer without it would corrupt the stack.
struct GlCopy::Gl {
  void(APIENTRY* GetIntegerv)(GLenum, GLint*);
  GLboolean(APIENTRY* IsEnabled)(GLenum);
  void(APIENTRY* Enable)(GLenum);
  void(APIENTRY* Disable)(GLenum);
  void(APIENTRY* Scissor)(GLint, GLint, GLsizei, GLsizei);
  void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
  void(APIENTRY* PixelStorei)(GLenum, GLint);
  void(APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                             const void*);
  void(APIENTRY* TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                const void*);
  void(APIENTRY* Begin)(GLenum);
  void(APIENTRY* End)();
  void(APIENTRY* TexCoord2f)(GLfloat, GLfloat);
  void(APIENTRY* Vertex2f)(GLfloat, GLfloat);
  GLenum(APIENTRY* GetError)();
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLGETSHADERIVPROC GetShaderiv;
  PFNGLDELETESHADERPROC DeleteShader;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLUNIFORM1IPROC Uniform1i;
};

namespace {
template <typename F>
bool Load(F& f, const char* name) {
  // F is deduced from the field passed in, so each pointer is cast to its own signature.
  f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  return f != nullptr;
}
}  // namespace

bool GlCopy::Open(SDL_Renderer* renderer, std::string& why) {
  // Cleared first, so that every early return below leaves drawing off.
  ok_ = false;
  renderer_ = renderer;
  SDL_RendererInfo info;
  // The order matters: info is filled by the second test and read by the third. The exact match
  // also turns away SDL's OpenGL ES renderers, whose names only start the same way.
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::strcmp(info.name, "opengl") != 0) {
    why = "the renderer does not draw through OpenGL";
    return false;
  }
  // Filled apart from gl_, which thus only ever receives a complete table; the && chain stops at
  // the first missing name and the half-filled one is dropped.
  auto loading = std::make_shared<Gl>();
  Gl& g = *loading;
  const bool loaded =
      Load(g.GetIntegerv, "glGetIntegerv") && Load(g.IsEnabled, "glIsEnabled") &&
      Load(g.Enable, "glEnable") && Load(g.Disable, "glDisable") && Load(g.Scissor, "glScissor") &&
      Load(g.Viewport, "glViewport") && Load(g.PixelStorei, "glPixelStorei") &&
      Load(g.TexImage2D, "glTexImage2D") && Load(g.TexSubImage2D, "glTexSubImage2D") &&
      Load(g.Begin, "glBegin") && Load(g.End, "glEnd") && Load(g.TexCoord2f, "glTexCoord2f") &&
      Load(g.Vertex2f, "glVertex2f") && Load(g.GetError, "glGetError") &&
      Load(g.CreateShader, "glCreateShader") && Load(g.ShaderSource, "glShaderSource") &&
      Load(g.CompileShader, "glCompileShader") && Load(g.GetShaderiv, "glGetShaderiv") &&
      Load(g.DeleteShader, "glDeleteShader") && Load(g.CreateProgram, "glCreateProgram") &&
      Load(g.AttachShader, "glAttachShader") && Load(g.LinkProgram, "glLinkProgram") &&
      Load(g.GetProgramiv, "glGetProgramiv") && Load(g.UseProgram, "glUseProgram") &&
      Load(g.GetUniformLocation, "glGetUniformLocation") && Load(g.Uniform1i, "glUniform1i");
  if (!loaded) {
    why = "OpenGL 2 entry points are missing";
    return false;
  }
  gl_ = std::move(loading);
  ok_ = true;
  return true;
}

// Makes no GL call, so it needs no current context. Afterwards Update stops at its gl_ test and
// Draw at its ok_ test.
void GlCopy::Close() {
  ok_ = false;
  gl_ = nullptr;
  program_ = 0;  // went with the renderer's context
}

// Returns false so that a caller can log and leave in one statement. It leaves gl_ alone, because
// Update must still serve textures stored top first.
bool GlCopy::Fail(const char* what) {
  ok_ = false;
  Log("render", std::string("window copies go through SDL from now on: ") + what);
  return false;
}

// Runs with the renderer's context current (inside SDL_GL_BindTexture).
bool GlCopy::BuildProgram() {
  // Built once. A failed build is not tried again either, since Fail clears ok_ and Update comes
  // here only while that is set.
  if (program_) return true;
  const Gl& g = *gl_;
  // Positions arrive in clip space already; the texel is the colour, nothing multiplies it.
  const char* vertex =
      "varying vec2 uv;\n"
      "void main() { gl_Position = gl_Vertex; uv = gl_MultiTexCoord0.xy; }\n";
  const char* fragment =
      "varying vec2 uv;\n"
      "uniform sampler2D picture;\n"
      "void main() { gl_FragColor = texture2D(picture, uv); }\n";
  // Gives 0 for a shader that could not be made or compiled, having deleted it already, so the
  // caller cleans up only nonzero names.
  auto compile = [&](GLenum kind, const char* source) -> GLuint {
    GLuint s = g.CreateShader(kind);
    if (!s) return 0;
    g.ShaderSource(s, 1, &source, nullptr);
    g.CompileShader(s);
    GLint done = 0;
    g.GetShaderiv(s, GL_COMPILE_STATUS, &done);
    if (!done) {
      g.DeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
  // With either shader missing p stays 0 and linked stays 0, so the single test of linked below
  // covers failures to compile, create and link.
  GLuint p = vs && fs ? g.CreateProgram() : 0;
  GLint linked = 0;
  if (p) {
    g.AttachShader(p, vs);
    g.AttachShader(p, fs);
    g.LinkProgram(p);
    g.GetProgramiv(p, GL_LINK_STATUS, &linked);
  }
  // Attached shaders live on with the program; deleting them now only drops our names.
  if (vs) g.DeleteShader(vs);
  if (fs) g.DeleteShader(fs);
  if (!linked) return Fail("the copy program does not build");
  // Uniform1i acts on the program in use, so p is made current for a moment and SDL's own program
  // put back. The 0 is the texture unit the sampler reads, not a texture name.
  GLint previous = 0;
  g.GetIntegerv(GL_CURRENT_PROGRAM, &previous);
  g.UseProgram(p);
  g.Uniform1i(g.GetUniformLocation(p, "picture"), 0);
  g.UseProgram(GLuint(previous));
  program_ = p;
  return true;
}

// An x of -1 tells Update to make new storage instead of replacing a block; y is then unused.
bool GlCopy::Specify(SDL_Texture* texture, int w, int h, const uint8_t* bgraTopFirst) {
  return Update(texture, -1, 0, w, h, bgraTopFirst);
}

bool GlCopy::Update(SDL_Texture* texture, int x, int y, int w, int h, const uint8_t* bgraTopFirst) {
  // Storage made top first stays so, copies or not.
  if (!gl_) return false;
  float tw = 0, th = 0;
  if (SDL_GL_BindTexture(texture, &tw, &th) != 0) return Fail(SDL_GetError());
  // Rectangle textures (no power-of-two-free ones) address texels, not 0..1: not ours.
  if (tw != 1.0f || th != 1.0f) {
    SDL_GL_UnbindTexture(texture);
    // The one failure that drops gl_ too, which ends uploads as well as copies. It comes after the
    // unbind, which still needs the texture bound.
    Fail("textures are rectangles here");
    gl_ = nullptr;
    return false;
  }
  const Gl& g = *gl_;
  // Empties old errors so that the one read after the upload belongs to it. The limit of 8 keeps
  // the loop finite should GetError never come back clean.
  for (int i = 0; i < 8 && g.GetError() != GL_NO_ERROR; ++i) {
  }
  // Row length 0 means rows of w texels lie end to end, w * 4 bytes each, as ToTopFirstBgra writes
  // them; a length left by another upload would skew the picture.
  g.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  g.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // An unsized format from BGRA bytes: the driver keeps them as they come, in the byte order
  // the window has, which is what lets it copy rows.
  if (x < 0)
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgraTopFirst);
  else
    g.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgraTopFirst);
  // Read before BuildProgram, so that an error there does not count against the upload. Its result
  // is ignored for the same reason: the texels have arrived even if no program can draw them.
  const GLenum e = g.GetError();
  if (ok_ && e == GL_NO_ERROR) BuildProgram();
  SDL_GL_UnbindTexture(texture);
  if (e != GL_NO_ERROR) {
    Log("render", "OpenGL error " + std::to_string(e) + " uploading a picture");
    return false;
  }
  return true;
}

bool GlCopy::Draw(SDL_Texture* texture, const std::vector<CopyRect>& rects) {
  if (!ok_ || !program_) return false;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  // Without an SDL clip the whole output counts as the clip, which the test below turns into no
  // scissor at all.
  SDL_Rect clip{0, 0, width, height};
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return Fail(SDL_GetError());
  const Gl& g = *gl_;
  // An error SDL left unread is not ours.
  for (int i = 0; i < 8 && g.GetError() != GL_NO_ERROR; ++i) {
  }
  // What SDL set and remembers having set, put back after.
  GLint program = 0, viewport[4] = {}, scissor[4] = {};
  g.GetIntegerv(GL_CURRENT_PROGRAM, &program);
  g.GetIntegerv(GL_VIEWPORT, viewport);
  g.GetIntegerv(GL_SCISSOR_BOX, scissor);
  const bool blend = g.IsEnabled(GL_BLEND), scissoring = g.IsEnabled(GL_SCISSOR_TEST);

  g.UseProgram(program_);
  g.Disable(GL_BLEND);
  g.Viewport(0, 0, width, height);
  if (clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= width && clip.y + clip.h >= height) {
    g.Disable(GL_SCISSOR_TEST);
  } else {
    g.Enable(GL_SCISSOR_TEST);
    // SDL measures y from the top, GL from the bottom: in a window 600 high, a clip at y 100 and
    // 200 high starts at 600 - 300 = 300.
    g.Scissor(clip.x, height - (clip.y + clip.h), clip.w, clip.h);
  }
  // Two triangles a block, turning the way the rasterizer's rectangle finder expects.
  const float sx = 2.0f / float(width), sy = 2.0f / float(height);
  g.Begin(GL_TRIANGLES);
  for (const CopyRect& r : rects) {
    // Pixels to clip space, with y turned over: in an 800 x 600 window, x 200 becomes 200 * 2/800
    // - 1 = -0.5 and y 150 becomes 1 - 150 * 2/600 = 0.5.
    const float l = r.x0 * sx - 1, rt = r.x1 * sx - 1, top = 1 - r.y0 * sy, bottom = 1 - r.y1 * sy;
    auto corner = [&](float u, float v, float x, float y) {
      // The coordinate goes first, because Vertex2f emits the vertex with whatever coordinate is
      // current.
      g.TexCoord2f(u, v);
      g.Vertex2f(x, y);
    };
    // Both triangles run counterclockwise and share the diagonal from bottom left to top right. v0
    // belongs to the top edge, as the storage has its top row first.
    corner(r.u0, r.v1, l, bottom);
    corner(r.u1, r.v1, rt, bottom);
    corner(r.u1, r.v0, rt, top);
    corner(r.u0, r.v1, l, bottom);
    corner(r.u1, r.v0, rt, top);
    corner(r.u0, r.v0, l, top);
  }
  g.End();

  g.UseProgram(GLuint(program));
  g.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  g.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  scissoring ? g.Enable(GL_SCISSOR_TEST) : g.Disable(GL_SCISSOR_TEST);
  // Blending was only ever turned off above, so there is nothing to undo when it was off before.
  if (blend) g.Enable(GL_BLEND);
  SDL_GL_UnbindTexture(texture);
  // Checked after the state is restored, so a failed copy still hands SDL back what it had.
  if (GLenum e = g.GetError(); e != GL_NO_ERROR)
    return Fail(("OpenGL error " + std::to_string(e) + " copying a picture").c_str());
  return true;
}

// Turns the rows over and swaps red with blue in one pass; the block must lie inside the picture,
// as nothing here checks it.
void ToTopFirstBgra(const uint8_t* rgba, int pictureWidth, int x, int y, int w, int h,
                    std::vector<uint8_t>& out) {
  // The first factor is widened to size_t so that the product is not computed in int. A buffer
  // passed in again keeps its capacity.
  out.resize(size_t(w) * h * 4);
  uint8_t* o = out.data();
  for (int row = 0; row < h; ++row) {
    // Output row 0 is the block's highest source row: with y 2 and h 3, rows 0, 1, 2 read source
    // rows 4, 3, 2.
    const uint8_t* in = rgba + (size_t(y + h - 1 - row) * pictureWidth + x) * 4;
    for (int i = 0; i < w; ++i, in += 4, o += 4) {
      o[0] = in[2];
      o[1] = in[1];
      o[2] = in[0];
      o[3] = in[3];
    }
  }
}

}  // namespace engine::render_detail
