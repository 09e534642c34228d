#include "error.h"

namespace tester {

Error WrongFieldTypeError(std::string_view raw_type) {
  return Error{ErrorKind::kWrongFieldType, "Tipo de campo incorrecto " + std::string(raw_type)};
}

Error InvalidHexDigitError() {
  return Error{ErrorKind::kInvalidHexDigit, "Numero hexadecimal invalido"};
}

// Its text is fixed and unlike the field-type and hex-digit texts, which are Spanish and include
// the raw type where there is one.
Error OverflowError() { return Error{ErrorKind::kOverflow, "Overflow"}; }

Error InvalidArgumentError() { return Error{ErrorKind::kInvalidArgument, "Invalid argument"}; }

Error FileError(std::string description) { return Error{ErrorKind::kFile, std::move(description)}; }

Error RefusedFileError(std::string description) {
  return Error{ErrorKind::kRefusedFile, std::move(description)};
}

Error EncodingError(std::string description) {
  return Error{ErrorKind::kEncoding, std::move(description)};
}

}  // namespace tester
