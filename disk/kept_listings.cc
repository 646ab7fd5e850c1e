// The walk's listings, kept in the tree list's order within a budget of
// bytes.
#include "disk/kept_listings.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include "disk/read_ahead.h"

namespace {

int keeping = 1;

// The bench tree of 20,211 directories keeps about 9 MiB; a larger tree
// keeps its first directories, and the rest are listed at their turn.
constexpr size_t bytesKept = 16u << 20;

struct Kept {
  std::string place;
  std::shared_ptr<DirectoryListing> listing;
  size_t bytes = 0;
};

// In the order of their places, which is the tree list's: a search takes
// them from the front with one comparison each, where a table by directory
// cost it a look-up in cold memory for every directory of a tree.
std::deque<Kept> kept;
size_t keptBytes = 0;

// The listings a search will come to, in its order, taken from `kept`
// ahead of their turn. Those it passes by are let go.
std::deque<Kept> coming;

size_t bytesOf(const DirectoryListing& l, const std::string& place) {
  return sizeof l + l.names.bytes.capacity() + l.entries.capacity() * sizeof(DirectoryListing::Entry) +
         l.directory.capacity() * 2 + l.identity.capacity() + place.capacity() + sizeof(Kept) + 64;
}

void letGo(Kept& k) {
  keptBytes -= k.bytes;
  // (Made by a thread: freed by one.)
  if (k.listing->readAhead) freeLater(std::move(k.listing));
  k.listing.reset();
}

// The index in `kept` of the listing kept for `place` that lists
// `hostDirectory`; kept.size() when there is none. Most often it is the
// first; a look-up of another name (the tree list's own) finds none and
// lets nothing go.
size_t keptIndex(const std::string& place, const std::string& hostDirectory) {
  size_t i = 0;
  if (kept.empty() || kept.front().place != place)
    i = std::lower_bound(kept.begin(), kept.end(), place, [](const Kept& k, const std::string& p) {
          return k.place < p;
        }) - kept.begin();
  for (; i < kept.size() && kept[i].place == place; ++i)
    if (kept[i].listing->directory == hostDirectory) return i;
  return kept.size();
}

// Lets the first `count` kept listings go: a search has passed them by.
void letFirstGo(size_t count) {
  for (; count > 0; --count) {
    letGo(kept.front());
    kept.pop_front();
  }
}

}  // namespace

void setKeepWalkListings(int on) {
  keeping = on;
  forgetWalkListings();
}

int roomToKeep(WalkPlace& place) {
  if (!keeping || !place.listing) return 0;
  place.bytes = bytesOf(*place.listing, place.place);
  if (keptBytes + place.bytes > bytesKept) return 0;
  keptBytes += place.bytes;
  return 1;
}

void keepWalkLevel(std::vector<WalkPlace>& level) {
  if (!keeping) return;
  std::vector<Kept> taken;
  taken.reserve(level.size());
  for (WalkPlace& p : level)
    if (p.listing) taken.push_back(Kept{std::move(p.place), std::move(p.listing), p.bytes});
  if (taken.empty()) return;
  // Places that are equal (two host directories with one DOS name) keep
  // the order they came in; whichever a search takes, its look at the
  // directory decides.
  std::deque<Kept> merged;
  std::merge(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
             std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()), std::back_inserter(merged),
             [](const Kept& a, const Kept& b) { return a.place < b.place; });
  kept.swap(merged);
}

std::shared_ptr<DirectoryListing> comingWalkListing(const std::string& place, const std::string& hostDirectory) {
  const size_t at = keptIndex(place, hostDirectory);
  if (at == kept.size()) return nullptr;
  letFirstGo(at);
  coming.push_back(std::move(kept.front()));
  kept.pop_front();
  return coming.back().listing;
}

std::shared_ptr<DirectoryListing> takeWalkListing(const std::string& place, const std::string& hostDirectory) {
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
  const size_t at = keptIndex(place, hostDirectory);
  if (at == kept.size()) return nullptr;
  letFirstGo(at);
  std::shared_ptr<DirectoryListing> listing = std::move(kept.front().listing);
  keptBytes -= kept.front().bytes;
  kept.pop_front();
  return listing;
}

void forgetWalkListings() {
  for (Kept& k : kept) letGo(k);
  kept.clear();
  for (Kept& k : coming) letGo(k);
  coming.clear();
  keptBytes = 0;
}
