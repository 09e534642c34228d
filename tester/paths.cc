/*
 * Builds paths by putting the file system's separator between a directory and a name. JoinPath is
 * AssignPath with no ending, and AssignPath reuses the caller's string so that repeated paths
 * reuse its buffer.
 */
#include "paths.h"

#include "file_system.h"

namespace tester {

std::string JoinPath(const FileSystem& files, const std::string& directory, std::string_view name) {
  std::string path;
  AssignPath(path, files, directory, name, "");
  return path;
}

void AssignPath(std::string& path, const FileSystem& files, const std::string& directory,
                std::string_view name, std::string_view ending) {
  const std::string_view separator = files.Separator();
  // Only the whole separator at the directory's very end counts, and an empty directory never ends
  // with one: "" and "a.s" give separator + "a.s".
  const bool ends_with_separator =
      directory.size() >= separator.size() &&
      directory.compare(directory.size() - separator.size(), separator.size(), separator) == 0;
  path.reserve(directory.size() + separator.size() + name.size() + ending.size());
  path.assign(directory);
  if (!ends_with_separator) path.append(separator);
  path.append(name).append(ending);
}

}  // namespace tester
