#include "desktop.h"

#include <algorithm>
#include <optional>

#include "batch.h"
#include "exit_status.h"
#include "harness_version.h"

namespace tester {

namespace {

constexpr char kVersion[] = "tester " HARNESS_VERSION;

// Short lines: a message box does not wrap paths well.
constexpr char kUsage[] =
    "Uso: tester.exe CARPETA!PATRON!LOG\n"
    "\n"
    "CARPETA   la carpeta de las pruebas, p. ej. C:\\pruebas\n"
    "PATRON    que pruebas: * todas, add? add1, add2 ...\n"
    "                 (los nombres sin .s)\n"
    "LOG       el registro de la ejecucion,\n"
    "                 p. ej. C:\\pruebas\\run.log\n"
    "\n"
    "Acceso directo, campo Destino:\n"
    "C:\\tools\\tester\\tester.exe C:\\pruebas!*!C:\\pruebas\\run.log\n"
    "\n"
    "Rutas con espacios: tal cual, con o sin comillas.\n"
    "\n"
    "Por cada NOMBRE.s compara NOMBRE.s.map con\n"
    "NOMBRE.tst, escribe NOMBRE.dif si hay diferencias\n"
    "y agrega una linea por prueba y los totales al LOG.\n"
    "\n"
    "Manual: tester-manual.txt, junto a tester.exe.";

bool AsksForHelp(const std::string& arguments) {
  return arguments == "/?" || arguments == "-h" || arguments == "--help";
}

}  // namespace

std::string DesktopUsage() { return std::string(kVersion) + "\n\n" + kUsage; }

int DesktopMain(const System& system, const std::string& raw_arguments) {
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
    system.display.ShowError(DesktopUsage());
    return kExitTrouble;
  }
  const std::optional<BatchArguments> parts = SplitArgumentString(system, arguments);
  if (!parts) return kExitTrouble;
  // The busy pointer is all the desktop shows while the batch runs.
  return ExitStatus(RunTests(system, parts->directory, parts->pattern, parts->log_path,
                             {&system.display.Progress()}));
}

}  // namespace tester
