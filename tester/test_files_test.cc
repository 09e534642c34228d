/*
 * Checks the paths FilesOfTest derives for listed names in directory "d" of a FakeFileSystem,
 * whose separator is a backslash, and which directory entries IsFileOfTest counts as a test's own.
 */
#include "test_files.h"

#include <gtest/gtest.h>

#include "test_system.h"

namespace tester {
namespace {

TEST(TestFilesTest, ASourceIsATestOfItsWholeName) {
  const struct {
    const char* listed;
    const char* name;
    const char* own_expectation;
    const char* shared_expectation;
  } cases[] = {
      {"add.s", "add", "d\\add.tst", "d\\add.tst"},
      {"ADD.S", "ADD", "d\\ADD.tst", "d\\ADD.tst"},
      {"add.v2.s", "add.v2", "d\\add.v2.tst", "d\\add.tst"},
      {"a.b.c.s", "a.b.c", "d\\a.b.c.tst", "d\\a.tst"},
      {"x..s", "x.", "d\\x..tst", "d\\x.tst"},
  };
  FakeFileSystem files;
  for (const auto& c : cases) {
    const TestFiles test = FilesOfTest(files, "d", c.listed);
    EXPECT_EQ(test.name, c.name) << c.listed;
    EXPECT_EQ(test.dump, std::string("d\\") + c.name + ".s.map") << c.listed;
    EXPECT_EQ(test.report, std::string("d\\") + c.name + ".dif") << c.listed;
    EXPECT_EQ(test.own_expectation, c.own_expectation) << c.listed;
    EXPECT_EQ(test.shared_expectation, c.shared_expectation) << c.listed;
    // True only for the dotted names; "add" and "ADD" have the same path for both expectations.
    EXPECT_EQ(test.MayShareExpectation(), test.own_expectation != test.shared_expectation);
  }
}

TEST(TestFilesTest, TellsTheFilesOfATestByName) {
  const struct {
    const char* file;
    const char* listed;
    bool of_the_test;
  } cases[] = {
      {"add.s", "add.s", true},           {"add.s.map", "add.s", true},
      {"add.tst", "add.s", true},         {"add.dif", "add.s", true},
      {"add.v2.s.map", "add.v2.s", true}, {"add.v2.tst", "add.v2.s", true},
      {"add.tst", "add.v2.s", true},  // the expectation it may share
      {"add.dif", "add.v2.s", false},     {"add.s.map", "add.v2.s", false},
      {"add.v2.dif", "add.s", false},     {"run.log", "add.s", false},
      {"add.tst.log", "add.s", false},    {"ad.tst", "add.s", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFileOfTest(c.file, c.listed), c.of_the_test) << c.file << " of " << c.listed;
  }
}

}  // namespace
}  // namespace tester
