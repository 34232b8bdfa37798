// The seven player cars (car numbers 0-6) as templates: body, wheels, lights, camera pivot and the
// driving tuning of each. Level code copies a template and adds its own game components to it.
//
// Each template's children, by name (the renderer attaches meshes to them):
//   "Body"        the collider, tagged "Player" (the car's only collider, so that a hit or a
//                 trigger is one event, not one per body part)
//   "pivot"       tagged "pivot": the camera target
//   "WheelFL", "WheelFR", "WheelRL", "WheelRR"   posed by the CarController (spin, steer, travel)
//   "BrakeLightL", "BrakeLightR"                 rear lights (Backlights colours them)
//   "ReverseLight"                               hidden until reverse is engaged
// The root holds the Rigidbody and the CarController; +Z is forward, the origin is on the ground
// between the axles.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

struct CarSpec {
  std::string name;
  float length, width, height;  // body, metres
  float wheelbase, track, wheelRadius;
  float mass;             // kg
  float maxspeed;         // km/h
  float maxEngineTorque;  // N·m
  float maxReverseSpeed;  // km/h
  float maxSteerAngle;    // degrees
  float tyreGrip;
  bool frontDrive;      // else rear-wheel drive
  float acceleration;   // m/s² from rest at full throttle
};

constexpr int kCarCount = 7;

// The tuning of car number n (0..kCarCount-1); numbers outside the range give car 0.
const CarSpec& CarSpecFor(int carNumber);
// The kerb-to-kerb diameter (m) the car turns in at full lock, from its wheelbase, lock and width.
float TurningCircle(const CarSpec& car);
// The garage's line on a car: "3.9 × 1.8 m · turns in 8.1 m".
std::string SizeLine(const CarSpec& car);
// A new template of car number n, named "Car<n>".
engine::GameObject* BuildCarTemplate(int carNumber);
// All seven templates, index = car number.
std::vector<engine::GameObject*> BuildCarTemplates();
