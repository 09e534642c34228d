// The floor for tester's speed: what any checker must do at least. Lists
// the folder and, for each NAME.s in it, opens, reads to the end and closes
// BASE.s.map and BASE.tst (BASE: NAME up to its first dot). Nothing else.
// Usage: floor DIRECTORY
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads the whole file into buffer; returns the bytes read.
size_t ReadWhole(const std::string& path, std::string& buffer) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t size = 0;
  for (;;) {
    if (buffer.size() - size < 65536) buffer.resize(2 * buffer.size() + 65536);
    const ssize_t got = read(fd, &buffer[size], buffer.size() - size);
    if (got <= 0) break;
    size += got;
  }
  close(fd);
  return size;
}

bool IsSource(const char* name) {
  const size_t length = std::strlen(name);
  return name[0] != '.' && length > 2 && std::strcmp(name + length - 2, ".s") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: floor DIRECTORY\n", stderr);
    return 2;
  }
  const std::string directory = std::string(argv[1]) + "/";
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  std::string buffer;
  size_t total = 0;
  while (const dirent* entry = readdir(listing)) {
    if (!IsSource(entry->d_name)) continue;
    const std::string base =
        directory + std::string(entry->d_name, std::strcspn(entry->d_name, "."));
    total += ReadWhole(base + ".s.map", buffer);
    total += ReadWhole(base + ".tst", buffer);
  }
  closedir(listing);
  return total == 0 ? 1 : 0;
}
