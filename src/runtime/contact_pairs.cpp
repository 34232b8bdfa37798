/*
 * Turns each step's list of touching pairs into begin and end events by walking two lists sorted
 * by key side by side: the new pairs and the table kept from the step before. The walk writes the
 * next table already in order, which the binary search in the lookup relies on.
 */
#include "runtime/contact_pairs.h"

#include <algorithm>

namespace engine {

bool ContactPairs::Touching(const PairKey& key) const {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                             [](const TrackedPair& t, const PairKey& k) { return t.key < k; });
  return it != touching_.end() && it->key == key;
}

const std::vector<ContactPairs::Event>& ContactPairs::Step(std::vector<TrackedPair>& seen) {
  // Stable, so among repeats of a key the first one given stays first, and unique keeps that one.
  std::stable_sort(seen.begin(), seen.end(), [](const TrackedPair& x, const TrackedPair& y) { return x.key < y.key; });
  seen.erase(std::unique(seen.begin(), seen.end(), [](const TrackedPair& x, const TrackedPair& y) { return x.key == y.key; }),
             seen.end());
  // Compare with the pairs of the last step: new ones begin, ones missing too long end.
  events_.clear();
  merged_.clear();
  size_t i = 0, j = 0;
  while (i < seen.size() || j < touching_.size()) {
    if (j == touching_.size() || (i < seen.size() && seen[i].key < touching_[j].key)) {
      const TrackedPair& p = seen[i++];
      if (p.trigger) {
        events_.push_back({EventKind::TriggerEnter, p});
      } else if (p.qualifies) {
        events_.push_back({EventKind::CollisionEnter, p});
      }
      merged_.push_back(p);
    } else if (i == seen.size() || touching_[j].key < seen[i].key) {
      TrackedPair& p = touching_[j++];
      // The count reaches 5 on the fifth miss in a row and the pair still stays; the sixth drops
      // it. A solid pair then leaves without an event.
      if (p.missingSteps < kGraceSteps) {
        ++p.missingSteps;
        merged_.push_back(p);
      } else if (p.trigger) {
        events_.push_back({EventKind::TriggerExit, p});
      }
    } else {
      merged_.push_back(touching_[j]);  // a lasting pair keeps what it began with
      merged_.back().missingSteps = 0;
      ++i;
      ++j;
    }
  }
  touching_.swap(merged_);
  return events_;
}

void ContactPairs::EraseCollider(unsigned long long serial) {
  std::erase_if(touching_, [&](const TrackedPair& p) { return p.key.a == serial || p.key.b == serial; });
}

}  // namespace engine
