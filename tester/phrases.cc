/*
 * Holds the two tables that turn each Phrase into the user's words, one English and one Spanish,
 * and two helpers that build messages from them. A table's entry either stands alone, goes before
 * a quoted path and reason through FileProblem, or carries a {} that Filled replaces. Both tables
 * return an empty view for a value outside the enumeration.
 */
#include "phrases.h"

namespace tester {

// Every enumerator has a case, so a compiler warning about unhandled enumerators points here when
// a Phrase is added.
std::string_view EnglishPhrase(Phrase phrase) {
  switch (phrase) {
    case Phrase::kCannotList:
      return "cannot list";
    case Phrase::kCannotOpen:
      return "cannot open";
    case Phrase::kCannotCreate:
      return "cannot create";
    case Phrase::kCannotCreateBeside:
      return "cannot create a file beside";
    case Phrase::kCannotRead:
      return "cannot read";
    case Phrase::kCannotWrite:
      return "cannot write";
    case Phrase::kNotARegularFile:
      return "not a regular file";
    case Phrase::kStandardOutput:
      return "standard output";
    case Phrase::kEmptyDirectoryPart:
      return "cannot list '': the directory part of the argument string is empty";
    case Phrase::kNotEnoughMemory:
      return "not enough memory to check this test";
    case Phrase::kTooLongToSplit:
      return "the argument string is too long to split";
    case Phrase::kUtf16NotReadable:
      return "its UTF-16 text is cut short or holds a broken character";
    // The {} is where Filled puts the log's path, and only the first {} is replaced.
    case Phrase::kLogIsAFileOfTheTests:
      return "the log '{}' is a file of the tests (a source, dump, expectation or report), "
             "which its block would change; nothing was checked";
    case Phrase::kLogNotWritten:
      return "the run log could not be written: ";
    case Phrase::kLogBlockOnStandardOutput:
      return "the block meant for the log was written to standard output";
    case Phrase::kLogBlockSavedTo:
      return "the block meant for the log was saved to '{}'";
    case Phrase::kLogBlockLost:
      return "the block meant for the log could not be saved anywhere: "
             "the results of this run are lost";
  }
  // Reached only for a value outside the enumeration, such as one cast from an integer.
  return "";
}

std::string_view SpanishPhrase(Phrase phrase) {
  switch (phrase) {
    case Phrase::kCannotList:
      return "no se puede listar";
    case Phrase::kCannotOpen:
      return "no se puede abrir";
    case Phrase::kCannotCreate:
      return "no se puede crear";
    case Phrase::kCannotCreateBeside:
      return "no se puede crear un archivo junto a";
    case Phrase::kCannotRead:
      return "no se puede leer";
    case Phrase::kCannotWrite:
      return "no se puede escribir";
    case Phrase::kNotARegularFile:
      return "no es un archivo comun";
    case Phrase::kStandardOutput:
      return "la salida estandar";
    case Phrase::kEmptyDirectoryPart:
      return "no se puede listar '': la parte de la carpeta del argumento esta vacia";
    case Phrase::kNotEnoughMemory:
      return "no hay memoria suficiente para comprobar este test";
    case Phrase::kTooLongToSplit:
      return "el argumento es demasiado largo para separarlo";
    case Phrase::kUtf16NotReadable:
      return "su texto UTF-16 esta cortado o tiene un caracter que la pagina de codigos "
             "ANSI no admite";
    case Phrase::kLogIsAFileOfTheTests:
      return "el LOG '{}' es un archivo de los tests (fuente, .s.map, .tst o .dif), "
             "que su bloque cambiaria; no se comprobo nada";
    // Paragraphs of a message box.
    case Phrase::kLogNotWritten:
      // Ends with a blank line so that the reason after it stands as its own paragraph; the
      // English form ends with ": " instead.
      return "Ha ocurrido un error al tratar de escribir el LOG\r\n\r\n";
    case Phrase::kLogBlockOnStandardOutput:
      return "Los resultados de esta ejecucion se escribieron en la salida estandar.";
    // Its {} takes the saved file's path on a line of its own, between the CRLF line breaks of the
    // box.
    case Phrase::kLogBlockSavedTo:
      return "Los resultados de esta ejecucion se guardaron en:\r\n{}\r\n\r\n"
             "Corrija el problema del LOG y copie el contenido de ese archivo\r\n"
             "al final del LOG; despues puede borrar ese archivo.";
    case Phrase::kLogBlockLost:
      return "Los resultados de esta ejecucion no se pudieron guardar en ningun lugar.\r\n"
             "Corrija el problema del LOG y vuelva a ejecutar las pruebas.";
  }
  return "";
}

// Replaces only the first {}; a phrase without one comes back unchanged, and braces inside value
// are never read as a slot. For example, "saved to '{}'" with "/tmp/x" gives "saved to '/tmp/x'".
std::string Filled(std::string_view phrase, std::string_view value) {
  std::string text(phrase);
  if (const size_t at = text.find("{}"); at != text.npos) text.replace(at, 2, value);
  return text;
}

// For example, the English kCannotOpen with path "a.tst" and reason "No such file or directory"
// gives "cannot open 'a.tst': No such file or directory".
std::string FileProblem(std::string_view phrase, std::string_view path, std::string_view reason) {
  std::string text(phrase);
  text.append(" '").append(path).append("': ").append(reason);
  return text;
}

}  // namespace tester
