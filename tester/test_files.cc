/*
 * Turns a listed source name into the paths of its test's files, and tells whether a directory
 * entry belongs to a listed test. TestName strips a final ".s" of either case. The part of the
 * name up to its first dot names the expectation that dotted variants may share. FillFilesOfTest
 * builds each path through the FileSystem from the directory, a name and an extension.
 */
#include "test_files.h"

#include "fields.h"
#include "paths.h"

namespace tester {

std::string_view TestName(std::string_view listed_name) {
  const size_t size = listed_name.size();
  // Only the last two characters count: "add.v2.s" gives "add.v2", "x..s" gives "x.", and "add" or
  // a one-character name is kept whole.
  const bool has_extension = size >= 2 && listed_name[size - 2] == '.' &&
                             (listed_name[size - 1] == 's' || listed_name[size - 1] == 'S');
  return has_extension ? listed_name.substr(0, size - 2) : listed_name;
}

namespace {

bool IsNameWith(std::string_view file_name, std::string_view name, std::string_view extension) {
  // The length check rejects longer names with a matching prefix, such as "add.tst.log" for "add".
  return file_name.size() == name.size() + extension.size() &&
         file_name.compare(0, name.size(), name) == 0 &&
         file_name.compare(name.size(), extension.size(), extension) == 0;
}

}  // namespace

bool IsFileOfTest(std::string_view file_name, std::string_view listed_name) {
  if (file_name == listed_name) return true;
  const std::string_view name = TestName(listed_name);
  // For a name without a dot, find gives npos and the whole name is kept, so the last check
  // repeats the one for the own expectation.
  const std::string_view base = name.substr(0, name.find('.'));
  return IsNameWith(file_name, name, ".s.map") || IsNameWith(file_name, name, ".dif") ||
         IsNameWith(file_name, name, ".tst") || IsNameWith(file_name, base, ".tst");
}

TestFiles FilesOfTest(const FileSystem& files, const std::string& directory,
                      const std::string& listed_name) {
  TestFiles test;
  FillFilesOfTest(files, directory, listed_name, test);
  return test;
}

void FillFilesOfTest(const FileSystem& files, const std::string& directory,
                     const std::string& listed_name, TestFiles& test) {
  // The part before the first dot, as the tests show ("a.b.c.s" gives "a").
  const std::string_view base = GetField(listed_name, 1, ".");
  test.name.assign(TestName(listed_name));
  AssignPath(test.dump, files, directory, test.name, ".s.map");
  AssignPath(test.report, files, directory, test.name, ".dif");
  AssignPath(test.own_expectation, files, directory, test.name, ".tst");
  AssignPath(test.shared_expectation, files, directory, base, ".tst");
}

}  // namespace tester
