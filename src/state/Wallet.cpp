/*
 * Holds no balance of its own: each change reads the stored one, computes a clamped sum and writes
 * it back.
 */
#include "state/Wallet.h"

#include "platform/prefs.h"
#include "state/PrefKeys.h"

using engine::PlayerPrefs;

int Wallet::Coins() { return PlayerPrefs::GetInt(PrefKeys::Coins); }

int Wallet::Add(int amount) {
  int balance = Plus(Coins(), amount);
  PlayerPrefs::SetInt(PrefKeys::Coins, balance);
  return balance;
}

int Wallet::Take(int amount) {
  int balance = Minus(Coins(), amount);
  PlayerPrefs::SetInt(PrefKeys::Coins, balance);
  return balance;
}

bool Wallet::Pay(int price) {
  // A price equal to the balance is still paid, leaving 0.
  if (!CanPay(price)) return false;
  Take(price);
  return true;
}
