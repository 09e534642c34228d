#ifndef TESTER_RANDOM_DECIMAL_TEST_H_
#define TESTER_RANDOM_DECIMAL_TEST_H_

#include <cstdint>
#include <string>

namespace tester {

// A number from 0 to below - 1 drawn with seed, which it advances: the same
// seed gives the same numbers on every system.
inline int RandomBelow(uint64_t& seed, int below) {
  seed = seed * 6364136223846793005u + 1442695040888963407u;
  return static_cast<int>((seed >> 33) % below);
}

// A decimal as people write them, from a sign to an exponent, each part
// there or not, drawn with seed (which it advances): the same seed gives
// the same texts.
inline std::string RandomDecimal(uint64_t& seed) {
  const auto next = [&seed](int below) { return RandomBelow(seed, below); };
  std::string text = next(4) == 0 ? "-" : "";
  for (int n = next(18); n > 0; --n) text += static_cast<char>('0' + next(10));
  if (next(2) == 0) {
    text += ".";
    for (int n = next(18); n > 0; --n) text += static_cast<char>('0' + next(10));
  }
  if (next(3) == 0) text += "e" + std::to_string(next(60) - 30);
  return text;
}

}  // namespace tester

#endif  // TESTER_RANDOM_DECIMAL_TEST_H_
