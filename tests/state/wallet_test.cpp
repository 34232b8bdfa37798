// The coin balance under every kind of change, up to the ends of the stored 32-bit range.
#include <gtest/gtest.h>

#include <climits>

#include "platform/prefs.h"
#include "runtime/engine.h"
#include "state/PrefKeys.h"
#include "state/Wallet.h"

namespace {

// Sets a starting balance, applies one change and checks both the returned and the stored result.
// Adding and taking stop at the 32-bit limits and may go below zero, while paying refuses a price
// above the balance.
TEST(Wallet, ChangesStopAtTheEndsOfTheStoredRange) {
  struct Case {
    const char* what;
    int before;
    int (*change)(int);
    int amount;
    int after;
  };
  // The last two would overflow plain int arithmetic: 0 minus INT_MIN is 2147483648, one above
  // INT_MAX, and -1 plus INT_MIN is one below INT_MIN.
  const Case cases[] = {
      {"completion", 100, Wallet::Add, 50, 150},
      {"completion near the top", INT_MAX - 10, Wallet::Add, 50, INT_MAX},
      {"reward at the top", INT_MAX, Wallet::Add, INT_MAX, INT_MAX},
      {"lost bet below zero", 20, Wallet::Take, 50, -30},
      {"lost bet near the bottom", INT_MIN + 10, Wallet::Take, 50, INT_MIN},
      {"taking the most negative amount", 0, Wallet::Take, INT_MIN, INT_MAX},
      {"adding the most negative amount", -1, Wallet::Add, INT_MIN, INT_MIN},
  };
  engine::Engine engine;
  for (const Case& c : cases) {
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, c.before);
    EXPECT_EQ(c.change(c.amount), c.after) << c.what;
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::Coins), c.after) << c.what;
  }
}

TEST(Wallet, APurchaseTakesThePriceOnlyWhenTheBalanceCoversIt) {
  engine::Engine engine;
  engine::PlayerPrefs::SetInt(PrefKeys::Coins, 300);
  EXPECT_FALSE(Wallet::Pay(301));
  EXPECT_EQ(Wallet::Coins(), 300);
  // A price equal to the balance is accepted, leaving 0, and a price of 0 then still succeeds.
  EXPECT_TRUE(Wallet::Pay(300));
  EXPECT_EQ(Wallet::Coins(), 0);
  EXPECT_TRUE(Wallet::Pay(0));
  EXPECT_EQ(Wallet::Coins(), 0);
}

}  // namespace
