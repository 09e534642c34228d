#ifndef FUZZ_DUMP_AND_EXPECTATION_H_
#define FUZZ_DUMP_AND_EXPECTATION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

// A fuzz input as a dump and an expectation: the first two bytes say where
// the dump ends and the expectation begins. False for an input too short.
inline bool SplitInput(const uint8_t* data, size_t size, std::string_view& dump,
                       std::string_view& expectation) {
  if (size < 2) return false;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t split = ((size_t{data[0]} << 8) | data[1]) % (rest.size() + 1);
  dump = rest.substr(0, split);
  expectation = rest.substr(split);
  return true;
}

#endif  // FUZZ_DUMP_AND_EXPECTATION_H_
