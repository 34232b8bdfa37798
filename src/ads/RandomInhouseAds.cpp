/*
 * Steps `temp` through the transform's children and wraps after the last: with three children 0,
 * 1, 2, 0.
 */
#include "ads/RandomInhouseAds.h"

void RandomInhouseAds::ActiveChilds() {
  engine::Transform& t = transform();
  int count = t.childCount();
  if (count == 0) return;
  if (temp >= 0 && temp < count) t.GetChild(temp)->gameObject()->SetActive(false);
  temp = temp + 1 >= count ? 0 : temp + 1;
  t.GetChild(temp)->gameObject()->SetActive(true);
}
