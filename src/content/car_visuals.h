// The look of the cars: procedural body, wheels and lamps with their shared materials, laid onto
// the car templates of content/cars.h, and stand-alone parked cars for level dressing.
//
// Materials are made once per car number and shared by every copy of that car, so the garage's
// paint, rims and decals (written into them) show on the car the player drives.
#pragma once

#include "garage/CarProperties.h"
#include "platform/engine.h"
#include "platform/procedural.h"
#include "platform/render.h"

struct CarMaterials {
  engine::MaterialPtr body;        // CarPaint: colour, "_ColOut", "_ColIn"; decal as main texture
  engine::MaterialPtr details;     // glass, trim, lamps (vertex-coloured)
  engine::MaterialPtr tyre, rims;  // rim texture as the rims' main texture
  engine::MaterialPtr backLights;  // the brake lamps (unlit: their colour is their glow)
  engine::MaterialPtr reverseLight;
};

// The shared materials of car number n (0..6; others give car 0's).
CarMaterials& CarMaterialsFor(int carNumber);

// The procedural style of car number n, matching the proportions of its tuning.
engine::procedural::CarShape CarShapeFor(int carNumber);

// Gives a car its CarProperties: the shared materials of car number `materialsOf` and the garage's
// tables. `carNumber` −1 lets the car's place under its car parent choose its stored look (the
// garage's and the menu's cars); a car standing alone passes its own number.
CarProperties* AddCarProperties(engine::GameObject* car, int materialsOf, int carNumber);

// Gives a car template (BuildCarTemplate) its meshes: the body on "Body", a wheel on each wheel
// object, lamps on "BrakeLightL"/"BrakeLightR" and "ReverseLight".
void AddCarVisuals(engine::GameObject* car, int carNumber);

// A parked car for dressing a level: one object (no physics, no collider) whose renderer draws
// body and wheels (sub-meshes: paint, details, tyre, rim). Parked cars of the same paint and rim
// share their materials; a renderer given another material (a hit) changes only itself.
struct ParkedCarLook {
  engine::MeshPtr mesh;
  std::vector<engine::MaterialPtr> materials;
};
// The mesh (shared per style) and the materials (shared per paint and rim) of a parked car.
ParkedCarLook MakeParkedCarLook(engine::procedural::CarStyle style, engine::Color paint, uint32_t seed = 1);

engine::GameObject* CreateParkedCar(const std::string& name, engine::procedural::CarStyle style, engine::Color paint,
                                    engine::Transform* parent = nullptr, uint32_t seed = 1);
