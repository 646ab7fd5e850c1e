// The listings that the walk of a tree made, kept for the search of each
// directory's place: a tree's directories are then listed once, by the
// walk, and each listing stands at its search's turn only while one look at
// the directory finds it as it was listed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disk/directory_listing.h"

/// With `on` 0 nothing is kept and every search lists its directory (the
/// plain twin of this).
void setKeepWalkListings(int on);

/// A listing made by a walk, and the place (the line of the tree list,
/// "C:\\DOCS\\*.TXT") whose search it is kept for.
struct WalkPlace {
  std::string place;
  std::shared_ptr<DirectoryListing> listing;
  size_t bytes = 0;  ///< the room it takes among those kept
};

/// Whether the listing of `place` is to be kept: 1 when the listings kept
/// have room for it, which it then takes. With 0 the walk lets it go at
/// once, so that a level of a large tree never holds more than the room.
int roomToKeep(WalkPlace& place);

/// Keeps the listings of one level of a walk, `level` sorted by place as
/// the tree list is, among those of the levels before. A place with no
/// listing keeps none.
void keepWalkLevel(std::vector<WalkPlace>& level);

/// The listing kept for the place `place` if it lists `hostDirectory`, still
/// kept, now as the next of those a search will come to in this order (its
/// files are read ahead); null when there is none. The places are asked
/// for in the tree list's order: those passed by are let go.
std::shared_ptr<DirectoryListing> comingWalkListing(const std::string& place, const std::string& hostDirectory);

/// The listing kept for the place `place` if it lists `hostDirectory`, no
/// longer kept; null when none.
std::shared_ptr<DirectoryListing> takeWalkListing(const std::string& place, const std::string& hostDirectory);

/// Lets every kept listing go (a walk starts).
void forgetWalkListings();
