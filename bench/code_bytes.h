#ifndef BENCH_CODE_BYTES_H_
#define BENCH_CODE_BYTES_H_

#include <cstdint>
#include <string>

// Memory that looks like code: pseudo-random bytes ("V" as often as any
// other byte, so a marker search cannot skip ahead cheaply) with no "VALO".
inline std::string CodeBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<char>(seed >> 24);
    if (i >= 3 && bytes.compare(i - 3, 4, "VALO") == 0) bytes[i] = 'P';
  }
  return bytes;
}

#endif  // BENCH_CODE_BYTES_H_
