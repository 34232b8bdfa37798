// What the game sees of drawing: textures, materials and meshes (shared assets), and the components
// that put them on screen: MeshRenderer, Light, Camera, ParticleSystem, plus the scene-wide
// RenderSettings (ambient light, sky, fog). No graphics-API types appear here; the renderer of the
// runtime draws whatever these describe, and headless runs simply have no renderer.
//
// Assets are shared: a material (or mesh, texture) is held by shared pointer, and changing it
// changes every renderer that uses it, copies of templates included.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/image.h"
#include "platform/math.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Textures

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Linear, Mipmapped };

class Texture {
 public:
  Texture() = default;
  explicit Texture(std::shared_ptr<Image> image, std::string name = {}) : name(std::move(name)), image(std::move(image)) {}

  std::string name;
  std::shared_ptr<Image> image;  // edit its pixels and call image->MarkChanged() to see the change
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Mipmapped;

  int width() const { return image ? image->width() : 0; }
  int height() const { return image ? image->height() : 0; }
};
using TexturePtr = std::shared_ptr<Texture>;

// ---------------------------------------------------------------------------------------------
// Materials

enum class Shading {
  Lit,       // diffuse + specular from the sun, ambient, shadows; main texture multiplies the colour
  CarPaint,  // Lit with a clear coat and sky reflection; "_ColIn" tints faces seen head-on and
             // "_ColOut" the edges; the main texture is a decal laid over the paint by its alpha
  Unlit,     // colour × texture as it stands (lamps, markings that must read at night, effects)
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, Color color = {}) : name(std::move(name)), color(color) {}

  std::string name;
  Shading shading = Shading::Lit;
  Color color;  // the main colour, also reachable as "_Color"
  TexturePtr mainTexture;
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  // Drawn after every opaque object, back to front, blended by colour alpha × texture alpha.
  bool transparent = false;
  Color emission{0, 0, 0, 1};  // added as it stands, not lit: lamps glow in any light
  float smoothness = 0.35f;    // 0 matt .. 1 mirror-like highlight
  bool doubleSided = false;

  // Named colours. "_Color" is the main colour; any other name ("_ColOut", "_ColIn", ...) is kept
  // in a map, and reads as white until set.
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  bool HasColor(std::string_view name) const;
  const std::map<std::string, Color, std::less<>>& namedColors() const { return namedColors_; }

 private:
  std::map<std::string, Color, std::less<>> namedColors_;
};
using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color color, Shading shading = Shading::Lit) {
  auto m = std::make_shared<Material>(std::move(name), color);
  m->shading = shading;
  return m;
}

// ---------------------------------------------------------------------------------------------
// Meshes

struct Bounds {
  Vec3 min{0, 0, 0}, max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// Triangle lists over shared vertex arrays. Sub-mesh i is drawn with material i of its renderer
// (the last material serves sub-meshes beyond the list). A triangle (a, b, c) faces the side that
// cross(b − a, c − a) points to; the back side is culled unless the material is double-sided.
class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position
  std::vector<Vec2> uvs;      // one per position, or empty
  std::vector<Color> colors;  // one per position (multiplies the material colour), or empty
  std::vector<std::vector<uint32_t>> submeshes;

  int vertexCount() const { return int(positions.size()); }
  size_t triangleCount() const;
  Bounds bounds() const;
  // Rises with every change: the renderer uploads the mesh again.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // Appends another mesh, moved by `transform`, its sub-mesh k going to sub-mesh `firstSubmesh` + k.
  void Append(const Mesh& other, const Mat4& transform, int firstSubmesh = 0);
  // Flat normals: every triangle gets its own vertices (crisp edges on low-poly shapes).
  void Facet();
  void RecalculateNormals();

 private:
  uint64_t version_ = 1;
};
using MeshPtr = std::shared_ptr<Mesh>;

// Primitives, centred on the origin unless said otherwise. UVs run 0..1 across each face, times
// `uvScale` where given (for tiling textures in metres).
namespace meshes {
// metresPerUv > 0: UVs in metres (one texture repeat per that many metres) instead of 0..1 a face.
MeshPtr Box(Vec3 size = {1, 1, 1}, float metresPerUv = 0);
// Axis along Y; caps included.
MeshPtr Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
// Lying in XZ, facing up; uvScale repeats the texture across it.
MeshPtr Plane(float width = 10, float depth = 10, Vec2 uvScale = {1, 1});
// Standing in XY, facing −Z (toward a camera looking along +Z), one-sided.
MeshPtr Quad(float width = 1, float height = 1);
MeshPtr Sphere(float radius = 0.5f, int rings = 12, int segments = 24);
// A frustum along Y from radius r0 at the bottom to r1 at the top, base at y = 0.
MeshPtr Cone(float r0, float r1, float height, int segments = 20);
}  // namespace meshes

// ---------------------------------------------------------------------------------------------
// Components

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials) : mesh(std::move(mesh)), materials_(std::move(materials)) {}

  MeshPtr mesh;
  bool castShadows = true;

  // Element 0 of the materials; null when there are none.
  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials) { materials_ = std::move(materials); }
  // World-space bounds of the mesh under the object's transform.
  Bounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<MaterialPtr> materials_;
};

enum class LightType { Directional };

// The scene's sun: the first enabled directional light. It shines along its object's forward axis.
class Light : public ComponentOf<Light> {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0 no darkening .. 1 black shadows (before ambient)

  void OnEnable() override;
  void OnDisable() override;
};

enum class CameraClear { Sky, SolidColor };

// A perspective camera looking along its object's forward axis. The renderer draws through the
// main camera: the enabled one tagged "MainCamera", else the first enabled one.
class Camera : public ComponentOf<Camera> {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  static Camera* main();

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // A world point to screen pixels (origin top-left) of a screen of that size; z is the distance
  // in front of the camera (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
  // The ray from the camera through a screen pixel: origin and unit direction.
  void ScreenPointToRay(Vec2 pixel, Vec2 screenSize, Vec3& origin, Vec3& direction) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The view matrix as last made, for the transform and pose version it was made at (a copy of
  // the camera has another transform).
  mutable Mat4 view_{1.0f};
  mutable const Transform* viewOf_ = nullptr;
  mutable unsigned long long viewVersion_ = 0;
};

// Ambient light, sky and fog of the scene being shown. Scene builders set them; ResetToDefaults
// gives a clear day.
struct RenderSettings {
  Color skyTopColor{0.23f, 0.47f, 0.86f, 1};
  Color skyHorizonColor{0.74f, 0.86f, 0.97f, 1};
  Color groundColor{0.36f, 0.36f, 0.35f, 1};  // below the horizon, and the ambient from below
  Color ambientSkyColor{0.55f, 0.63f, 0.78f, 1};
  Color ambientGroundColor{0.33f, 0.31f, 0.28f, 1};
  float ambientIntensity = 1;
  bool sunDisc = true;
  bool fog = true;
  Color fogColor{0.74f, 0.84f, 0.95f, 1};
  float fogStart = 60, fogEnd = 260;  // metres, linear
  float exposure = 1;

  static RenderSettings& current();
  static void ResetToDefaults();
};

// Particles simulated on the game clock each frame (so they freeze while the time scale is 0) and
// drawn as camera-facing sprites. Presets give rain around the camera and a burst of confetti.
class ParticleSystem : public ComponentOf<ParticleSystem> {
 public:
  enum class Look { Soft, Streak, Confetti };  // round soft dot; stretched along velocity; tumbling paper

  struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Color color;
    float size = 0.1f;
    float age = 0, lifetime = 1;
    float spin = 0, spinSpeed = 0;
  };

  // Emission.
  bool playOnAwake = true;
  bool looping = true;
  float rateOverTime = 50;  // particles per second while playing
  int maxParticles = 2000;
  float duration = 5;  // seconds of one emission cycle (looping starts it again)
  int burstCount = 0;  // particles emitted at once when playing starts
  // Where new particles appear: a box of this size around the object (in its local frame).
  Vec3 shapeBox{1, 1, 1};
  // Starting values, each drawn between the two bounds.
  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 1, startSpeedMax = 1;
  Vec3 startDirection{0, 1, 0};  // world frame for world-space systems, else the object's frame
  float directionSpread = 0.2f;  // 0 exact .. 1 any direction
  float startSizeMin = 0.1f, startSizeMax = 0.1f;
  std::vector<Color> startColors{Color{}};  // one chosen at random per particle
  float spinSpeedMax = 0;                   // degrees per second, either sign
  Vec3 gravity{0, 0, 0};                    // m/s², world frame
  float drag = 0;                           // fraction of velocity lost per second
  bool worldSpace = true;                   // particles stay where they were emitted
  Look look = Look::Soft;
  float streakLength = 0.05f;  // seconds of travel a streak shows

  void Play();
  // Stops emitting; particles alive finish their life.
  void Stop();
  void Clear();
  // Emits n particles at once (also while stopped).
  void Emit(int n);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  // Simulates the frame's game time while frames are drawn (Drawing); headless runs skip it.
  void Update() override;
  // One step of dt seconds (Update uses the frame's game time).
  void Simulate(float dt);

  // Presets: rain falling through a box around the object (carry it on the camera rig), and a
  // confetti burst to play on a win.
  static void ConfigureRain(ParticleSystem& p, Vec3 area = {24, 14, 24});
  static void ConfigureConfetti(ParticleSystem& p);

 private:
  void EmitOne();
  float Rand01();
  std::vector<Particle> particles_;
  uint32_t rng_ = 0x9e3779b9u;
  bool playing_ = false;
  bool awoke_ = false;
  float emitDebt_ = 0;
  float cycleTime_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Whether this run draws its frames: on while a window is open (the window switches it), off in
// headless runs. Scene builders read it to leave out drawing work only (painted art, and with it
// the GPU uploads); a scene holds the same objects and components either way.
struct Drawing {
  static bool enabled() { return Flag(); }
  // Switched by the window as it opens and closes; tests that want the painted art set it.
  static void SetEnabled(bool on) { Flag() = on; }

 private:
  static bool& Flag() {
    static bool on = false;
    return on;
  }
};

// ---------------------------------------------------------------------------------------------
// What the renderer walks: enabled components of active objects, in the order they were enabled.
namespace render_registry {
const std::vector<Handle<MeshRenderer>>& Renderers();
const std::vector<Handle<Light>>& Lights();
const std::vector<Handle<Camera>>& Cameras();
const std::vector<Handle<ParticleSystem>>& ParticleSystems();
// The sun: the first enabled directional light, or null.
Light* Sun();
}  // namespace render_registry

}  // namespace engine
