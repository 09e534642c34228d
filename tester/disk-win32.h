#ifndef TESTER_DISK_WIN32_H_
#define TESTER_DISK_WIN32_H_

#include <memory>

#include "file_identity.h"
#include "file_system.h"
#include "phrases.h"

namespace tester {

// The files of the Windows desktop behind each interface it uses, in one
// object. The desktop writes no result files of the command line's.
class Win32Disk : public FileSystem, public FileIdentity {};

// Its errors speak words.
std::unique_ptr<Win32Disk> MakeWin32Disk(Words words);

}  // namespace tester

#endif  // TESTER_DISK_WIN32_H_
