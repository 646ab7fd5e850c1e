// The three tones.
#include "screen/error_tones.h"

#include "machine/machine.h"

// Plays low, high, low; no wait follows the last tone.
void errorTones() {
  sound(900, 2);
  waitSeconds(0.1);
  sound(1100, 3);
  waitSeconds(0.1);
  sound(900, 2);
}
