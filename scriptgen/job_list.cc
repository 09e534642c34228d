// The job list's lines: sh -c 'eval "$1"' NAME SCRIPT LAB, the script
// being job.sh, joined into one line by the build.
#include "job_list.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fixed_text.h"
#include "scan.h"

constexpr bool StandsBetweenSingleQuotes(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\'' || *text == '\\' || *text == '\n' || *text == '!') return false;
  }
  return true;
}
static_assert(StandsBetweenSingleQuotes(kJobScript),
              "the job script must read alike in every shell");

/* Every job line around the name: before it the call, after it the
   script and the lab folder. */
static std::string job_prefix;
static std::string job_suffix;
static bool refused_words = false;

/* Between single quotes a shell takes every byte as it is but the quote
   itself, which closes, escapes and reopens. */
static std::string SingleQuoted(const char* text) {
  std::string quoted = "'";
  for (; *text != '\0'; ++text) {
    if (*text == '\'')
      quoted += "'\\''";
    else
      quoted += *text;
  }
  return quoted + "'";
}

/* $PWD when it names the current folder without . or .. in it, as pwd
   -L tells: the path the user stands in, which other hosts are likelier
   to see than the physical one behind a symbolic link. */
static char* LogicalFolder(void) {
  const char* pwd = getenv("PWD");
  if (pwd == NULL || pwd[0] != '/' || strstr(pwd, "/./") != NULL || strstr(pwd, "/../") != NULL) {
    return NULL;
  }
  const size_t length = strlen(pwd);
  if ((length >= 2 && strcmp(pwd + length - 2, "/.") == 0) ||
      (length >= 3 && strcmp(pwd + length - 3, "/..") == 0)) {
    return NULL;
  }
  struct stat named, here;
  if (stat(pwd, &named) != 0 || stat(".", &here) != 0 || named.st_dev != here.st_dev ||
      named.st_ino != here.st_ino) {
    return NULL;
  }
  return strdup(pwd);
}

/* The lab folder is named by its absolute path, so a job runs from any
   folder and on any machine that sees the same paths. */
bool StartJobList() {
  char* folder = LogicalFolder();
  if (folder == NULL) folder = getcwd(NULL, 0);
  if (folder == NULL) {
    fprintf(stderr, "scriptgen: cannot tell the current folder: %s\n", strerror(errno));
    return false;
  }
  const bool one_line = strchr(folder, '\n') == NULL;
  if (one_line) {
    job_prefix = std::string("sh -c 'eval \"$1\"' ");
    job_suffix = std::string(" '") + kJobScript + "' " + SingleQuoted(folder) + "\n";
  } else {
    fprintf(stderr,
            "scriptgen: the current folder's path holds a line feed, and a job list "
            "has one job a line: %s\n",
            folder);
  }
  free(folder);
  return one_line;
}

static void WriteJobLine(FILE* out, const char* name, size_t length) {
  fwrite_unlocked(job_prefix.data(), 1, job_prefix.size(), out);
  fwrite_unlocked(name, 1, length, out);
  fwrite_unlocked(job_suffix.data(), 1, job_suffix.size(), out);
}

static bool IsNameByte(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '_' || byte == '.';
}

/* A word of name bytes is one name, as the scanner reads it, but a run of
   t letters alone, which the script drops too. Any other word is named on
   standard error, control bytes shown as \xHH so the message stays one
   line, and left out. */
void WriteJobWord(FILE* out, const char* word, size_t length) {
  bool only_t = true;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = word[i];
    if (!IsNameByte(byte)) {
      fputs("scriptgen: refused '", stderr);
      for (size_t j = 0; j < length; ++j) {
        const unsigned char shown = word[j];
        if (shown < 0x20 || shown == 0x7f || shown == '\\') {
          fprintf(stderr, "\\x%02x", shown);
        } else {
          putc(shown, stderr);
        }
      }
      fputs("': a test's name holds only letters, digits, _ and .\n", stderr);
      refused_words = true;
      return;
    }
    if (byte != 't') only_t = false;
  }
  if (!only_t) WriteJobLine(out, word, length);
}

bool RefusedWords() { return refused_words; }
