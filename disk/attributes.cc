// The attributes DOS gives a host entry: from its kind and name, or from
// the bits Wine, dosemu and Samba store beside it.
#include "disk/attributes.h"

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "disk/host_directory.h"

namespace {

// The bits are the text "0x22" (Samba puts the same text, NUL-ended, before
// its binary part).
int parseStoredAttributes(char* value, ssize_t size) {
  if (size < 3) return -1;
  value[size] = 0;
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return -1;
  char* end;
  unsigned long bits = strtoul(value + 2, &end, 16);
  if (end == value + 2) return -1;
  return int(bits & 0xFF);
}

}  // namespace

EntryKind kindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return kindDirectory;
  if (S_ISREG(info.st_mode)) return kindFile;
  return kindOther;
}

int storedAttributes(const std::string& hostPath) {
  char value[256];
  return parseStoredAttributes(value, getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value - 1));
}

namespace {

// getxattrat (Linux 6.13): the attribute of a name in an open directory,
// with no walk of the directory's path. Older headers lack its number,
// which is the same on these machines; a host without it (or a filter of
// system calls that refuses it) is asked by the path instead.
#if defined(__NR_getxattrat)
constexpr long getxattratCall = __NR_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long getxattratCall = 464;
#else
constexpr long getxattratCall = -1;
#endif
std::atomic<int> getxattratRefused{getxattratCall < 0};

struct XattrArguments {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

}  // namespace

int storedAttributesIn(int directoryFd, const std::string& directory, const char* name) {
  if (directoryFd >= 0 && !getxattratRefused.load(std::memory_order_relaxed)) {
    char value[256];
    XattrArguments arguments{uint64_t(reinterpret_cast<uintptr_t>(value)), uint32_t(sizeof value - 1), 0};
    const long size = syscall(getxattratCall, directoryFd, name, 0, "user.DOSATTRIB", &arguments, sizeof arguments);
    if (size >= 0 || (errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG))
      return parseStoredAttributes(value, ssize_t(size));
    getxattratRefused.store(1, std::memory_order_relaxed);
  }
  return storedAttributes(hostPathIn(directory, name));
}

int storedAttributesOf(int fd) {
  char value[256];
  return parseStoredAttributes(value, fgetxattr(fd, "user.DOSATTRIB", value, sizeof value - 1));
}

uint8_t attributesFor(EntryKind kind, std::string_view hostName, int stored, int readOnly,
                      const std::function<bool()>& writable) {
  uint8_t attributes = kind == kindDirectory ? attrDirectory : kind == kindFile ? attrArchive : attrSystem;
  if (!hostName.empty() && hostName[0] == '.') attributes |= attrHidden;
  if (stored >= 0) {
    constexpr uint8_t kept = attrReadOnly | attrHidden | attrSystem | attrArchive;
    return uint8_t((attributes & ~kept) | (stored & kept));
  }
  // Only a file is read-only by its host permissions: most directories a
  // user searches (the system's own) are not the user's to write, and a
  // read-only directory would never be descended into.
  if (readOnly && kind == kindFile && !writable()) attributes |= attrReadOnly;
  return attributes;
}
