// A screen as a picture kept beside the tests: the 25 rows of glyphs, then
// the 25 rows of attributes (two hexadecimal digits a cell), so that a test
// compares a whole screen with what it must be and a reader sees it.
#pragma once

#include <string>

#include "machine/video.h"

/// The picture of `screen`.
std::string screenPicture(const VideoMemory& screen);

/// "" when `screen` is the picture tests/screens/`name`.screen, else where it
/// first differs. With TXTFIND_WRITE_SCREENS set, the picture is written
/// there instead (to make a new one, which its writer then reads over).
std::string differenceFromPicture(const VideoMemory& screen, const std::string& name);
