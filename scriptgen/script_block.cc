// The serial script: four lines a name.
#include <stdio.h>
#include <string.h>

#include "fixed_text.h"
#include "scan.h"

// The text around the name is fixed. A block for a name of ordinary length
// is put together first and written at once; the scanner is the only
// writer, so stdio's locking is skipped.
void WriteBlock(FILE* out, const char* name, size_t length) {
  static const char kBefore[] = "torv9-as ";
  static const char kBetween[] =
      " -o temp.out  \n"
      "torv9-ld temp.out -o t.map -Ttext 0x20\n" SCRIPTGEN_SIMULATOR
      " -miu.ma -o \n"
      "cp memory.dmp " SCRIPTGEN_SHARED_FOLDER "/";
  static const char kAfter[] = ".map \n";
  static char block[1024];
  const size_t fixed = sizeof kBefore + sizeof kBetween + sizeof kAfter - 3;
  if (2 * length + fixed > sizeof block) {
    fwrite_unlocked(kBefore, 1, sizeof kBefore - 1, out);
    fwrite_unlocked(name, 1, length, out);
    fwrite_unlocked(kBetween, 1, sizeof kBetween - 1, out);
    fwrite_unlocked(name, 1, length, out);
    fwrite_unlocked(kAfter, 1, sizeof kAfter - 1, out);
    return;
  }
  char* end = block;
  end = static_cast<char*>(mempcpy(end, kBefore, sizeof kBefore - 1));
  end = static_cast<char*>(mempcpy(end, name, length));
  end = static_cast<char*>(mempcpy(end, kBetween, sizeof kBetween - 1));
  end = static_cast<char*>(mempcpy(end, name, length));
  end = static_cast<char*>(mempcpy(end, kAfter, sizeof kAfter - 1));
  fwrite_unlocked(block, 1, end - block, out);
}
