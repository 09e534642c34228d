// The generated scanner on any bytes, through scriptgen's own entry, against
// a plain model of its three rules.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scan.h"

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}
bool IsSkipChar(char c) { return c == '/' || c == 't'; }

template <typename Member>
size_t RunLength(std::string_view text, size_t from, Member member) {
  size_t end = from;
  while (end < text.size() && member(text[end])) ++end;
  return end - from;
}

std::string Block(std::string_view name) {
  const std::string n(name);
  return "torv9-as " + n +
         " -o temp.out  \n"
         "torv9-ld temp.out -o t.map -Ttext 0x20\n"
         "/user/diro/torv9/source/torv9-simu -miu.ma -o \n"
         "cp memory.dmp /mnt/dos/temp/registros/beq/solve/" +
         n + ".map \n";
}

// Longest match wins; between equally long matches the skip rule does.
std::string ModelOutput(std::string_view input) {
  std::string output;
  for (size_t at = 0; at < input.size();) {
    const size_t skip = RunLength(input, at, IsSkipChar);
    const size_t name = RunLength(input, at, IsNameChar);
    if (skip > 0 && skip >= name) {
      at += skip;
    } else if (name > 0) {
      output += Block(input.substr(at, name));
      at += name;
    } else {
      output += input[at++];
    }
  }
  return output;
}

}  // namespace

// scriptgen takes yywrap from libfl, whose main would stand in the
// fuzzer's way: the same answer, that the input has ended, is given here.
extern "C" int yywrap(void) { return 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  char* buffer = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&buffer, &length);
  FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  const int status = ScanNames(in, out, false);
  std::fclose(in);
  std::fclose(out);
  const std::string output(buffer, length);
  std::free(buffer);
  if (status != 0 || output != ModelOutput(input)) std::abort();
  return 0;
}
