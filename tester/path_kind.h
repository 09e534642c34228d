#ifndef TESTER_PATH_KIND_H_
#define TESTER_PATH_KIND_H_

#include <functional>
#include <string>

namespace tester {

// What a path names on disk, as far as the desktop's front end must know to
// tell a dropped item from an argument string.
enum class PathKind { kNothing, kFolder, kFile };

using PathKindQuery = std::function<PathKind(const std::string& path)>;

}  // namespace tester

#endif  // TESTER_PATH_KIND_H_
