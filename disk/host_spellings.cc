// Where the walk found the directories spelled otherwise on the host.
#include "disk/host_spellings.h"

#include <functional>
#include <unordered_map>

namespace {

int remembering = 1;

// A tree of lower-case directories costs an entry for each: the bound
// keeps a huge tree's memory in hand (the rest are resolved the full way).
constexpr size_t directoriesKept = 65536;

// Looked up by the text of a path, with no string made for it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
std::unordered_map<std::string, SpelledDirectory, TextHash, std::equal_to<>> directories;

}  // namespace

void setRememberHostSpellings(int on) {
  remembering = on;
  forgetDirectories();
}

void rememberDirectory(const std::string& dosDirectory, const std::string& dosFull, const std::string& host,
                       int asSpelled) {
  if (!remembering) return;
  if (asSpelled) {
    directories.erase(dosDirectory);
    return;
  }
  if (directories.size() >= directoriesKept && directories.find(dosDirectory) == directories.end()) return;
  directories[dosDirectory] = SpelledDirectory{host, dosFull};
}

const SpelledDirectory* rememberedDirectory(std::string_view dosDirectory) {
  if (directories.empty()) return nullptr;
  auto found = directories.find(dosDirectory);
  return found == directories.end() ? nullptr : &found->second;
}

void forgetDirectories() { directories.clear(); }
