#ifndef BENCH_MIXED_TEST_H_
#define BENCH_MIXED_TEST_H_

#include <cstdint>
#include <cstdio>
#include <string>

// A passing test whose expectation looks like a real suite's: INT8, INT16,
// INT32 and ASCII[6] lines at random, decimal values of realistic length (a
// random INT32 has 10 digits three times in four), hexadecimal 0X values a
// third of the time.
struct MixedTest {
  std::string dump;
  std::string expectation;
};

inline MixedTest MakeMixedTest(int lines, uint32_t seed) {
  static const char* const kTypes[] = {"INT8,", "INT16,", "INT32,"};
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  MixedTest test{"VALO", ""};
  for (int i = 0; i < lines; ++i) {
    if (i > 0) test.expectation += "\r\n";
    const uint32_t kind = next() >> 30;
    if (kind == 3) {
      std::string text(6, ' ');
      for (char& c : text) c = static_cast<char>('a' + next() % 26);
      test.expectation += "ASCII[6]," + text;
      test.dump += text;
      continue;
    }
    const int bytes = 1 << kind;
    const uint32_t value = bytes == 4 ? next() : next() & ((1u << (8 * bytes)) - 1);
    for (int b = bytes - 1; b >= 0; --b) test.dump += static_cast<char>(value >> (8 * b));
    char text[16];
    std::snprintf(text, sizeof text, next() % 3 == 0 ? "0X%X" : "%u", value);
    test.expectation += std::string(kTypes[kind]) + text;
  }
  return test;
}

#endif  // BENCH_MIXED_TEST_H_
