#include "desktop.h"

#include <algorithm>
#include <optional>

#include "argument_string.h"
#include "batch.h"
#include "drop.h"
#include "exit_status.h"
#include "harness_version.h"

namespace tester {

namespace {

constexpr char kVersion[] = "tester " HARNESS_VERSION;

// Short lines and no columns: a message box's letters are not all of one
// width, and it wraps long lines where it likes.
constexpr char kUsage[] =
    "Uso: tester.exe CARPETA!PATRON!LOG\n"
    "\n"
    "CARPETA: la carpeta de las pruebas\n"
    "PATRON: que pruebas, sin .s: * todas, add? add1, add2...\n"
    "LOG: el registro de la ejecucion\n"
    "\n"
    "Ejemplo, en el campo Destino de un acceso directo:\n"
    "C:\\tools\\tester.exe C:\\pruebas!*!C:\\pruebas\\run.log\n"
    "\n"
    "Rutas con espacios: tal cual, con o sin comillas.\n"
    "\n"
    "O suelte sobre tester.exe una carpeta (todas sus pruebas)\n"
    "o una prueba (NOMBRE.s, NOMBRE.tst o NOMBRE.s.map):\n"
    "el LOG es run.log, en la carpeta de las pruebas.\n"
    "\n"
    "Por cada NOMBRE.s compara NOMBRE.s.map con\n"
    "NOMBRE.tst, escribe NOMBRE.dif si hay diferencias\n"
    "y agrega una linea por prueba y los totales al LOG.\n"
    "\n"
    "Manual: tester-manual.txt, junto a tester.exe.";

constexpr char kForm[] =
    "La forma es CARPETA!PATRON!LOG, por ejemplo:\r\n"
    "C:\\pruebas!*!C:\\pruebas\\run.log\r\n"
    "\r\n"
    "O suelte sobre tester.exe una carpeta o una prueba\r\n"
    "(NOMBRE.s, NOMBRE.tst o NOMBRE.s.map).\r\n"
    "\r\n"
    "No se comprobo nada.";

bool AsksForHelp(const std::string& arguments) {
  return arguments == "/?" || arguments == "-h" || arguments == "--help";
}

// What keeps the argument string from naming a batch, or "".
std::string ArgumentProblem(const BatchArguments& parts, const std::string& arguments,
                            const PathKindQuery& kind) {
  const auto bangs = std::count(arguments.begin(), arguments.end(), '!');
  if (bangs == 0) return "No existe ninguna carpeta ni prueba con ese nombre, y faltan el PATRON y el LOG.";
  if (bangs == 1) return parts.directory.empty() ? "Faltan la CARPETA y el LOG." : "Falta el LOG.";
  if (parts.directory.empty()) return "Falta la CARPETA.";
  if (parts.pattern.empty()) return "Falta el PATRON.";
  if (parts.log_path.empty()) return "Falta el LOG.";
  if (kind && kind(parts.directory) != PathKind::kFolder) {
    return "No existe la CARPETA '" + parts.directory + "'.";
  }
  // A typo in the LOG's folder would leave the reports written and the
  // block in %TEMP%: it is told before anything is written.
  const size_t separator = parts.log_path.find_last_of("\\/");
  std::string log_folder = separator == std::string::npos ? "" : parts.log_path.substr(0, separator);
  if (!log_folder.empty() && log_folder.back() == ':') log_folder += parts.log_path[separator];
  if (kind && !log_folder.empty() && kind(log_folder) != PathKind::kFolder) {
    return "No existe la carpeta del LOG '" + log_folder + "'.";
  }
  return "";
}

void Refuse(const System& system, const std::string& arguments, const std::string& problem) {
  system.display.ShowError("No se puede leer el argumento:\r\n" + arguments + "\r\n\r\n" +
                           problem + "\r\n\r\n" + kForm);
}

void RefuseDropped(const System& system, const std::vector<std::string>& refused) {
  std::string text = "Solo se comprueban carpetas y pruebas; no se puede comprobar:\r\n";
  for (const std::string& path : refused) text += path + "\r\n";
  system.display.ShowError(text + "\r\n" + kForm);
}

// The refusal of a batch that would check nothing: a wrong folder or pattern.
std::string NothingMatches(const std::string& directory, const std::string& pattern) {
  std::string text = "Ninguna prueba coincide con el PATRON.\r\nCARPETA: " + directory +
                     "\r\nPATRON: " + pattern + " (tester busca " + pattern + ".s)";
  const bool ends_in_s = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".s") == 0;
  if (ends_in_s) text += "\r\ntester agrega el .s: escriba el PATRON sin .s.";
  return text + "\r\n\r\nNo se escribio nada en el LOG.";
}

struct OneBatch {
  const std::string& directory;
  const std::string& pattern;
  const std::string& log_path;
  std::function<bool(const std::string&)> selects;
};

int RunBatch(const System& system, const DesktopSurroundings& surroundings,
             const OneBatch& batch) {
  // The busy pointer is all the desktop shows while the batch runs.
  BatchSettings settings{&system.display.Progress()};
  settings.selects = batch.selects;
  settings.listing_check = [&](const std::vector<std::string>& names) {
    return names.empty() ? NothingMatches(batch.directory, batch.pattern) : "";
  };
  const BatchOutcome outcome =
      RunTests(system, batch.directory, batch.pattern, batch.log_path, settings);
  if (!outcome.listing_failed && !outcome.log_failed && surroundings.announce) {
    surroundings.announce(
        EndNoticeOf(system.files, outcome.counts, batch.directory, batch.log_path));
  }
  return ExitStatus(outcome);
}

// Each dropped item in turn; the worst status is the run's.
int RunDrop(const System& system, const DesktopSurroundings& surroundings, const Drop& drop) {
  if (!drop.refused.empty()) {
    RefuseDropped(system, drop.refused);
    return kExitTrouble;
  }
  int status = kExitAllPassed;
  for (const DroppedBatch& dropped : drop.batches) {
    const auto selects = [&](const std::string& name) {
      return DropSelects(system.files, dropped, name, surroundings.path_kind);
    };
    status = std::max(status, RunBatch(system, surroundings,
                                       {dropped.directory, dropped.pattern, dropped.log_path,
                                        selects}));
  }
  return status;
}

// A path cut to its last characters, for a notice that holds few.
std::string Tail(const std::string& path, size_t most) {
  return path.size() <= most ? path : "..." + path.substr(path.size() - (most - 3));
}

std::string CountsText(const BatchCounts& counts) {
  std::string text = "TEST OK: " + std::to_string(counts.passed) + " de " +
                     std::to_string(counts.total);
  const std::pair<const char*, int32_t> others[] = {{"con diferencia", counts.differences},
                                                    {"con error", counts.errors},
                                                    {"sin .s.map", counts.no_map},
                                                    {"sin .tst", counts.no_expectation}};
  std::string rest;
  for (const auto& [label, count] : others) {
    if (count == 0) continue;
    rest += (rest.empty() ? "" : ", ") + std::string(label) + ": " + std::to_string(count);
  }
  return rest.empty() ? text : text + "\n" + rest;
}

}  // namespace

std::string DesktopUsage() { return std::string(kVersion) + "\n\n" + kUsage; }

EndNotice EndNoticeOf(FileSystem& files, const BatchCounts& counts,
                      const std::string& directory, const std::string& log_path) {
  // A balloon holds 255 characters: long paths keep their ends.
  constexpr size_t kPathRoom = 80;
  const std::string log = files.PathToShow(log_path);
  const std::string reports = files.PathToShow(directory);
  return EndNotice{"tester: pruebas terminadas",
                   CountsText(counts) + "\nLOG: " + Tail(log, kPathRoom) +
                       "\nInformes .dif: " + Tail(reports, kPathRoom),
                   log};
}

int DesktopMain(const System& system, const std::string& raw_arguments,
                const DesktopSurroundings& surroundings) {
  // A '"' can never be part of a Windows path: quotes are the user's habit
  // around paths with blanks, so they go before the string is split.
  std::string arguments = raw_arguments;
  arguments.erase(std::remove(arguments.begin(), arguments.end(), '"'), arguments.end());
  if (AsksForHelp(arguments)) {
    system.display.ShowMessage(DesktopUsage());
    return kExitAllPassed;
  }
  if (arguments == "--version") {
    system.display.ShowMessage(kVersion);
    return kExitAllPassed;
  }
  if (arguments.empty()) {
    // A double click with nothing: it asks how, it is no fault.
    system.display.ShowMessage(DesktopUsage());
    return kExitTrouble;
  }
  if (const auto drop = ReadDrop(system.files, surroundings.items, surroundings.path_kind)) {
    return RunDrop(system, surroundings, *drop);
  }
  const std::optional<BatchArguments> parts = SplitArgumentString(system, arguments);
  if (!parts) return kExitTrouble;
  if (const std::string problem = ArgumentProblem(*parts, arguments, surroundings.path_kind);
      !problem.empty()) {
    Refuse(system, arguments, problem);
    return kExitTrouble;
  }
  return RunBatch(system, surroundings, {parts->directory, parts->pattern, parts->log_path, {}});
}

}  // namespace tester
