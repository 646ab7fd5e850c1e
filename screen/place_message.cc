// The place message. The names are written as they stand, not upper-cased;
// a line longer than the field goes on at the next row.
#include "screen/place_message.h"

#include <string>

#include "machine/machine.h"
#include "machine/video.h"
#include "screen/error_tones.h"
#include "settings/run_settings.h"

namespace {

constexpr int placeRow = 16;
constexpr int placeColumn = 38;
constexpr int blinkingYellow = 30;

}  // namespace

void showPlaceMessage() {
  placeCursor(placeRow, placeColumn);
  writeText(std::string(34, ' '));
  placeCursor(placeRow, placeColumn);
  setColour(blinkingYellow, 0);
  errorTones();
  if (settings.target.route == Route::wildcardList)
    writeLineCharacters(settings.target.placeToSearch + " IS NOT A SEARCH FILE");
  else if (settings.target.badExtension)
    writeLineCharacters(settings.target.subdirSpec + " INVALID EXTENSION");
  else
    writeLineCharacters(settings.target.placeToSearch + " IS NOT A FILE");
  waitSeconds(4);
}
