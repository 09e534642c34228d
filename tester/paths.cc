#include "paths.h"

#include "file_system.h"

namespace tester {

std::string JoinPath(const FileSystem& files, const std::string& directory, std::string_view name) {
  const std::string_view separator = files.Separator();
  const bool ends_with_separator =
      directory.size() >= separator.size() &&
      directory.compare(directory.size() - separator.size(), separator.size(), separator) == 0;
  std::string path;
  path.reserve(directory.size() + separator.size() + name.size());
  path.append(directory);
  if (!ends_with_separator) path.append(separator);
  return path.append(name);
}

}  // namespace tester
