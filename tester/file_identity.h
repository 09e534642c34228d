#ifndef TESTER_FILE_IDENTITY_H_
#define TESTER_FILE_IDENTITY_H_

#include <string>
#include <string_view>

namespace tester {

// What tells files apart: a batch must not append its block to a file of
// its tests, nor a JUnit file replace a file of the run, whatever names
// reach them.
class FileIdentity {
 public:
  virtual ~FileIdentity() = default;

  // Whether two paths lead to the same file, links resolved; where either
  // does not exist, whether they name the same place.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;

  // Whether an existing file may be reached by names other than its
  // folder's and its own: a symbolic link, or a file of several hard links.
  virtual bool MayHaveOtherNames(const std::string& path) = 0;

  // A name as the file system tells names of one folder apart: two names
  // with the same key name one file. The name itself where names are
  // exact; on the desktop, letter case folded, trailing dots and blanks
  // dropped.
  virtual std::string NameKey(std::string_view name) const = 0;
};

}  // namespace tester

#endif  // TESTER_FILE_IDENTITY_H_
