#ifndef TESTER_TEST_FILES_H_
#define TESTER_TEST_FILES_H_

#include <string>
#include <string_view>

namespace tester {

class FileSystem;

// The files of the test whose source is a listed NAME.s, each in the
// test directory. The run script saves a source's dump as NAME.s.map, so
// a dotted source (add.v2.s) is a test of its own: its dump, report and
// log line are its own. Variants may share the expectation of the name
// up to its first dot (add.tst) when they have none of their own.
struct TestFiles {
  std::string name;                // NAME, how the log calls the test
  std::string dump;                // NAME.s.map
  std::string report;              // NAME.dif
  std::string own_expectation;     // NAME.tst
  std::string shared_expectation;  // BASE.tst; own_expectation for a name without a dot

  bool MayShareExpectation() const { return own_expectation != shared_expectation; }
};

// NAME for a listed source: the name without its ".s" (either case).
std::string_view TestName(std::string_view listed_name);

// Whether file_name, in the test directory, is a file of the test listed
// as listed_name: its source, dump, report or either expectation.
bool IsFileOfTest(std::string_view file_name, std::string_view listed_name);

// Raises as GetField does for a name too long to split.
TestFiles FilesOfTest(const FileSystem& files, const std::string& directory,
                      const std::string& listed_name);
// The same into test, in the room its texts already have.
void FillFilesOfTest(const FileSystem& files, const std::string& directory,
                     const std::string& listed_name, TestFiles& test);

}  // namespace tester

#endif  // TESTER_TEST_FILES_H_
