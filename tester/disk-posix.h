#ifndef TESTER_DISK_POSIX_H_
#define TESTER_DISK_POSIX_H_

#include <memory>

#include "file_identity.h"
#include "file_system.h"
#include "phrases.h"
#include "result_files.h"

namespace tester {

// The files of a POSIX system behind each interface the command line uses,
// in one object: while it lives, an interruption removes the temporary file
// any of them is writing.
class PosixDisk : public FileSystem, public FileIdentity, public ResultFiles {};

// Reads the umask and sets the run's signal dispositions, put back as they
// were when the disk goes; its errors speak words.
std::unique_ptr<PosixDisk> MakePosixDisk(Words words);

}  // namespace tester

#endif  // TESTER_DISK_POSIX_H_
