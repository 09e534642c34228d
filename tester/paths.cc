#include "paths.h"

#include "file_system.h"

namespace tester {

std::string JoinPath(const FileSystem& files, const std::string& directory,
                     std::string_view name) {
  const std::string_view separator = files.Separator();
  std::string path = directory;
  const bool ends_with_separator =
      path.size() >= separator.size() &&
      path.compare(path.size() - separator.size(), separator.size(), separator) == 0;
  if (!ends_with_separator) path.append(separator);
  return path.append(name);
}

}  // namespace tester
