// The renderer: the GL passes over the frame's render list (runtime/render_list.h: what to draw,
// culled, sorted and batched). GPU copies of meshes and images are cached by their source object
// and refreshed when its version rises; entries whose source is gone are released every few seconds.
//
// [SECTION] Index
//   Shaders and GPU records       programs, meshes and textures as the GPU holds them
//   Start-up and shutdown         context state, programs, the sky dome
//   GPU caches                    meshes, textures and the multisampled scene target, on demand
//   Shadows                       the static and dynamic shadow maps of the sun
//   Drawing                       lit items, particles, the interface
//   The frame                     RenderFrame: collect, shadows, opaque, sky, blended, resolve, UI
//   Reading back                  ReadPixels for screenshots
#include "runtime/renderer.h"

#include "runtime/gl_api.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui_draw.h"
#include "runtime/gl_shaders.h"
#include "runtime/render_list.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// [SECTION] Shaders and GPU records

namespace {

// How strong sunlight and sky light are in linear light before tone mapping.
constexpr float kSunScale = 2.9f;
constexpr float kAmbientScale = 1.05f;

// Approximates the sRGB curve with a power of 2.2, so 0.5 becomes about 0.22. Negative channels
// are raised to zero first, since a fractional power of a negative number is undefined; alpha is
// dropped, and callers that need it pass it on unchanged.
Vec3 Linear(Color c) { return glm::pow(glm::max(Vec3(c.r, c.g, c.b), Vec3(0)), Vec3(2.2f)); }

// A linked program with its uniform locations looked up once by name. A name the program does not
// use is cached as -1, which glUniform calls ignore, so SetFrameUniforms can serve programs that
// use different subsets of its names. Each lookup builds a string, so the loops over items fetch
// their per-item locations beforehand.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint operator[](const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
};

GLuint CompileShader(GLenum kind, const char* header, const char* body, const char* what) {
  GLuint s = glCreateShader(kind);
  // GL joins the two strings into one source. The header has to come first because GLSL accepts a
  // version directive only ahead of the other code.
  const char* parts[] = {header, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char logText[4096];
    glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
    log::Error("renderer: {} shader of '{}' did not compile: {}", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", what, logText);
    glDeleteShader(s);
    // Zero is never a valid shader name, so Link can take it as the sign of failure.
    return 0;
  }
  return s;
}

bool Link(Program& p, const char* header, const char* vs, const char* fs, const char* what) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, header, vs, what);
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, header, fs, what);
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // The shaders are still attached, so this only marks them; GL frees them together with the
  // program. A program that fails to link keeps its id, which Release deletes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char logText[4096];
    glGetProgramInfoLog(p.id, sizeof logText, nullptr, logText);
    log::Error("renderer: program '{}' did not link: {}", what, logText);
    return false;
  }
  return true;
}

// One mesh as uploaded by MeshFor. The weak pointer lets the mesh die while its buffers are still
// cached; CollectGarbage then frees them. The ranges match the mesh's sub-meshes index for index,
// which DrawSubmesh relies on.
struct GpuMesh {
  std::weak_ptr<Mesh> source;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ebo = 0;
  struct Range {
    size_t offset;       // bytes into the index buffer
    GLsizei count;       // indices
    GLuint first, last;  // the vertices it uses
  };
  std::vector<Range> ranges;  // per sub-mesh
};

struct GpuTexture {
  std::weak_ptr<const Image> source;
  uint64_t version = 0;
  GLuint id = 0;
};

}  // namespace

// All GL state behind Renderer. Its methods call GL directly, so the context must be current
// whenever one runs, the destructor included. The passes also hand GL state to one another
// (blending, depth writes, the lit program's uniforms), so changing their order means checking
// what each leaves set.
struct Renderer::Impl {
  RendererOptions options;
  bool ok = false;
  std::string glRenderer;
  bool software = false;
  RenderStats stats;
  Program lit, shadow, sky, particle, ui;
  GLuint emptyVao = 0;
  GLuint skyVao = 0, skyVbo = 0, skyEbo = 0;
  GLsizei skyIndices = 0;
  GLuint white = 0;
  GLuint samplers[2][3] = {};  // [wrap][filter]
  GLuint uiSamplers[2] = {};   // nearest, linear (clamped)
  // Two shadow maps: the static one covers the whole scene and is drawn again only when what is
  // static changes; the dynamic one fits tightly round what moves (the cars) and is drawn every
  // frame. The lit shader takes the darker of the two.
  struct ShadowMap {
    GLuint tex = 0, fbo = 0;
    int size = 0;
    Mat4 matrix{1};  // world to shadow-map texture space
    bool on = false;
  };
  ShadowMap staticShadow, dynamicShadow;
  // Identifies the casters and the light matrix last drawn into the static map; zero stands for a
  // cleared map with no casters in it.
  uint64_t staticShadowKey = 0;
  // The offscreen 3D view: multisampled, or smaller than the window, or both; a multisampled one
  // that is also smaller is resolved into the second target before it is scaled up.
  // A multisampled view draws into renderbuffers; a single-sampled one into a texture, which a
  // full-window quad scales up (a software rasteriser blits far slower than it draws a quad).
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, sceneTex = 0;
  int sceneW = 0, sceneH = 0, sceneSamples = -1;
  GLuint resolveFbo = 0, resolveTex = 0;
  int resolveW = 0, resolveH = 0;
  GLuint particleVao = 0, particleVbo = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint quadVao = 0, quadVbo = 0;  // the scaled-up view: its own buffer, so the interface's upload waits on nothing
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Image*, GpuTexture> textures[2];  // [srgb]
  long long frame = 0;
  RenderList list;  // what this frame draws
  // Shared vertex staging for MeshFor, DrawParticles and DrawUi. Each clears it, fills it and
  // uploads it before another can use it; sharing it keeps the storage from being allocated anew
  // each time.
  std::vector<float> scratch;
  float maxAnisotropy = 1;

  bool Init();
  void Release();
  const GpuMesh& MeshFor(const MeshPtr& mesh);
  GLuint TextureFor(const std::shared_ptr<const Image>& image, bool srgb);
  void EnsureSceneTarget(int w, int h, bool multisampled);
  void EnsureResolveTarget(int w, int h);
  GLuint MakeColorTexture(GLuint tex, int w, int h);
  void DrawScaledUp(GLuint tex, int width, int height);
  bool MakeShadowMap(ShadowMap& map, int size);
  void DrawCasters(const Mat4& lightViewProj, bool statics);
  void ShadowPasses(const Vec3& camPos, const Vec3& toLight);
  void SetFrameUniforms(Program& p, const Vec3& toLight, const Vec3& sunColor);
  // The GPU meshes of the list's items, item for item (uploaded as the list is taken).
  std::vector<const GpuMesh*> opaqueMeshes, transparentMeshes;
  void UploadListMeshes();
  void DrawItems(const std::vector<RenderItem>& items, const std::vector<const GpuMesh*>& gpu);
  void DrawParticles(const Mat4& viewProj, const Camera& cam);
  void DrawUi(int w, int h);
  // The passes of RenderFrame, in their order.
  struct FrameView;
  void ClearTarget(int width, int height, Color clear, bool offscreen);
  void DrawOpaquePass(const FrameView& f);
  void DrawSkyPass(const FrameView& f);
  void DrawTransparentPass();
  void DrawParticlePass(const FrameView& f);
  void ResolveSceneTarget(int sceneWidth, int sceneHeight, int width, int height, bool multisampled);
  void CollectGarbage();
  void MakeSkyDome();
};

// A failed start-up does not throw: it leaves ok false, and RenderFrame and ReadPixels then return
// without drawing or reading.
Renderer::Renderer(const RendererOptions& options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  impl_->ok = impl_->Init();
}

// Runs after a failed Init too. Names never generated are still zero, and the glDelete calls
// ignore zero.
Renderer::~Renderer() { impl_->Release(); }
bool Renderer::ok() const { return impl_->ok; }
const std::string& Renderer::glRenderer() const { return impl_->glRenderer; }
bool Renderer::software() const { return impl_->software; }
int Renderer::msaaSamples() const { return impl_->options.msaaSamples; }
const RenderStats& Renderer::stats() const { return impl_->stats; }

// ---------------------------------------------------------------------------------------------
// [SECTION] Start-up and shutdown

bool Renderer::Impl::Init() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glRenderer = name ? name : "";
  // The driver's own name decides. This flag picks the default sample count below.
  software = glRenderer.find("llvmpipe") != std::string::npos || glRenderer.find("softpipe") != std::string::npos ||
             glRenderer.find("swrast") != std::string::npos || glRenderer.find("Software") != std::string::npos;
  // A negative count asks for the default: none in software, four otherwise. An explicit 0 stays
  // 0, so multisampling can be turned off on hardware as well.
  if (options.msaaSamples < 0) options.msaaSamples = software ? 0 : 4;
  log::Debug("renderer: {} ({}), {}x multisampling", glRenderer, software ? "software" : "hardware", options.msaaSamples);
  const char* header = options.gles ? shaders::kEsHeader : shaders::kDesktopHeader;
  if (!Link(lit, header, shaders::kLitVertex, shaders::kLitFragment, "lit") ||
      !Link(shadow, header, shaders::kShadowVertex, shaders::kShadowFragment, "shadow") ||
      !Link(sky, header, shaders::kSkyVertex, shaders::kSkyFragment, "sky") ||
      !Link(particle, header, shaders::kParticleVertex, shaders::kParticleFragment, "particle") ||
      !Link(ui, header, shaders::kUiVertex, shaders::kUiFragment, "ui"))
    return false;

  glGenVertexArrays(1, &emptyVao);
  MakeSkyDome();
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  // A single white texel takes the place of a missing image. Multiplying by white changes nothing,
  // so untextured surfaces need no separate path when textures are bound.
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  // sRGB like every material texture: one texture format keeps the software rasteriser's shader
  // variants (compiled on first use) to a minimum.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Without the extension maxAnisotropy keeps its value of 1, and the sampler loop below then
  // never sets the parameter, which such a driver would reject. With it, the smaller of the
  // driver's limit and the option wins.
  if (options.anisotropy > 1 && gl::HasExtension("GL_EXT_texture_filter_anisotropic")) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    maxAnisotropy = std::min(maxAnisotropy, float(options.anisotropy));
  }
  // A sampler object overrides the wrap and filter settings of the texture it is bound with, so
  // one uploaded image can be drawn with different settings. The second index runs from nearest
  // over bilinear to mipmapped.
  for (int wrap = 0; wrap < 2; ++wrap)
    for (int filter = 0; filter < 3; ++filter) {
      GLuint s;
      glGenSamplers(1, &s);
      GLint w = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glSamplerParameteri(s, GL_TEXTURE_WRAP_S, w);
      glSamplerParameteri(s, GL_TEXTURE_WRAP_T, w);
      glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter == 0 ? GL_NEAREST : GL_LINEAR);
      glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter == 0 ? GL_NEAREST : filter == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
      if (filter == 2 && maxAnisotropy > 1) glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy);
      samplers[wrap][filter] = s;
    }
  // Interface textures are uploaded without mip levels, so these samplers must not use a mipmapped
  // filter: the texture would count as incomplete.
  for (int i = 0; i < 2; ++i) {
    glGenSamplers(1, &uiSamplers[i]);
    glSamplerParameteri(uiSamplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(uiSamplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(uiSamplers[i], GL_TEXTURE_MAG_FILTER, i ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(uiSamplers[i], GL_TEXTURE_MIN_FILTER, i ? GL_LINEAR : GL_NEAREST);
  }

  // The shadow maps are always bound (cleared to "lit") so the shader's shadow samplers are valid.
  if (!MakeShadowMap(staticShadow, std::max(options.shadowMapSize, 1)) || !MakeShadowMap(dynamicShadow, options.shadowMapSize > 0 ? 512 : 1)) {
    log::Warning("renderer: shadow framebuffer incomplete; shadows off");
    // ShadowPasses returns at once for a size of 0, leaving both maps switched off, so drawing
    // carries on without shadows.
    options.shadowMapSize = 0;
  }

  // Records a vertex layout in a vertex array once; later draws only bind it and refill the
  // buffer. Each triple is location, component count and offset. The offset counts floats, whereas
  // the stride is in bytes.
  auto makeStream = [](GLuint& vao, GLuint& vbo, std::initializer_list<std::array<int, 3>> attribs, int stride) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (auto [loc, count, offset] : attribs) {
      glEnableVertexAttribArray(GLuint(loc));
      glVertexAttribPointer(GLuint(loc), count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(offset) * sizeof(float)));
    }
    glBindVertexArray(0);
  };
  // Ten floats per particle vertex: position at 0, texture coordinates and look at 3, colour at 6.
  // The order must match the values array in DrawParticles, just as the two layouts below must
  // match DrawUi and DrawScaledUp.
  makeStream(particleVao, particleVbo, {{0, 3, 0}, {2, 3, 3}, {3, 4, 6}}, 10 * sizeof(float));
  makeStream(uiVao, uiVbo, {{0, 2, 0}, {1, 2, 2}, {2, 4, 4}}, 8 * sizeof(float));
  makeStream(quadVao, quadVbo, {{0, 2, 0}, {1, 2, 2}, {2, 4, 4}}, 8 * sizeof(float));

  glUseProgram(lit.id);
  // Texture units are part of a program's state and survive switching programs, so setting them
  // once is enough. The unit numbers must agree with the ones DrawOpaquePass and DrawItems bind
  // to.
  glUniform1i(lit["uMainTex"], 0);
  glUniform1i(lit["uShadowMap"], 1);
  glUniform1i(lit["uShadowMap2"], 2);
  glUseProgram(ui.id);
  glUniform1i(ui["uTex"], 0);
  glUseProgram(0);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) log::Warning("renderer: GL error {:#x} during set-up", unsigned(err));
  return true;
}

// Deletes every GL object this class may hold. The fields are not set back to zero afterwards, so
// this is for the destructor alone.
void Renderer::Impl::Release() {
  for (auto& [k, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  meshes.clear();
  for (auto& set : textures) {
    for (auto& [k, t] : set) glDeleteTextures(1, &t.id);
    set.clear();
  }
  for (Program* p : {&lit, &shadow, &sky, &particle, &ui})
    if (p->id) glDeleteProgram(p->id);
  for (auto& row : samplers) glDeleteSamplers(3, row);
  glDeleteSamplers(2, uiSamplers);
  glDeleteTextures(1, &white);
  for (ShadowMap* m : {&staticShadow, &dynamicShadow}) {
    glDeleteTextures(1, &m->tex);
    glDeleteFramebuffers(1, &m->fbo);
  }
  if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
  if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
  if (sceneTex) glDeleteTextures(1, &sceneTex);
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  if (resolveTex) glDeleteTextures(1, &resolveTex);
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteVertexArrays(1, &skyVao);
  glDeleteBuffers(1, &skyVbo);
  glDeleteBuffers(1, &skyEbo);
  glDeleteVertexArrays(1, &particleVao);
  glDeleteBuffers(1, &particleVbo);
  glDeleteVertexArrays(1, &uiVao);
  glDeleteBuffers(1, &uiVbo);
  glDeleteVertexArrays(1, &quadVao);
  glDeleteBuffers(1, &quadVbo);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] GPU caches

const GpuMesh& Renderer::Impl::MeshFor(const MeshPtr& mesh) {
  // Creates an empty record on first use. References into an unordered_map stay valid while other
  // entries are added, which lets UploadListMeshes keep pointers to the results for the rest of
  // the frame.
  GpuMesh& g = meshes[mesh.get()];
  // The weak pointer check catches a new mesh at the address of a freed one, even if their version
  // numbers agree. In that case the old GL names are kept and only their contents are replaced.
  if (g.vao && g.version == mesh->version() && !g.source.expired() && g.source.lock() == mesh) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  g.source = mesh;
  g.version = mesh->version();
  // Each sub-mesh gets its own contiguous run of vertices (shared ones are copied), so a draw of
  // one sub-mesh only transforms its own vertices: software rasterisers shade every vertex between
  // the lowest and highest index a draw uses.
  scratch.clear();
  std::vector<uint32_t> indices;
  std::vector<uint32_t> remap(mesh->positions.size());
  g.ranges.clear();
  uint32_t next = 0;
  for (const auto& sub : mesh->submeshes) {
    // Forgetting the mapping at every sub-mesh is what makes shared vertices be copied. A vertex
    // used by two sub-meshes gets one new number in each, and the runs never overlap.
    std::fill(remap.begin(), remap.end(), UINT32_MAX);
    uint32_t first = next;
    size_t start = indices.size();
    for (uint32_t old : sub) {
      if (old >= remap.size()) continue;
      if (remap[old] == UINT32_MAX) {
        remap[old] = next++;
        Vec3 p = mesh->positions[old];
        // Meshes may lack normals, texture coordinates or colours, or have too few. Each missing
        // value gets a default, so the buffer layout is the same for every mesh.
        Vec3 nn = old < mesh->normals.size() ? mesh->normals[old] : Vec3(0, 1, 0);
        Vec2 uv = old < mesh->uvs.size() ? mesh->uvs[old] : Vec2(0);
        Color c = old < mesh->colors.size() ? mesh->colors[old] : Color{};
        float values[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        scratch.insert(scratch.end(), values, values + 12);
      }
      indices.push_back(remap[old]);
    }
    // With 10 vertices and 36 indices already written, a sub-mesh of 4 vertices and 6 indices gets
    // offset 144 bytes, count 6, first 10 and last 13. One without vertices uses first for both
    // ends, so the subtraction cannot wrap below zero.
    g.ranges.push_back({start * sizeof(uint32_t), GLsizei(indices.size() - start), first, next > first ? next - 1 : first});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_STATIC_DRAW);
  // The element buffer binding is stored in the vertex array, so it has to be made while g.vao is
  // bound. The array buffer is captured by each glVertexAttribPointer call instead.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  const int counts[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, counts[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(offsets[a]) * sizeof(float)));
  }
  // Unbinding keeps a later element buffer binding from being recorded in this mesh's vertex
  // array.
  glBindVertexArray(0);
  return g;
}

// Mip levels made on the CPU (a 2×2 box filter): asking the driver to make them costs a software
// rasteriser a blit shader compiled on first use.
void UploadMipmaps(const Image& image) {
  // Works on the texture bound to the active unit, whose level 0 must be uploaded already. Each
  // level is made from the one before, down to 1×1, because a mipmapped filter needs the whole
  // chain. A 5×3 image gives 2×1 and then 1×1.
  int w = image.width(), h = image.height();
  std::vector<uint8_t> level = image.pixels(), next;
  for (int lvl = 1; w > 1 || h > 1; ++lvl) {
    int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    next.assign(size_t(nw) * size_t(nh) * 4, 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          // The clamp matters once a side has shrunk to 1: both samples then fall on the same
          // column or row, and the filter averages along the other side only.
          int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1), y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
          auto at = [&](int px, int py) { return int(level[(size_t(py) * size_t(w) + size_t(px)) * 4 + size_t(c)]); };
          // Adding 2 before dividing by 4 rounds to the nearest value: 1, 1, 2 and 2 sum to 6 and
          // give 2, where plain division would give 1.
          next[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] = uint8_t((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
    glTexImage2D(GL_TEXTURE_2D, lvl, GL_SRGB8_ALPHA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    // The new level becomes the source of the next, and the old buffer is reused for its output.
    level.swap(next);
    w = nw;
    h = nh;
  }
}

// The two caches keep the sRGB and the plain copy of an image apart, since the same image can be
// used by a material and by the interface. A null or empty image gives the white texel.
GLuint Renderer::Impl::TextureFor(const std::shared_ptr<const Image>& image, bool srgb) {
  if (!image || image->empty()) return white;
  GpuTexture& t = textures[srgb ? 1 : 0][image.get()];
  // A cached texture is returned without being bound, while an upload leaves it bound to the
  // active unit. Callers therefore select the unit first and bind the returned name themselves.
  if (t.id && t.version == image->version() && t.source.lock() == image) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  t.source = image;
  t.version = image->version();
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->pixels().data());
  // Only sRGB copies get mip levels. A plain copy must be drawn with a sampler that does not read
  // them, as uiSamplers do.
  if (srgb) UploadMipmaps(*image);
  return t.id;
}

void Renderer::Impl::EnsureSceneTarget(int w, int h, bool multisampled) {
  int wanted = multisampled ? options.msaaSamples : 0;
  // Storage is remade only when the size or the requested sample count changes, so in a steady
  // window this line ends the call.
  if (sceneFbo && sceneW == w && sceneH == h && sceneSamples == wanted) return;
  if (!sceneFbo) {
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int samples = std::min(wanted, int(maxSamples));
  // Remembers the requested count, not the one the driver allowed. With 8 requested and 4 allowed,
  // storing 4 would never match the check above and would rebuild the target every frame.
  sceneSamples = wanted;
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  // Zero samples gives ordinary single-sample storage, so the same call serves both kinds of
  // target. Depth and colour must have equal sample counts for the framebuffer to be complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  if (samples > 0) {
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  } else {
    sceneTex = MakeColorTexture(sceneTex, w, h);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::Warning("renderer: multisampled target incomplete; drawing without multisampling");
    options.msaaSamples = 0;
    // No requested count is negative, so the next call cannot take the early return and builds the
    // target again.
    sceneSamples = -1;  // made again without samples
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  sceneW = w;
  sceneH = h;
}

// A colour texture of w × h for a framebuffer (made when `tex` is 0), sampled bilinearly.
GLuint Renderer::Impl::MakeColorTexture(GLuint tex, int w, int h) {
  if (!tex) glGenTextures(1, &tex);
  // Binding replaces what unit 0 held; the drawing code binds its own texture there before each
  // use.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

void Renderer::Impl::EnsureResolveTarget(int w, int h) {
  // Like the scene target, this one is kept until the size changes. It has no depth attachment
  // because only colour is copied into it.
  if (resolveFbo && resolveW == w && resolveH == h) return;
  if (!resolveFbo) glGenFramebuffers(1, &resolveFbo);
  resolveTex = MakeColorTexture(resolveTex, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  resolveW = w;
  resolveH = h;
}

float Renderer::RenderScaleFor(int qualityLevel) { return qualityLevel <= 0 ? 0.5f : qualityLevel == 1 ? 0.75f : 1.0f; }
// Zero means that the quality level decides. Negative, infinite and NaN inputs all end there, so
// renderScale has no odd values to deal with.
void Renderer::SetRenderScale(float scale) { impl_->options.renderScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f; }
float Renderer::renderScale() const {
  float scale = impl_->options.renderScale;
  // A scale set by hand is held between a quarter and full size: 0.1 gives 0.25 and 2 gives 1.
  // Without one, the device's quality level is asked on each call, so a change of level takes
  // effect in the next frame.
  return scale > 0 ? std::clamp(scale, 0.25f, 1.0f) : RenderScaleFor(device().QualityLevel());
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Shadows

bool Renderer::Impl::MakeShadowMap(ShadowMap& map, int size) {
  map.size = size;
  glGenTextures(1, &map.tex);
  glBindTexture(GL_TEXTURE_2D, map.tex);
  // 16-bit depth: ample over the light box (millimetres) and half the memory of 24-bit.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Comparison mode makes a lookup return the result of a depth test instead of the stored depth.
  // These settings belong to the texture and hold only while no sampler object is bound to its
  // unit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &map.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.tex, 0);
  GLenum none = GL_NONE;
  // The framebuffer has depth only, so drawing to and reading from colour buffers is switched off;
  // some drivers would otherwise call it incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Clearing writes the furthest depth, 1, and every reference value up to 1 passes the
  // comparison. A map that has never been drawn into thus reads as fully lit.
  glClear(GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

namespace {

void SetCulling(bool doubleSided) {
  if (doubleSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
}

// Binds the mesh unless it is the one bound already, and draws the item's part of it.
const GpuMesh::Range& DrawSubmesh(const RenderItem& item, const GpuMesh& mesh, const GpuMesh*& bound) {
  if (bound != &mesh) {
    glBindVertexArray(mesh.vao);
    bound = &mesh;
  }
  const GpuMesh::Range& range = mesh.ranges[size_t(item.submesh)];
  // The first and last vertex promise GL that the indices stay within that span. MeshFor's
  // contiguous runs keep the span tight, so little is transformed beyond what the sub-mesh uses.
  glDrawRangeElements(GL_TRIANGLES, range.first, range.last, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
  return range;
}

}  // namespace

// Draws either the static batches or the moving pieces into the bound shadow map. ShadowPasses
// sets the target, viewport, colour mask and depth offset beforehand, and UploadListMeshes must
// have filled opaqueMeshes for the same list.
void Renderer::Impl::DrawCasters(const Mat4& lightViewProj, bool statics) {
  glUseProgram(shadow.id);
  glUniformMatrix4fv(shadow["uViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
  // Casters are tested against the light's box, not the camera's view. That is also why items
  // hidden from the camera are not skipped here: their shadows may still be seen.
  auto planes = FrustumPlanes(lightViewProj);
  GLint modelLoc = shadow["uModel"];
  const GpuMesh* bound = nullptr;
  const auto& opaque = list.opaque();
  for (size_t i = 0; i < opaque.size(); ++i) {
    const RenderItem& item = opaque[i];
    if (item.isStatic != statics || !item.castShadows || item.material->shading == Shading::Unlit) continue;
    if (BoxOutside(planes, Transformed(item.bounds, item.model))) continue;
    SetCulling(item.material->doubleSided);
    glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(item.model));
    DrawSubmesh(item, *opaqueMeshes[i], bound);
    ++stats.drawCalls;
  }
}

void Renderer::Impl::ShadowPasses(const Vec3& camPos, const Vec3& toLight) {
  // Both flags start off, so any way out of this function that draws no map leaves the lit pass
  // without it.
  staticShadow.on = dynamicShadow.on = false;
  if (options.shadowMapSize <= 0) return;
  // Maps clip space, -1 to 1, onto texture space, 0 to 1: -1 · 0.5 + 0.5 = 0 and 1 · 0.5 + 0.5 =
  // 1. It applies to depth as well as to x and y.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  // lookAt breaks down when its up vector is parallel to the view direction, so a light that is
  // nearly overhead uses z as up.
  const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // An orthographic box along the light round a set of world points' light-space footprint.
  auto fit = [&](const Bounds& b, float margin, float maxHalf, Vec3 anchor) {
    Vec3 center = b.center();
    // The eye stands 200 units from the box's centre towards the light. With the near plane at 1
    // and the far plane at 420, the depth range reaches 199 units towards the light and 220 beyond
    // the centre.
    Mat4 view = glm::lookAt(center + toLight * 200.0f, center, up);
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose minimum or maximum per axis, which yields all eight corners: i
      // = 5 takes max x, min y and max z.
      Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      Vec2 p(view * Vec4(c, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    lo -= Vec2(margin);
    hi += Vec2(margin);
    // Very large scenes keep the box round the camera instead (on a coarse grid, to redraw rarely).
    Vec2 a(view * Vec4(anchor, 1));
    for (int k = 0; k < 2; ++k)
      if (hi[k] - lo[k] > 2 * maxHalf) {
        // Snaps the anchor down to steps of half of maxHalf. With maxHalf 90 the step is 45, so an
        // anchor at 100 gives c = 90 and a span from 0 to 180. The anchor always lies between c
        // and c + 45, and the span moves only when it crosses a step.
        float c = std::floor(a[k] / (maxHalf * 0.5f)) * (maxHalf * 0.5f);
        lo[k] = c - maxHalf;
        hi[k] = c + maxHalf;
      }
    return glm::ortho(lo.x, hi.x, lo.y, hi.y, 1.0f, 420.0f) * view;
  };
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // The offset set with glPolygonOffset pushes stored depths slightly away from the light, so a
  // lit surface does not shadow itself through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);

  // Static casters: drawn again only when they, the light or the covered area change.
  if (list.hasStaticCasters()) {
    Bounds b = list.staticCasterBounds();
    Mat4 viewProj = fit(b, 2.0f, 90.0f, camPos);
    // Mixing the matrix into the casters' signature makes a turned light or a shifted box count as
    // a change, although the casters are the same.
    uint64_t key = list.staticCasterSignature();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float v = viewProj[i][j];
        uint32_t bits;
        // Copies the float's bits, so that even the smallest change in the matrix alters the key;
        // a conversion to an integer would lose fractions.
        std::memcpy(&bits, &v, sizeof bits);
        key = HashMix(key, bits);
      }
    if (key != staticShadowKey) {
      staticShadowKey = key;
      glBindFramebuffer(GL_FRAMEBUFFER, staticShadow.fbo);
      glViewport(0, 0, staticShadow.size, staticShadow.size);
      glClear(GL_DEPTH_BUFFER_BIT);
      glPolygonOffset(1.5f, 3.0f);
      DrawCasters(viewProj, true);
      ++stats.shadowRedraws;
    }
    // Set even when the map was not redrawn: an unchanged key means that this is the matrix it was
    // drawn with.
    staticShadow.matrix = bias * viewProj;
    staticShadow.on = true;
  } else if (staticShadowKey != 0) {
    // The first frame without static casters clears the map; the zero key then stops later frames
    // from clearing it again.
    staticShadowKey = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, staticShadow.fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // Moving casters near the camera: a small map fitted round them, every frame.
  Bounds moving;
  bool any = false;
  for (const RenderItem& item : list.opaque()) {
    if (item.isStatic || !item.castShadows || item.material->shading == Shading::Unlit) continue;
    Bounds wb = Transformed(item.bounds, item.model);
    if (glm::distance(wb.center(), camPos) > options.shadowDistance) continue;
    // The first caster replaces the empty bounds instead of being merged with them, so whatever a
    // default Bounds contains cannot stretch the box.
    moving = any ? Bounds{glm::min(moving.min, wb.min), glm::max(moving.max, wb.max)} : wb;
    any = true;
  }
  if (any) {
    // Tighter limits than the static map's: at most 40 units across, so a small map still gives
    // fine detail. The box covers the casters chosen above, but DrawCasters draws any moving
    // caster that reaches into it.
    Mat4 viewProj = fit(moving, 0.5f, 20.0f, camPos);
    glBindFramebuffer(GL_FRAMEBUFFER, dynamicShadow.fbo);
    glViewport(0, 0, dynamicShadow.size, dynamicShadow.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPolygonOffset(1.5f, 3.0f);
    DrawCasters(viewProj, false);
    dynamicShadow.matrix = bias * viewProj;
    dynamicShadow.on = true;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Colour writes must be back on before ClearTarget, because glClear obeys the colour mask and
  // would leave the old picture in place.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing

void Renderer::Impl::SetFrameUniforms(Program& p, const Vec3& toLight, const Vec3& sunColor) {
  // The given program must be the one in use, since glUniform writes to the current program.
  // Colours are converted to linear light before any intensity is applied, so that scaling them
  // scales light.
  const RenderSettings& rs = RenderSettings::current();
  glUniform3fv(p["uSkyTop"], 1, glm::value_ptr(Linear(rs.skyTopColor)));
  glUniform3fv(p["uSkyHorizon"], 1, glm::value_ptr(Linear(rs.skyHorizonColor)));
  glUniform3fv(p["uGround"], 1, glm::value_ptr(Linear(rs.groundColor)));
  glUniform3fv(p["uSunDir"], 1, glm::value_ptr(toLight));
  glUniform3fv(p["uSunColor"], 1, glm::value_ptr(sunColor));
  glUniform1f(p["uExposure"], rs.exposure);
  Vec3 ambSky = Linear(rs.ambientSkyColor) * rs.ambientIntensity * kAmbientScale;
  Vec3 ambGround = Linear(rs.ambientGroundColor) * rs.ambientIntensity * kAmbientScale;
  glUniform3fv(p["uAmbSky"], 1, glm::value_ptr(ambSky));
  glUniform3fv(p["uAmbGround"], 1, glm::value_ptr(ambGround));
}

void Renderer::Impl::DrawItems(const std::vector<RenderItem>& items, const std::vector<const GpuMesh*>& gpu) {
  // The lit program must be current and hold its per-frame uniforms. Material state is sent only
  // when the material differs from the previous item's; because the lists are sorted by depth, one
  // material may be sent several times.
  const Material* current = nullptr;
  const GpuMesh* bound = nullptr;
  GLint modelLoc = lit["uModel"], normalLoc = lit["uNormalMatrix"];
  for (size_t i = 0; i < items.size(); ++i) {
    const RenderItem& item = items[i];
    if (!item.seen()) continue;  // shadow caster outside the view
    const Material* m = item.material;
    if (m != current) {
      current = m;
      Vec3 color = Linear(m->color);
      glUniform4f(lit["uColor"], color.r, color.g, color.b, m->color.a);
      glUniform3fv(lit["uEmission"], 1, glm::value_ptr(Linear(m->emission)));
      glUniform3fv(lit["uColIn"], 1, glm::value_ptr(Linear(m->GetColor("_ColIn"))));
      glUniform3fv(lit["uColOut"], 1, glm::value_ptr(Linear(m->GetColor("_ColOut"))));
      glUniform1i(lit["uShading"], int(m->shading));
      float smooth = std::clamp(m->smoothness, 0.0f, 1.0f);
      // Smoothness maps exponentially to the highlight's exponent: 0 gives 2, 0.5 gives 64 and 1
      // gives 2048, so equal steps look roughly even.
      float power = std::exp2(smooth * 10.0f + 1.0f);
      // Normalised Blinn-Phong, scaled down for rough surfaces; rough ones skip it altogether.
      float specular = smooth < 0.12f ? 0.0f : (power + 8.0f) / 50.0f * (0.04f + 0.96f * smooth * smooth);
      // Car paint keeps a visible highlight whatever its smoothness. At 0.5 the formula gives 72 /
      // 50 · 0.28, about 0.40, which this raises to 0.5.
      if (m->shading == Shading::CarPaint) specular = std::max(specular, 0.5f);
      glUniform1f(lit["uSpecPower"], power);
      glUniform1f(lit["uSpecular"], specular);
      // Reflection begins above a smoothness of 0.6, at about 0.12, and grows to 0.6 at full
      // smoothness.
      glUniform1f(lit["uReflect"], smooth > 0.6f ? (smooth - 0.5f) * 1.2f : 0.0f);
      glUniform1f(lit["uDecal"], m->mainTexture && m->mainTexture->image ? 1.0f : 0.0f);
      glUniform4f(lit["uUvTransform"], m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
      glActiveTexture(GL_TEXTURE0);
      const Texture* tex = m->mainTexture.get();
      // TextureFor may upload and bind, so unit 0 is made active first. Without a texture or an
      // image the white texel comes back.
      glBindTexture(GL_TEXTURE_2D, TextureFor(tex ? tex->image : nullptr, true));
      int wrap = tex && tex->wrap == TextureWrap::Clamp ? 1 : 0;
      // The texture's filter value is used directly as an index into samplers, so the enum's order
      // must match the loop in Init. An untextured material takes the bilinear one.
      int filter = tex ? int(tex->filter) : 1;
      glBindSampler(0, samplers[wrap][filter]);
      SetCulling(m->doubleSided);
    }
    glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(item.model));
    // The inverse transpose keeps normals at right angles to their surface under uneven scaling,
    // where the model matrix itself would tilt them.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(normalLoc, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const GpuMesh::Range& range = DrawSubmesh(item, *gpu[i], bound);
    ++stats.drawCalls;
    stats.triangles += range.count / 3;
    // Counts the vertices in the range, both ends included: first 10 and last 13 make 4.
    stats.vertices += int(range.last - range.first + 1);
  }
}

// Builds all particles of the frame as camera-facing quads on the CPU and draws them in one call.
// Blending and the disabled depth writes come from DrawTransparentPass, and the shared uniforms
// from DrawParticlePass.
void Renderer::Impl::DrawParticles(const Mat4& viewProj, const Camera& cam) {
  scratch.clear();
  Quat camRot = cam.transform().rotation();
  Vec3 right = camRot * Vec3(1, 0, 0), up = camRot * Vec3(0, 1, 0), camPos = cam.transform().position();
  auto vertex = [&](Vec3 p, float u, float v, float look, const Color& c) {
    float values[10] = {p.x, p.y, p.z, u, v, look, c.r, c.g, c.b, c.a};
    scratch.insert(scratch.end(), values, values + 10);
  };
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, float look, const Color& col) {
    // a, b, c, d round the quad; two triangles, drawn without culling.
    vertex(a, 0, 0, look, col);
    vertex(b, 1, 0, look, col);
    vertex(c, 1, 1, look, col);
    vertex(a, 0, 0, look, col);
    vertex(c, 1, 1, look, col);
    vertex(d, 0, 1, look, col);
  };
  for (const auto& h : render_registry::ParticleSystems()) {
    ParticleSystem* ps = h.get();
    if (!ps || ps->particleCount() == 0) continue;
    const Mat4& model = ps->transform().localToWorldMatrix();
    for (const auto& p : ps->particles()) {
      Vec3 pos = ps->worldSpace ? p.position : Vec3(model * Vec4(p.position, 1));
      Color col = p.color;
      // Fades out over the last 0.4 seconds, or over the last half of a life shorter than 0.8.
      // With a lifetime of 2 and an age of 1.8, 0.2 / 0.4 leaves half the alpha.
      float fade = std::clamp((p.lifetime - p.age) / std::min(0.4f, p.lifetime * 0.5f), 0.0f, 1.0f);
      col.a *= fade;
      switch (ps->look) {
        case ParticleSystem::Look::Soft: {
          Vec3 r = right * p.size, u = up * p.size;
          quad(pos - r - u, pos + r - u, pos + r + u, pos - r + u, 0, col);
          break;
        }
        case ParticleSystem::Look::Streak: {
          Vec3 tail = pos - p.velocity * ps->streakLength;
          Vec3 axis = pos - tail;
          // At right angles to both the streak and the line to the camera, so the ribbon turns its
          // flat side to the viewer.
          Vec3 side = glm::cross(axis, camPos - pos);
          float len = glm::length(side);
          // A particle at rest or seen end on has no usable side vector, and dividing by its
          // length would give huge or undefined corners. The continue belongs to the particle
          // loop, so the particle is not counted either.
          if (len < 1e-6f) continue;
          side *= p.size / len;
          quad(tail - side, tail + side, pos + side, pos - side, 1, col);
          break;
        }
        case ParticleSystem::Look::Confetti: {
          float a = glm::radians(p.spin);
          // Shrinks and stretches one side of the quad as it spins, to suggest tumbling. The
          // factor stays between 0.2 and 1, so a piece never vanishes edge on.
          float flip = std::abs(std::cos(a * 1.7f)) * 0.8f + 0.2f;
          Vec3 r = (right * std::cos(a) + up * std::sin(a)) * p.size;
          Vec3 u = (up * std::cos(a) - right * std::sin(a)) * (p.size * 0.6f * flip);
          quad(pos - r - u, pos + r - u, pos + r + u, pos - r + u, 2, col);
          break;
        }
      }
      ++stats.particles;
    }
  }
  if (scratch.empty()) return;
  glUseProgram(particle.id);
  glUniformMatrix4fv(particle["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  // Ten floats make one vertex, so the division gives the vertex count.
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(scratch.size() / 10));
  ++stats.drawCalls;
}

void Renderer::Impl::DrawUi(int w, int h) {
  UiDrawList list = UiDraw::Collect(Vec2(float(w), float(h)));
  if (list.empty()) return;
  // The interface is laid over the finished picture in list order, so later batches cover earlier
  // ones and depth plays no part.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui.id);
  glUniform2f(ui["uScreen"], float(w), float(h));
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glActiveTexture(GL_TEXTURE0);
  // One upload for the whole list, then a draw per batch: rewriting a buffer between draws of
  // one frame makes a software rasteriser finish the frame so far first.
  scratch.clear();
  std::vector<std::pair<GLint, GLsizei>> spans;
  for (const UiDrawBatch& batch : list) {
    // Drops vertices that do not complete a triangle: 8 become 6. Leftovers would shift the
    // corners of every later batch merged into the same draw.
    GLsizei n = GLsizei(batch.vertices.size() / 3 * 3);
    spans.emplace_back(GLint(scratch.size() / 8), n);
    for (GLsizei i = 0; i < n; ++i) {
      const UiVertex& v = batch.vertices[size_t(i)];
      float values[8] = {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a};
      scratch.insert(scratch.end(), values, values + 8);
    }
  }
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_STREAM_DRAW);
  auto sameState = [](const UiDrawBatch& a, const UiDrawBatch& b) {
    // Two batches without a clip match, as do two with equal rectangles; one with and one without
    // do not. Checking presence first also keeps b.clip from being read when it is empty.
    bool sameClip = a.clip.has_value() == b.clip.has_value() &&
                    (!a.clip || (a.clip->x == b.clip->x && a.clip->y == b.clip->y && a.clip->width == b.clip->width && a.clip->height == b.clip->height));
    return a.texture == b.texture && a.smooth == b.smooth && sameClip;
  };
  for (size_t b = 0; b < list.size();) {
    // Neighbours with the same texture and clip are one draw: their vertices lie side by side.
    size_t end = b + 1;
    // Merging adds up vertex counts only. It works because the spans were written in list order
    // without gaps, so one start and one count describe the whole run.
    GLsizei count = spans[b].second;
    while (end < list.size() && sameState(list[b], list[end])) count += spans[end++].second;
    const UiDrawBatch& batch = list[b];
    if (count < 3) {
      b = end;
      continue;
    }
    if (batch.clip) {
      const UiRect& c = *batch.clip;
      glEnable(GL_SCISSOR_TEST);
      // Rounding outwards keeps pixels that the clip covers in part. Interface y runs down from
      // the top while GL's runs up from the bottom: in a window 600 high, a clip at y 10 of height
      // 20 becomes a scissor at 570 of height 20.
      int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
      int x1 = int(std::ceil(c.x + c.width)), y1 = int(std::ceil(c.y + c.height));
      glScissor(x0, h - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture, false));
    glBindSampler(0, uiSamplers[batch.smooth ? 1 : 0]);
    glDrawArrays(GL_TRIANGLES, spans[b].first, count);
    ++stats.drawCalls;
    ++stats.uiBatches;
    b = end;
  }
  // Clears and blits obey the scissor too, so leaving it on would confine the next frame's to the
  // last clip.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// The sky dome belongs to start-up; it sits here beside the sky pass that draws it.
void Renderer::Impl::MakeSkyDome() {
  // Elevations in degrees: below the horizon for the ground haze, dense round the horizon.
  const float rings[] = {-90, -12, -4, 0, 2, 5, 9, 15, 24, 36, 52, 70, 90};
  const int segments = 32;
  // Every ring has 33 vertices, the last repeating the first, so that the indices can run across
  // the seam without wrapping. 13 rings give 429 vertices, and 12 bands of 32 quads give 2304
  // indices.
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  for (float e : rings)
    for (int i = 0; i <= segments; ++i) {
      // Positions lie on a unit sphere: elevation 0 with azimuth 0 is (0, 0, 1), and a quarter
      // turn further is (1, 0, 0).
      float el = glm::radians(e), az = float(i) / float(segments) * glm::two_pi<float>();
      vertices.insert(vertices.end(), {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)});
    }
  const uint32_t row = segments + 1;
  for (uint32_t r = 0; r + 1 < std::size(rings); ++r)
    for (uint32_t i = 0; i < uint32_t(segments); ++i) {
      // The corners of one patch, with c and d a ring above a and b. For r = 1 and i = 0 they are
      // 33, 34, 66 and 67.
      uint32_t a = r * row + i, b = a + 1, c = a + row, d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  glGenVertexArrays(1, &skyVao);
  glGenBuffers(1, &skyVbo);
  glGenBuffers(1, &skyEbo);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  skyIndices = GLsizei(indices.size());
}

// Must run after Collect and before the shadow pass, since both DrawCasters and DrawItems find an
// item's GPU mesh by the item's position in the list. Uploading here also keeps buffer uploads for
// meshes out of the passes.
void Renderer::Impl::UploadListMeshes() {
  opaqueMeshes.clear();
  transparentMeshes.clear();
  for (const RenderItem& item : list.opaque()) opaqueMeshes.push_back(&MeshFor(*item.mesh));
  for (const RenderItem& item : list.transparent()) transparentMeshes.push_back(&MeshFor(*item.mesh));
}

// Frees GPU copies whose source object is gone. RenderFrame calls it before the list's meshes are
// looked up, because erasing an entry would leave the pointers kept by UploadListMeshes dangling.
void Renderer::Impl::CollectGarbage() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& set : textures)
    for (auto it = set.begin(); it != set.end();) {
      if (it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = set.erase(it);
      } else {
        ++it;
      }
    }
}

namespace {
// CURBSIDE_RENDER_PROFILE=1 prints how long each pass takes (finishing the GL work between
// passes, so it slows the frame down; for finding where time goes, not for measuring frames).
bool ProfilingOn() {
  static const bool on = std::getenv("CURBSIDE_RENDER_PROFILE") != nullptr;  // read once, not per frame
  return on;
}

// Collects the time between marks and logs one line when RenderFrame returns, by whichever path.
// When profiling is off, Mark returns before glFinish, so GL is not held up.
struct PassTimer {
  bool on = ProfilingOn();
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  std::string line;
  void Mark(const char* pass) {
    if (!on) return;
    // GL queues its work, so without waiting here the cost of one pass would show up in a later
    // one.
    glFinish();
    auto now = std::chrono::steady_clock::now();
    line += fmt::format(" {} {:.2f}", pass, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  ~PassTimer() {
    if (on) log::Info("renderer passes (ms):{}", line);
  }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The frame

// What every pass of one frame needs to know about the camera and the sun.
struct Renderer::Impl::FrameView {
  Camera& cam;
  const RenderSettings& settings;
  Mat4 viewProj;
  Vec3 camPos;
  Light* sun;
  Vec3 toLight;
  Vec3 sunColor;
};

void Renderer::Impl::ClearTarget(int width, int height, Color clear, bool offscreen) {
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? sceneFbo : 0);
  glViewport(0, 0, width, height);
  glClearColor(clear.r, clear.g, clear.b, 1);
  // Earlier drawing may have switched depth writes off, and glClear would then skip the depth
  // buffer.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Impl::DrawOpaquePass(const FrameView& f) {
  glEnable(GL_DEPTH_TEST);
  // Accepts equal depth, so a later surface at exactly the same depth as an earlier one still
  // draws.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the game's triangles face where cross(b − a, c − a) points; the view flip mirrors them
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  glUseProgram(lit.id);
  SetFrameUniforms(lit, f.toLight, f.sunColor);
  glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniformMatrix4fv(lit["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(staticShadow.matrix));
  glUniformMatrix4fv(lit["uShadowMatrix2"], 1, GL_FALSE, glm::value_ptr(dynamicShadow.matrix));
  // The matrices are sent whether or not a map was drawn; these two flags tell the shader which of
  // them count this frame.
  glUniform2f(lit["uShadowOn"], staticShadow.on ? 1.0f : 0.0f, dynamicShadow.on ? 1.0f : 0.0f);
  glUniform1f(lit["uShadowStrength"], f.sun ? std::clamp(f.sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
  glUniform3fv(lit["uCamPos"], 1, glm::value_ptr(f.camPos));
  glUniform3fv(lit["uFogColor"], 1, glm::value_ptr(Linear(f.settings.fogColor)));
  glUniform3f(lit["uFog"], f.settings.fogStart, f.settings.fogEnd, f.settings.fog ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, staticShadow.tex);
  // No sampler object on this unit, so the shadow texture's own comparison settings apply. The
  // same goes for unit 2 below.
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, dynamicShadow.tex);
  glBindSampler(2, 0);
  DrawItems(list.opaque(), opaqueMeshes);
}

void Renderer::Impl::DrawSkyPass(const FrameView& f) {
  // Cameras with another clear setting keep the colour from ClearTarget as their background.
  if (f.cam.clearFlags != CameraClear::Sky) return;
  glDisable(GL_CULL_FACE);
  // The depth test stays on from the opaque pass, so the sky is shaded only where nothing nearer
  // covers it. Writing depth is off, so the dome cannot hide what is blended later.
  glDepthMask(GL_FALSE);
  glUseProgram(sky.id);
  SetFrameUniforms(sky, f.toLight, f.sunColor);
  glUniformMatrix4fv(sky["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform3fv(sky["uCamPos"], 1, glm::value_ptr(f.camPos));
  glUniform1f(sky["uSunDisc"], f.settings.sunDisc && f.sun ? 1.0f : 0.0f);
  glBindVertexArray(skyVao);
  glDrawElements(GL_TRIANGLES, skyIndices, GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
}

void Renderer::Impl::DrawTransparentPass() {
  // Set before the check for an empty list because DrawParticlePass relies on this state, even in
  // a frame with nothing transparent.
  glEnable(GL_BLEND);
  // Colour blends by source alpha, while alpha itself accumulates: 0.5 over 0.5 gives 0.75. A
  // single blend function for both would multiply the source alpha by itself.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (list.transparent().empty()) return;
  glUseProgram(lit.id);
  // The lit program still holds the camera, sun, fog and shadow uniforms from the opaque pass, so
  // only per-item values are sent.
  DrawItems(list.transparent(), transparentMeshes);
}

void Renderer::Impl::DrawParticlePass(const FrameView& f) {
  glUseProgram(particle.id);
  SetFrameUniforms(particle, f.toLight, f.sunColor);
  DrawParticles(f.viewProj, f.cam);
  // Ends the blended part of the frame by restoring depth writes and switching blending off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// The offscreen view onto the window: a multisampled one of the window's size is resolved onto
// it; a smaller one (resolved first when multisampled) is drawn over it as a bilinear quad.
void Renderer::Impl::ResolveSceneTarget(int sceneWidth, int sceneHeight, int width, int height, bool multisampled) {
  if (sceneWidth == width && sceneHeight == height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  GLuint tex = sceneTex;
  if (multisampled) {
    // A multisampled framebuffer can be resolved only between rectangles of equal size, so
    // shrinking or enlarging needs this step at scene size before the quad is drawn.
    EnsureResolveTarget(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    tex = resolveTex;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  DrawScaledUp(tex, width, height);
}

void Renderer::Impl::DrawScaledUp(GLuint tex, int width, int height) {
  // Borrows the interface's shader, with its screen size set to the window's. The viewport is
  // still the smaller scene's at this point, so it has to be widened first.
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(ui.id);
  glUniform2f(ui["uScreen"], float(width), float(height));
  glBindVertexArray(quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  // The linear sampler smooths the enlarged picture.
  glBindSampler(0, uiSamplers[1]);
  // Window pixels from the top left; the texture's rows start at the bottom. White: colours as drawn.
  float w = float(width), h = float(height);
  const float quad[6][8] = {{0, 0, 0, 1, 1, 1, 1, 1}, {w, 0, 1, 1, 1, 1, 1, 1}, {w, h, 1, 0, 1, 1, 1, 1},
                            {0, 0, 0, 1, 1, 1, 1, 1}, {w, h, 1, 0, 1, 1, 1, 1}, {0, h, 0, 0, 1, 1, 1, 1}};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats.drawCalls;
}

void Renderer::RenderFrame(int width, int height) {
  PassTimer timer;
  Impl& r = *impl_;
  if (!r.ok || width <= 0 || height <= 0) return;
  r.stats = {};
  // The counter advances for every frame that gets this far, with or without a camera.
  if (++r.frame % 300 == 0) r.CollectGarbage();
  const RenderSettings& rs = RenderSettings::current();
  Camera* cam = Camera::main();
  // The 3D view's size: the window's, or a fraction of it that is scaled up at the end.
  float scale = renderScale();
  // Rounds to the nearest pixel: 1281 · 0.75 = 960.75 becomes 961. The lower limit of 1 keeps a
  // tiny window from asking for a target of size zero.
  int sceneWidth = std::max(1, int(std::lround(float(width) * scale)));
  int sceneHeight = std::max(1, int(std::lround(float(height) * scale)));
  bool msaa = r.options.msaaSamples > 0;
  bool offscreen = msaa || sceneWidth != width || sceneHeight != height;
  if (offscreen) r.EnsureSceneTarget(sceneWidth, sceneHeight, msaa);
  // Read again because EnsureSceneTarget switches multisampling off when its framebuffer is
  // incomplete.
  msaa = r.options.msaaSamples > 0;

  if (cam) {
    Vec3 camPos = cam->transform().position(), camForward = cam->transform().forward();
    // Takes the window's proportions, not the scene target's, whose rounding could differ
    // slightly; the picture is stretched back to the window anyway.
    Mat4 viewProj = cam->projectionMatrix(float(width) / float(height)) * cam->viewMatrix();
    // Collect expects frame numbers that rise by one. After frames without a camera its records
    // have a gap, so renderers have to settle again before they are batched.
    r.list.Collect(viewProj, camPos, camForward, r.frame);
    r.stats.culled = r.list.culled();
    r.UploadListMeshes();
    timer.Mark("collect");

    Light* sun = render_registry::Sun();
    // The light's forward is the way its rays travel, so its negative points at the sun. Without a
    // sun a fixed direction keeps the vector valid, and the black colour below removes its light.
    Vec3 toLight = sun ? -sun->transform().forward() : glm::normalize(Vec3(0.3f, 1, 0.2f));
    Vec3 sunColor = sun ? Linear(sun->color) * sun->intensity * kSunScale : Vec3(0);
    if (sun && sun->shadows && sun->intensity > 0) {
      r.ShadowPasses(camPos, toLight);
    } else {
      // ShadowPasses, which normally resets these flags, does not run here; without this line the
      // previous frame's maps would still darken the scene.
      r.staticShadow.on = r.dynamicShadow.on = false;
    }
    timer.Mark("shadow");

    const Impl::FrameView frame{*cam, rs, viewProj, camPos, sun, toLight, sunColor};
    // Comes after the shadow passes because they bind their own framebuffers and viewports, which
    // this call replaces with the scene's.
    r.ClearTarget(sceneWidth, sceneHeight,
                  cam->clearFlags == CameraClear::SolidColor ? cam->backgroundColor : rs.skyHorizonColor, offscreen);
    r.DrawOpaquePass(frame);
    timer.Mark("opaque");
    r.DrawSkyPass(frame);
    timer.Mark("sky");
    r.DrawTransparentPass();
    timer.Mark("transparent");
    r.DrawParticlePass(frame);
    timer.Mark("particles");
  } else {
    r.ClearTarget(sceneWidth, sceneHeight, {0.05f, 0.05f, 0.07f, 1}, offscreen);
  }

  if (offscreen) r.ResolveSceneTarget(sceneWidth, sceneHeight, width, height, msaa);
  timer.Mark("resolve");
  // The scene may have been drawn with a smaller viewport, and the interface works in window
  // pixels at full resolution.
  glViewport(0, 0, width, height);
  r.DrawUi(width, height);
  timer.Mark("ui");
  glBindVertexArray(0);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Reading back

bool Renderer::ReadPixels(int width, int height, Image& out) {
  if (!impl_->ok || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Asks for rows without padding, which is the layout the size of rows assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL keeps errors until they are read, so one left over from earlier calls also ends here. The
  // output image has not been touched yet.
  if (glGetError() != GL_NO_ERROR) return false;
  out.Reset(width, height);
  auto& px = out.mutablePixels();
  const size_t stride = size_t(width) * 4;
  // In an image of height 3, output row 0 takes GL's row 2 and output row 2 takes GL's row 0.
  for (int y = 0; y < height; ++y)  // GL's rows start at the bottom
    std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &px[size_t(y) * stride]);
  // Alpha is forced to opaque, because what drawing left in the window's alpha channel should not
  // make the screenshot see-through.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  out.MarkChanged();
  return true;
}

}  // namespace engine
