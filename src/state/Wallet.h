// The player's coins, kept in the store under "Coins". Every change of the balance goes through
// here: crash penalties, completion rewards, lost bets, purchases and rewarded offers, so a new coin
// rule (a price list, a doubled reward) has one place to go. The balance has no lower bound but the
// store's 32-bit range: a change that would pass either end of it stops at that end instead of
// wrapping round.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

struct Wallet {
  // The stored balance (0 when none is stored).
  static int Coins();
  // True when the balance covers `price`.
  static bool CanPay(int price) { return Coins() >= price; }
  // Adds `amount` to the balance (a reward) and returns the new balance.
  static int Add(int amount);
  // Takes `amount` from the balance (a penalty, a lost bet; it may go below 0) and returns the new
  // balance.
  static int Take(int amount);
  // A purchase: takes `price` and returns true when the balance covers it, else changes nothing.
  static bool Pay(int price);

  // Coin sums as the balance would hold them, for labels that show a balance before it is stored
  // and for amounts staked on top of one another.
  static constexpr int Plus(int a, int b) { return Clamp(int64_t(a) + b); }
  static constexpr int Minus(int a, int b) { return Clamp(int64_t(a) - b); }

 private:
  static constexpr int Clamp(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
};
