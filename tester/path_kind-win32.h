#ifndef TESTER_PATH_KIND_WIN32_H_
#define TESTER_PATH_KIND_WIN32_H_

#include <string>

#include "path_kind.h"

namespace tester {

// What a path (held as the desktop holds names) names on disk, at any length.
PathKind KindOfPath(const std::string& path);

}  // namespace tester

#endif  // TESTER_PATH_KIND_WIN32_H_
