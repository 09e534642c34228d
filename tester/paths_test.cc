/*
 * Checks JoinPath against the fake file system, whose separator is a backslash, as the expected
 * paths show.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include "test_system.h"

namespace tester {
namespace {

TEST(PathsTest, JoinsWithOneSeparator) {
  const struct {
    const char* directory;
    const char* name;
    const char* path;
  } cases[] = {
      {"d", "a.s", "d\\a.s"},
      {"d\\", "a.s", "d\\a.s"},
      {"C:\\", "run.log", "C:\\run.log"},
      {"d/", "a.s", "d/\\a.s"},  // only the file system's own separator counts
      {"d", "", "d\\"},
      {"", "a.s", "\\a.s"},
  };
  FakeFileSystem files;
  // An empty name still gets the separator, and an empty directory gives a path that starts with
  // it.
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(files, c.directory, c.name), c.path) << c.directory << " + " << c.name;
  }
}

}  // namespace
}  // namespace tester
