/*
 * Scales the turn by frame time, so the speed holds at any frame rate.
 */
#include "level/RotateBehaviour.h"

void RotateBehaviour::Update() { transform().Rotate(rotationAmount * engine::Time::deltaTime() * speed); }
