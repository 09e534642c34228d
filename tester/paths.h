#ifndef TESTER_PATHS_H_
#define TESTER_PATHS_H_

#include <string>
#include <string_view>

namespace tester {

class FileSystem;

// directory + separator + name, without doubling a separator that ends
// directory.
std::string JoinPath(const FileSystem& files, const std::string& directory, std::string_view name);

// Makes path JoinPath's path + ending, in the room path already has: a
// batch builds four paths for each test.
void AssignPath(std::string& path, const FileSystem& files, const std::string& directory,
                std::string_view name, std::string_view ending);

}  // namespace tester

#endif  // TESTER_PATHS_H_
