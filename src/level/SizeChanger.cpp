/*
 * Sets the height scale outright and hides the gesture once the tutorial key is 1.
 */
#include "level/SizeChanger.h"

#include "state/PrefKeys.h"

void SizeChanger::SizeReset(float Offset) {
  transform().SetLocalScale({1, Offset, 1});
  if (gesture && engine::PlayerPrefs::GetInt(PrefKeys::Tutorial) == 1) gesture->SetActive(false);
}
