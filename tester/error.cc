#include "error.h"

namespace tester {

namespace {
constexpr int kCheckErrorNumber = 1;
constexpr int kInvalidArgumentNumber = 5;
constexpr int kOverflowNumber = 6;
}  // namespace

Error WrongFieldTypeError(std::string_view raw_type) {
  return Error{ErrorKind::kWrongFieldType, kCheckErrorNumber, "Function CompareFile",
               "Tipo de campo incorrecto " + std::string(raw_type)};
}

Error InvalidHexDigitError() {
  return Error{ErrorKind::kInvalidHexDigit, kCheckErrorNumber, "Funcion Valor",
               "Numero hexadecimal invalido"};
}

Error OverflowError(const std::string& source) {
  return Error{ErrorKind::kOverflow, kOverflowNumber, source, "Overflow"};
}

Error InvalidArgumentError(const std::string& source) {
  return Error{ErrorKind::kInvalidArgument, kInvalidArgumentNumber, source, "Invalid argument"};
}

Error FileError(int system_code, std::string description) {
  return Error{ErrorKind::kFile, system_code, "tester", std::move(description)};
}

Error RefusedFileError(int system_code, std::string description) {
  return Error{ErrorKind::kRefusedFile, system_code, "tester", std::move(description)};
}

Error EncodingError(std::string description) {
  return Error{ErrorKind::kEncoding, 0, "tester", std::move(description)};
}

}  // namespace tester
