// Art made in code: textures (asphalt, painted markings, building facades, snow, stripes, rims,
// decals) and meshes (cars with their wheels and lights, traffic props, walls, lifts, fly-over
// roads, buildings, trees, lamps). Everything is deterministic for a given seed, so every run and
// every screenshot looks the same.
//
// Sub-mesh order of each mesh is part of its contract: a renderer gives sub-mesh i material i.
#pragma once

#include <cstdint>

#include "platform/render.h"

namespace engine::procedural {

// ---------------------------------------------------------------------------------------------
// Textures. Sizes are in pixels (square unless said); tiling ones repeat seamlessly.

// Makes the common textures (default arguments) side by side on threads of their own and returns
// when they are done: start-up pays for the slowest one instead of all of them in a row.
void PrewarmTextures();

// Dark road surface with grain, aggregate specks, tar patches and faint cracks. Tiling.
TexturePtr Asphalt(int size = 384, uint32_t seed = 1);
// Light concrete with slab joints every half texture. Tiling.
TexturePtr Concrete(int size = 256, uint32_t seed = 2);
// Packed snow with soft drifts and sparkle. Tiling.
TexturePtr Snow(int size = 256, uint32_t seed = 3);
// Short grass. Tiling.
TexturePtr Grass(int size = 256, uint32_t seed = 4);

// Worn road paint for lines laid as thin quads: white (tint with the material colour), alpha where
// the paint is. Tiles along its length (v).
TexturePtr PaintedLine(uint32_t seed = 5);
// A parking bay seen from above, open at the bottom (entry) edge: two side lines and a back line,
// worn white paint on transparent. Width : height = 1 : 2.
TexturePtr BayLines(uint32_t seed = 6);
// The target spot: a bright outlined box with corner brackets, a large "P" and entry chevrons,
// white on transparent (tint it). Width : height = 1 : 2, entry at the bottom.
TexturePtr ParkingSpotMarker();
// Diagonal stripes on transparent (no-parking zones). Tiling.
TexturePtr Hatching(uint32_t seed = 7);
// A white arrow pointing up the picture on transparent; tiling vertically (for scrolling).
TexturePtr GuideArrow();

// Two-colour stripes (barriers, bollards, lift edges): `count` diagonal bands across u. Tiling.
TexturePtr Stripes(Rgba8 a, Rgba8 b, int count = 4, bool diagonal = true);

enum class FacadeLook {
  Snow,        // window grid with snow on the sills and a white cornice
  Office,      // blue glass curtain wall with mullions
  Brick,       // red-brown brick with white-framed windows
  Concrete,    // beige panels with dark ribbon windows
  Shopfront,   // painted render with a shop floor and coloured awnings at the bottom
  Count,
};
// One tile of facade: two storeys of two window bays (about 7 m wide, 7 m high). Tiling.
TexturePtr BuildingFacade(FacadeLook look, uint32_t seed = 11);
// Flat roof gravel with a few vents. Tiling.
TexturePtr Roof(uint32_t seed = 12);

// A wheel rim seen face-on, on transparent: `style` 0.. picks spokes, colour and finish.
TexturePtr RimTexture(int style);
constexpr int kRimStyles = 6;
// A car decal (laid over the paint by its alpha): `style` 0.. picks stripes, flames, numbers,
// stars. Mapped on the car's sides, UV in metres along the body.
TexturePtr DecalTexture(int style);
constexpr int kDecalStyles = 6;

// ---------------------------------------------------------------------------------------------
// Meshes. Objects stand on y = 0 and face +Z unless said.

enum class CarStyle { Hatchback, Sedan, Suv, Sports, Van, Pickup, Mini };

struct CarShape {
  CarStyle style = CarStyle::Sedan;
  float length = 4.3f, width = 1.8f;
  float height = 0;  // roof height; 0: the style's own
  float wheelRadius = 0.33f, wheelWidth = 0.22f;
  float wheelbase = 0, track = 0;  // 0: from the length and width
};

// Sub-meshes of a car body: the paint, and the details (glass, trim, lamps, chrome) whose colours
// are vertex colours, so one material (white, fairly smooth) draws them all in one go.
enum CarBodyPart { kCarPaint = 0, kCarDetails, kCarBodyParts };

struct CarMeshes {
  MeshPtr body;           // sub-meshes by CarBodyPart; origin on the ground below the body's centre
  MeshPtr wheel;          // 0 tyre, 1 rim face (the rim texture goes on material 1); axle along X, centre at the origin
  MeshPtr reverseLights;  // the white lamps at the back, shown only in reverse
  MeshPtr brakeGlow;      // a flat glow behind the tail lights, for brightening the brake lights
  Vec3 wheelPositions[4]; // FL, FR, RL, RR wheel centres in body space
  Vec3 tailLights[2];     // left, right tail-lamp centres on the rear face
  Vec2 tailLightHalfSize{0.22f, 0.07f};
  float wheelRadius = 0.33f;
  float height = 1.4f;    // roof height
};
CarMeshes Car(const CarShape& shape = {});

// 0 orange body, 1 white bands, 2 black base.
MeshPtr TrafficCone(float height = 0.75f);
// 0 striped plank (u along its length: use Stripes), 1 metal feet. Along X.
MeshPtr Barrier(float length = 2.0f, float height = 1.0f);
// 0 body, 1 reflective bands, 2 cap.
MeshPtr Bollard(float height = 0.9f, float radius = 0.11f);
// 0 wall (UV in metres / 2), 1 coping on top. Along X, standing on y = 0.
MeshPtr Wall(float length, float height, float thickness = 0.3f);
// A concrete jersey barrier: 0 concrete, 1 painted band. Along X.
MeshPtr JerseyBarrier(float length = 3.0f);
// 0 steel deck (UV in metres), 1 yellow-black edge, 2 posts and frame. Top of the deck at y = 0.1.
MeshPtr LiftPlatform(float width = 3.2f, float length = 5.5f);
// An elevated straight road along Z: 0 road surface (UV in metres / 4), 1 concrete deck and
// pillars, 2 railings. The road surface lies at y = height.
MeshPtr FlyoverRoad(float length = 30, float width = 8, float height = 5);
// 0 facade (UV in units of one facade tile of `tile` metres), 1 roof, 2 parapet and base.
MeshPtr Building(float width, float depth, float height, float tile = 7.0f);
// 0 trunk, 1 foliage.
MeshPtr Tree(float height = 5.0f, uint32_t seed = 21);
// 0 pole, 1 lamp head glass (make it emissive).
MeshPtr LampPost(float height = 6.0f);
// A kerb stone run along X: 0 stone. Its top at y = 0.15.
MeshPtr Kerb(float length);

}  // namespace engine::procedural
