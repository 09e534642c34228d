#include "test_files.h"

#include "fields.h"
#include "paths.h"

namespace tester {

std::string_view TestName(std::string_view listed_name) {
  const size_t size = listed_name.size();
  const bool has_extension = size >= 2 && listed_name[size - 2] == '.' &&
                             (listed_name[size - 1] == 's' || listed_name[size - 1] == 'S');
  return has_extension ? listed_name.substr(0, size - 2) : listed_name;
}

namespace {

bool IsNameWith(std::string_view file_name, std::string_view name, std::string_view extension) {
  return file_name.size() == name.size() + extension.size() &&
         file_name.compare(0, name.size(), name) == 0 &&
         file_name.compare(name.size(), extension.size(), extension) == 0;
}

// path + ending, made in one allocation: a batch builds four for each test.
std::string WithEnding(const std::string& path, std::string_view ending) {
  std::string joined;
  joined.reserve(path.size() + ending.size());
  return joined.append(path).append(ending);
}

}  // namespace

bool IsFileOfTest(std::string_view file_name, std::string_view listed_name) {
  if (file_name == listed_name) return true;
  const std::string_view name = TestName(listed_name);
  const std::string_view base = name.substr(0, name.find('.'));
  return IsNameWith(file_name, name, ".s.map") || IsNameWith(file_name, name, ".dif") ||
         IsNameWith(file_name, name, ".tst") || IsNameWith(file_name, base, ".tst");
}

TestFiles FilesOfTest(const FileSystem& files, const std::string& directory,
                      const std::string& listed_name) {
  const std::string base(GetField(listed_name, 1, "."));
  TestFiles test;
  test.name = std::string(TestName(listed_name));
  const std::string stem = JoinPath(files, directory, test.name);
  test.dump = WithEnding(stem, ".s.map");
  test.report = WithEnding(stem, ".dif");
  test.own_expectation = WithEnding(stem, ".tst");
  test.shared_expectation = base.size() == test.name.size()
                                ? test.own_expectation
                                : WithEnding(JoinPath(files, directory, base), ".tst");
  return test;
}

}  // namespace tester
