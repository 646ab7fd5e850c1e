// Listings of directories: each entry named in DOS form, its kind known
// before any entry is returned, the whole put in DOS order.
#include "disk/directory_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "base/cp437.h"
#include "disk/dos_names.h"

namespace {

using Names = DirectoryListing::Names;
using Entry = DirectoryListing::Entry;

// The sort below moves small keys and compares 16 bytes of the upper-case
// names as two integers; only entries that agree on them go on to the next
// 16 (a name holds no NUL, so the zero padding of a shorter name sorts it
// first, as the string compare does). Over 100,000 names this took a
// quarter to a half of the time of a plain sort by entriesInDosOrder.
struct SortKey {
  uint64_t high, low;
  uint32_t index;
};
using SortKeys = std::vector<SortKey>::iterator;

// Sorts the keys of entries of one group that agree on `depth` bytes.
void sortFrom(SortKeys begin, SortKeys end, size_t depth, const Names& names, const std::vector<Entry>& entries) {
  for (SortKeys key = begin; key != end; ++key) {
    std::string_view name = names[entries[key->index].upperDos];
    key->high = orderWord(name, depth);
    key->low = orderWord(name, depth + 8);
  }
  std::sort(begin, end, [](const SortKey& a, const SortKey& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  });
  for (SortKeys run = begin; run != end;) {
    SortKeys runEnd = run + 1;
    while (runEnd != end && runEnd->high == run->high && runEnd->low == run->low) ++runEnd;
    if (runEnd - run > 1) {
      if (entries[run->index].upperDos.length <= depth + 16)  // the same upper-case name
        std::sort(run, runEnd, [&](const SortKey& a, const SortKey& b) {
          return entriesInDosOrder(names, entries[a.index], entries[b.index]);
        });
      else
        sortFrom(run, runEnd, depth + 16, names, entries);
    }
    run = runEnd;
  }
}

}  // namespace

uint64_t orderWord(std::string_view name, size_t from) {
  if (from >= name.size()) return 0;
  const size_t have = std::min<size_t>(name.size() - from, 8);
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes loaded at once, the first the most significant: the sort
    // and the merge of a large directory make two words for every entry.
    uint64_t word = 0;
    std::memcpy(&word, name.data() + from, have);
    return __builtin_bswap64(word);
  }
  uint64_t word = 0;
  for (size_t k = 0; k < 8; ++k) word = word << 8 | (k < have ? uint8_t(name[from + k]) : 0);
  return word;
}

// DOS lists the directories before the files, each group in the byte order
// of the upper-case names; equal upper-case names ("a.txt", "A.TXT") fall
// back on their own bytes so that the order never depends on the host's.
bool entriesInDosOrder(const Names& names, const Entry& a, const Entry& b) {
  if (a.isDirectory != b.isDirectory) return a.isDirectory;
  if (int c = names[a.upperDos].compare(names[b.upperDos])) return c < 0;
  if (int c = names[a.dos].compare(names[b.dos])) return c < 0;
  return names[a.host] < names[b.host];
}

Names::Ref Names::add(std::string_view name) {
  Ref ref{uint32_t(bytes.size()), uint32_t(name.size())};
  bytes += name;
  return ref;
}

DirectoryListing::~DirectoryListing() {
  if (fd >= 0) close(fd);
}

namespace {

// The identity of `info` written into `out` (room for two 64-bit numbers
// and a colon); its length. Made in place: it is compared for every
// directory of a walk and of its search.
size_t writeIdentity(const struct stat& info, char* out) {
  char* end = std::to_chars(out, out + 20, static_cast<unsigned long long>(info.st_dev)).ptr;
  *end++ = ':';
  return size_t(std::to_chars(end, end + 20, static_cast<unsigned long long>(info.st_ino)).ptr - out);
}

}  // namespace

std::string directoryIdentity(const struct stat& info) {
  char text[48];
  return std::string(text, writeIdentity(info, text));
}

std::shared_ptr<DirectoryListing> startDirectoryListing(const std::string& hostDirectory, const struct stat& info) {
  auto listing = std::make_shared<DirectoryListing>();
  listing->directory = hostDirectory;
  listing->identity = directoryIdentity(info);
  listing->modified = info.st_mtim;
  listing->settled = listingSettled(info.st_mtim);
  return listing;
}

void addListingEntry(DirectoryListing& listing, const char* name, unsigned char type, int stored) {
  std::string host = name;
  if (host == "." || host == "..") return;
  // A DOS name never ends in a blank or a dot: a host's "END." is listed as
  // END, as DOS lists it (it opens again either way).
  const std::string shown = hostNameToDos(host);
  std::string dos(cleanedNameView(shown));
  std::string upperDos = dosUpperCase(dos);
  Entry entry;
  entry.host = listing.names.add(host);
  entry.dos = dos == host ? entry.host : listing.names.add(dos);
  entry.upperDos = upperDos == dos ? entry.dos : listing.names.add(upperDos);
  entry.cleaned = dos.size() != shown.size();
  listing.cleanedAny |= entry.cleaned;
  // The order needs to know the directories before any entry is returned.
  // The host's entry type tells that without a stat, except for a link
  // (which counts as what it points to) or on a file system that gives no
  // type; there the stat is done now.
  if (type == DT_LNK || type == DT_UNKNOWN) {
    struct stat target;
    entry.kind = stat(hostPathIn(listing.directory, host).c_str(), &target) == 0 ? kindOf(target) : kindOther;
  } else {
    entry.kind = type == DT_DIR ? kindDirectory : type == DT_REG ? kindFile : kindOther;
  }
  entry.isDirectory = entry.kind == kindDirectory;
  // A directory's attributes are its stored ones over the host's: when a
  // thread has asked for them, nothing more is asked.
  if (entry.isDirectory && stored != -2) entry.attributes = attributesFor(kindDirectory, host, stored, 1, nullptr);
  listing.entries.push_back(entry);
}

int spellApartNamesCleanedAlike(DirectoryListing& listing) {
  if (!listing.cleanedAny) return 0;
  // A name cleaned of its trailing blanks or dot ("apache." listed as
  // apache) that another entry has too could not be told from it: opened by
  // that name, it would be the other one, and what it holds never searched.
  // Such a name is listed as the host spells it, which finds it first.
  Names& names = listing.names;
  // How many entries have each cleaned name: one look for each entry.
  std::unordered_map<std::string_view, int> sharing;
  std::vector<char> lengths;  // of the cleaned names: most entries need no look-up
  for (const Entry& entry : listing.entries)
    if (entry.cleaned) {
      sharing.emplace(names[entry.upperDos], 0);
      if (lengths.size() <= entry.upperDos.length) lengths.resize(entry.upperDos.length + 1);
      lengths[entry.upperDos.length] = 1;
    }
  for (const Entry& entry : listing.entries) {
    if (entry.upperDos.length >= lengths.size() || !lengths[entry.upperDos.length]) continue;
    auto found = sharing.find(names[entry.upperDos]);
    if (found != sharing.end()) ++found->second;
  }
  std::vector<size_t> apart;
  for (size_t i = 0; i < listing.entries.size(); ++i)
    if (listing.entries[i].cleaned && sharing[names[listing.entries[i].upperDos]] > 1) apart.push_back(i);
  // (The names are added to the buffer the views look into only now.)
  sharing.clear();
  for (size_t c : apart) {
    Entry& entry = listing.entries[c];
    const std::string shown = hostNameToDos(std::string(names[entry.host]));
    entry.dos = shown == names[entry.host] ? entry.host : names.add(shown);
    const std::string upper = dosUpperCase(shown);
    entry.upperDos = upper == shown ? entry.dos : names.add(upper);
    entry.cleaned = false;
  }
  listing.cleanedAny = 0;
  for (const Entry& entry : listing.entries) listing.cleanedAny |= entry.cleaned;
  return !apart.empty();
}

void sortInDosOrder(DirectoryListing& listing) {
  spellApartNamesCleanedAlike(listing);
  // The entries move as the keys sort, so that find-next then walks them in
  // memory order.
  std::vector<Entry>& entries = listing.entries;
  std::vector<SortKey> keys(entries.size());
  for (uint32_t i = 0; i < keys.size(); ++i) keys[i].index = i;
  SortKeys files = std::partition(keys.begin(), keys.end(), [&entries](const SortKey& key) {
    return entries[key.index].isDirectory;
  });
  sortFrom(keys.begin(), files, 0, listing.names, entries);
  sortFrom(files, keys.end(), 0, listing.names, entries);
  std::vector<Entry> sorted;
  sorted.reserve(keys.size());
  for (const SortKey& key : keys) sorted.push_back(entries[key.index]);
  entries = std::move(sorted);
  // A large directory's names are laid out again in the entries' order, so
  // that the search reads them in memory order: in the host's order, each
  // of 100,000 names read by the search missed the cache, a tenth of the
  // program's time in such a directory.
  if (entries.size() >= 2048) {
    Names laid;
    laid.bytes.reserve(listing.names.bytes.size());
    auto same = [](Names::Ref a, Names::Ref b) { return a.at == b.at && a.length == b.length; };
    for (Entry& entry : entries) {
      const Names::Ref host = laid.add(listing.names[entry.host]);
      const Names::Ref dos = same(entry.dos, entry.host) ? host : laid.add(listing.names[entry.dos]);
      entry.upperDos = same(entry.upperDos, entry.dos)    ? dos
                       : same(entry.upperDos, entry.host) ? host
                                                          : laid.add(listing.names[entry.upperDos]);
      entry.host = host;
      entry.dos = dos;
    }
    listing.names = std::move(laid);
  }
}

namespace {

int identityIs(const std::string& identity, const struct stat& info) {
  char text[48];
  return identity == std::string_view(text, writeIdentity(info, text));
}

}  // namespace

int listingStands(const DirectoryListing& listing, const std::string& hostDirectory, const struct stat& info) {
  return listing.settled && listing.directory == hostDirectory && listing.modified.tv_sec == info.st_mtim.tv_sec &&
         listing.modified.tv_nsec == info.st_mtim.tv_nsec && identityIs(listing.identity, info);
}

std::shared_ptr<DirectoryListing> makeDirectoryListing(const std::string& hostDirectory, const struct stat& info,
                                                      const std::vector<HostEntry>& entries,
                                                      const std::string& namePattern, std::vector<std::string>& files) {
  std::shared_ptr<DirectoryListing> listing = startDirectoryListing(hostDirectory, info);
  listing->readAhead = 1;
  listing->names.bytes.reserve(entries.size() * 16);
  listing->entries.reserve(entries.size());
  for (const HostEntry& entry : entries) addListingEntry(*listing, entry.name.c_str(), entry.type, entry.stored);
  sortInDosOrder(*listing);
  files = matchingFiles(*listing, namePattern);
  return listing;
}

std::vector<std::string> matchingFiles(const DirectoryListing& listing, const std::string& namePattern) {
  std::vector<std::string> files;
  if (namePattern.empty()) return files;
  const NamePattern pattern = namePatternOf(namePattern);
  // (A file a thread found clean as the walk listed it is not read again.)
  const int looked = listing.looked.load(std::memory_order_acquire) == 2 && !listing.cleanFiles.empty();
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const Entry& entry = listing.entries[i];
    if (looked && listing.cleanFiles[i].length >= 0) continue;
    if (isMatchingFile(listing, entry, pattern)) files.emplace_back(listing.names[entry.host]);
  }
  return files;
}

bool isMatchingFile(const DirectoryListing& listing, const Entry& entry, const NamePattern& pattern) {
  return entry.kind == kindFile && nameMatches(listing.names[entry.dos], pattern);
}
