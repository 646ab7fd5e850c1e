// The walk's listings, kept by host directory within a budget of bytes.
#include "disk/kept_listings.h"

#include <deque>
#include <string_view>
#include <unordered_map>

#include "disk/read_ahead.h"

namespace {

int keeping = 1;

// The bench tree of 20,211 directories keeps about 9 MiB; a larger tree
// keeps its first directories, and the rest are listed at their turn.
constexpr size_t bytesKept = 16u << 20;

struct Kept {
  std::shared_ptr<DirectoryListing> listing;
  size_t bytes = 0;
};
// By the host directory that the listing holds.
std::unordered_map<std::string_view, Kept> kept;
size_t keptBytes = 0;

// The listings a search will come to, in its order: taken from the front,
// with no look-up. Those it passes by are let go.
std::deque<Kept> coming;

size_t bytesOf(const DirectoryListing& l) {
  return sizeof l + l.names.bytes.capacity() + l.entries.capacity() * sizeof(DirectoryListing::Entry) +
         l.directory.capacity() * 2 + l.identity.capacity() + 64;
}

void letGo(Kept& k) {
  keptBytes -= k.bytes;
  // (Made by a thread: freed by one.)
  if (k.listing->readAhead) freeLater(std::move(k.listing));
  k.listing.reset();
}

}  // namespace

void setKeepWalkListings(int on) {
  keeping = on;
  forgetWalkListings();
}

void keepWalkListing(const std::shared_ptr<DirectoryListing>& listing) {
  if (!keeping) return;
  const size_t bytes = bytesOf(*listing);
  if (keptBytes + bytes > bytesKept) return;
  // (Grown once for a tree's worth, not step by step: the bench tree's
  // 20,211 listings were rehashed three times from 4,096.)
  if (kept.empty()) kept.reserve(32768);
  auto found = kept.find(listing->directory);
  if (found != kept.end()) {
    letGo(found->second);
    kept.erase(found);
  }
  kept.emplace(std::string_view(listing->directory), Kept{listing, bytes});
  keptBytes += bytes;
}

std::shared_ptr<DirectoryListing> comingWalkListing(const std::string& hostDirectory) {
  if (kept.empty()) return nullptr;
  auto found = kept.find(hostDirectory);
  if (found == kept.end()) return nullptr;
  coming.push_back(std::move(found->second));
  kept.erase(found);
  return coming.back().listing;
}

std::shared_ptr<DirectoryListing> takeWalkListing(const std::string& hostDirectory) {
  for (size_t i = 0; i < coming.size(); ++i) {
    if (coming[i].listing->directory != hostDirectory) continue;
    while (i-- > 0) {
      letGo(coming.front());
      coming.pop_front();
    }
    std::shared_ptr<DirectoryListing> listing = std::move(coming.front().listing);
    keptBytes -= coming.front().bytes;
    coming.pop_front();
    return listing;
  }
  if (kept.empty()) return nullptr;
  auto found = kept.find(hostDirectory);
  if (found == kept.end()) return nullptr;
  std::shared_ptr<DirectoryListing> listing = std::move(found->second.listing);
  keptBytes -= found->second.bytes;
  kept.erase(found);
  return listing;
}

void forgetWalkListings() {
  for (auto& [host, k] : kept) letGo(k);
  kept.clear();
  for (Kept& k : coming) letGo(k);
  coming.clear();
  keptBytes = 0;
}
