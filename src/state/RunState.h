// The process-wide variables that the subsystems share start with fixed values when the process
// starts and are never saved. Tests that run several engines in one process put them back between
// engines, since a handle kept from an earlier engine could name an object of the next one.
#pragma once

// Every shared variable and recorded controller back to its start value. A class that gains a
// shared static adds it here.
void ResetSharedRunState();
