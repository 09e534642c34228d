/*
 * Finds a place for a log block the run log refused, and words what the person is told.
 * RescueLogBlock tries standard output, then the rescue files from LogPlaces. LogFailureMessages
 * turns the resulting LogRescue into two messages.
 */
#include "log_rescue.h"

#include "phrases.h"

namespace tester {

LogRescue RescueLogBlock(FileSystem& files, const std::string& log_path,
                         std::string_view block, bool standard_output_free) {
  if (standard_output_free && files.WriteStandardOutput(block)) {
    return {LogRescue::Place::kStandardOutput, ""};
  }
  const std::vector<std::string> places = LogPlaces(files, log_path);
  // Starting past the first entry skips the log itself, which has already failed. Append adds
  // after any older rescued blocks. Only Error is caught, so other exceptions leave the function.
  for (auto path = places.begin() + 1; path != places.end(); ++path) {
    try {
      files.Append(*path, block);
      return {LogRescue::Place::kFile, *path};
    } catch (const Error&) {
      // Try the next place.
    }
  }
  return {};
}

std::vector<std::string> LogFailureMessages(const System& system, const Error& error,
                                            const LogRescue& rescue) {
  std::string where;
  switch (rescue.place) {
    case LogRescue::Place::kStandardOutput:
      where = system.words(Phrase::kLogBlockOnStandardOutput);
      break;
    case LogRescue::Place::kFile:
      where = Filled(system.words(Phrase::kLogBlockSavedTo), system.files.PathToShow(rescue.path));
      break;
    case LogRescue::Place::kNowhere:
      where = system.words(Phrase::kLogBlockLost);
      break;
  }
  return {std::string(system.words(Phrase::kLogNotWritten)) + error.description, where};
}

std::vector<std::string> LogPlaces(FileSystem& files, const std::string& log_path) {
  return {log_path, log_path + ".recuperado", files.TemporaryFolder() + "tester-log.recuperado"};
}

}  // namespace tester
