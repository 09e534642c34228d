#ifndef TESTER_PATHS_H_
#define TESTER_PATHS_H_

#include <string>
#include <string_view>

namespace tester {

class FileSystem;

// directory + separator + name, without doubling a separator that ends
// directory.
std::string JoinPath(const FileSystem& files, const std::string& directory,
                     std::string_view name);

}  // namespace tester

#endif  // TESTER_PATHS_H_
