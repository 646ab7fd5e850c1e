// The DOS attributes of host entries: the bits, the kind of entry the host
// says it is, and the bits a user.DOSATTRIB extended attribute stores.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr uint8_t attrReadOnly = 0x01;
constexpr uint8_t attrHidden = 0x02;
constexpr uint8_t attrSystem = 0x04;
constexpr uint8_t attrVolume = 0x08;
constexpr uint8_t attrDirectory = 0x10;
constexpr uint8_t attrArchive = 0x20;

/// What the host says an entry is, as its attributes start from it.
enum EntryKind : uint8_t { kindDirectory, kindFile, kindOther };

/// The kind of the entry whose stat is `info`; never fails.
EntryKind kindOf(const struct stat& info);

/// The bits stored in user.DOSATTRIB of the entry at `hostPath`; -1 when it
/// has none or it cannot be read.
int storedAttributes(const std::string& hostPath);

/// storedAttributes of the entry `name` of the host directory `directory`,
/// asked through `directoryFd`, that directory open (-1: by the path).
int storedAttributesIn(int directoryFd, const std::string& directory, const char* name);

/// storedAttributes of the entry open as `fd`.
int storedAttributesOf(int fd);

/// The attributes of an entry of kind `kind` named `hostName` whose stored
/// bits are `stored` (-1: none); with `readOnly` 1, a file that `writable`
/// says may not be written is read-only (with 0 it is never asked). Never fails.
uint8_t attributesFor(EntryKind kind, std::string_view hostName, int stored, int readOnly,
                      const std::function<bool()>& writable);
