/*
 * Deactivates the popup without destroying it, so it can be shown again.
 */
#include "level/DeductionScript.h"

void DeductionScript::deductionanimobjectoff() { gameObject()->SetActive(false); }
