#ifndef TESTER_SYSTEM_H_
#define TESTER_SYSTEM_H_

#include "display.h"
#include "file_identity.h"
#include "file_system.h"
#include "phrases.h"
#include "text_encoding.h"

namespace tester {

// What a run uses of the system around it, each part behind its own small
// interface, and the words of the build it runs in. Made by the entry; the
// result files of the command line are handed to it apart, the desktop has
// none.
struct System {
  FileSystem& files;
  FileIdentity& identity;
  Display& display;
  Words words;
  // Notepad's UTF-16 into the build's own encoding.
  Utf16Decoder decode_utf16 = Utf8FromUtf16;
};

}  // namespace tester

#endif  // TESTER_SYSTEM_H_
