// The listings that the walk of a tree made, kept for the search of each
// directory's place: a tree's directories are then listed once, by the
// walk, and each listing stands at its search's turn only while one look at
// the directory finds it as it was listed.
#pragma once

#include <memory>
#include <string>

#include "disk/directory_listing.h"

/// With `on` 0 nothing is kept and every search lists its directory (the
/// plain twin of this).
void setKeepWalkListings(int on);

/// Keeps `listing`, made by a walk, for the search of its directory, while
/// the listings kept fill less than a bounded number of bytes.
void keepWalkListing(const std::shared_ptr<DirectoryListing>& listing);

/// The listing kept for `hostDirectory`, still kept, now as the next of
/// those a search will come to in this order (its files are read ahead);
/// null when there is none.
std::shared_ptr<DirectoryListing> comingWalkListing(const std::string& hostDirectory);

/// The listing kept for `hostDirectory`, no longer kept; null when none.
std::shared_ptr<DirectoryListing> takeWalkListing(const std::string& hostDirectory);

/// Lets every kept listing go (a walk starts).
void forgetWalkListings();
