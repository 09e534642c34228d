#ifndef TESTER_LOG_RESCUE_H_
#define TESTER_LOG_RESCUE_H_

#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "file_system.h"
#include "system.h"

namespace tester {

// Where the block meant for the run log went when the log could not take it.
struct LogRescue {
  enum class Place { kStandardOutput, kFile, kNowhere };
  Place place = Place::kNowhere;
  std::string path;  // the file, for kFile
};

// Saves a block the log could not take in the first place that takes it:
// standard output where there is one and it is free, then LOG.recuperado
// beside the log, then tester-log.recuperado in the temporary folder.
LogRescue RescueLogBlock(FileSystem& files, const std::string& log_path,
                         std::string_view block, bool standard_output_free = true);

// What the person is told when the run log could not be written: why, and
// where its block went.
std::vector<std::string> LogFailureMessages(const System& system, const Error& error,
                                            const LogRescue& rescue);

// The files the block meant for the log may go to, in order: the log, then
// its two rescue places.
std::vector<std::string> LogPlaces(FileSystem& files, const std::string& log_path);

}  // namespace tester

#endif  // TESTER_LOG_RESCUE_H_
