// Writes the benchmark's test folders. Deterministic: the same arguments
// always give the same bytes.
//   make_data dumps DIR COUNT DUMP_BYTES MARKER_OFFSET   passing tests
//   make_data lines DIR COUNT                            ~32 KB expectations
//   make_data mixed DIR COUNT                            2,100 mixed lines
//   make_data corpus DIR COUNT                           odd and usual lines
//   make_data usual DIR COUNT                            usual lines, some odd
//   make_data names FILE COUNT                           source names
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "check_agreement_test.h"
#include "code_bytes.h"
#include "mixed_test.h"

namespace {

constexpr char kFields[] = "VALO\x01\x00\x02\x00\x00\x00\x03hello";
constexpr char kExpectation[] = "Valores VALOR:INT8,1\r\nINT16,2\r\nINT32,3\r\nASCII[5],hello";

void Write(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

std::string TestName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "test%06d", i);
  return name;
}

void WriteTest(const std::string& dir, int i, const std::string& dump,
               const std::string& expectation) {
  const std::string base = dir + "/" + TestName(i);
  Write(base + ".s", "");
  Write(base + ".s.map", dump);
  Write(base + ".tst", expectation);
}

void WriteTests(const std::string& dir, int count, const std::string& dump,
                const std::string& expectation) {
  for (int i = 0; i < count; ++i) WriteTest(dir, i, dump, expectation);
}

void MakeDumps(const std::string& dir, int count, size_t size, size_t marker) {
  std::string dump = CodeBytes(size, 7);
  dump.replace(marker, sizeof kFields - 1, kFields, sizeof kFields - 1);
  WriteTests(dir, count, dump, kExpectation);
}

// As many 8-byte lines as fit before the 16-bit limit, all passing.
void MakeLines(const std::string& dir, int count) {
  std::string expectation;
  while (expectation.size() + 8 < 32767) expectation += "INT8,1\r\n";
  expectation += "INT8,1";
  WriteTests(dir, count, "VALO" + std::string(4096, '\x01'), expectation);
}

// Tests of 2,100 mixed lines, just under the 16-bit limit; each its own.
void MakeMixed(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    const MixedTest test = MakeMixedTest(2100, 1000 + i);
    if (test.expectation.size() >= 32766) {
      std::fprintf(stderr, "make_data: a mixed expectation of %zu bytes\n",
                   test.expectation.size());
      std::exit(1);
    }
    WriteTest(dir, i, test.dump, test.expectation);
  }
}

// Pieces of expectation lines, usual and odd, for comparing two builds.
constexpr const char* kTypePieces[] = {
    "INT8",      "INT16", "INT32",      "int8",      "Int16",      " INT32 ",
    "INT8\t",    "INT64", "ASCII[4]",   "ascii[2]",  "ASCII[ 3 ]", "ASCII[2.5]",
    "ASCII[-1]", "ASCII", "ASCII[1e1]", "ASCII[3]x", "",           "VALOR:INT8"};
constexpr const char* kValuePieces[] = {"0",
                                        "7",
                                        "255",
                                        "65535",
                                        "4294967295",
                                        "99999999999",
                                        "123456789012",
                                        "922337203685477",
                                        "922337203685478",
                                        "-1",
                                        "+5",
                                        "-0",
                                        "12.5",
                                        "0.00005",
                                        "1e3",
                                        "1E-2",
                                        "2.5e",
                                        " 12",
                                        "1 2",
                                        "12abc",
                                        ".5",
                                        "-.25",
                                        "0X1F",
                                        "0x1f",
                                        "0X",
                                        "0X0000000000000000000001",
                                        "0XFFFFFFFFFFFFFF",
                                        "0X346DC5D638865",
                                        "0X346DC5D638866",
                                        "0XG1",
                                        "0X1G",
                                        "NOCHECK",
                                        "nocheck",
                                        "abcd",
                                        "a,b",
                                        "",
                                        "1.00005",
                                        "2.00015",
                                        "1e400",
                                        "-1e400",
                                        "\r",
                                        "\n"};

// A dump and an expectation of random pieces, deterministic for a seed.
void MakeCorpusTest(const std::string& dir, int i) {
  uint32_t seed = 7919u * i + 1;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  std::string dump = next(4) == 0 ? "" : "xxVALO";
  for (uint32_t b = next(64); b > 0; --b) dump += static_cast<char>(next(256));
  std::string expectation = next(5) == 0 ? "junk VALOR:" : "";
  for (uint32_t line = 1 + next(12); line > 0; --line) {
    // Two lines in three are usual ones, so that tests get far enough.
    const bool usual = next(3) != 0;
    expectation += kTypePieces[next(usual ? 3 : sizeof kTypePieces / sizeof *kTypePieces)];
    if (!usual && next(8) == 0) expectation += ",x,";
    expectation += ",";
    expectation += kValuePieces[next(usual ? 5 : sizeof kValuePieces / sizeof *kValuePieces)];
    if (line > 1 || next(4) == 0) expectation += next(16) == 0 ? "\n" : "\r\n";
  }
  WriteTest(dir, i, dump, expectation);
}

// Tests of lines most of which are usual, as the unit tests and the
// fuzzer of the check draw them, so that a comparison of two builds
// reaches what takes such lines in place.
// Tests of usual lines, one line in odd_one_in unusual.
void MakeUsualTests(const std::string& dir, int count, uint32_t odd_one_in) {
  for (int i = 0; i < count; ++i) {
    uint32_t seed = 104729u * i + 7;
    const tester::DumpAndExpectation test = tester::UsualAndOddLines(
        [&seed](uint32_t below) {
          seed = seed * 1664525u + 1013904223u;
          return (seed >> 8) % below;
        },
        odd_one_in);
    WriteTest(dir, i, test.dump, test.expectation);
  }
}

void MakeNames(const std::string& path, int count) {
  std::string names;
  for (int i = 0; i < count; ++i) names += "test" + std::to_string(100000 + i) + ".s\n";
  Write(path, names);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "dumps" && argc == 6) {
    MakeDumps(argv[2], std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10),
              std::strtoul(argv[5], nullptr, 10));
  } else if (kind == "lines" && argc == 4) {
    MakeLines(argv[2], std::atoi(argv[3]));
  } else if (kind == "corpus" && argc == 4) {
    for (int i = 0, count = std::atoi(argv[3]); i < count; ++i) MakeCorpusTest(argv[2], i);
  } else if (kind == "usual" && argc == 4) {
    MakeUsualTests(argv[2], std::atoi(argv[3]), 6);
  } else if (kind == "passing" && argc == 4) {
    MakeUsualTests(argv[2], std::atoi(argv[3]), 200);
  } else if (kind == "mixed" && argc == 4) {
    MakeMixed(argv[2], std::atoi(argv[3]));
  } else if (kind == "names" && argc == 4) {
    MakeNames(argv[2], std::atoi(argv[3]));
  } else {
    std::fprintf(stderr, "usage: make_data dumps|lines|mixed|corpus|usual|passing|names ...\n");
    return 2;
  }
  return 0;
}
