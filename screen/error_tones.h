// The error signal of txtfindp: three short tones.
#pragma once

/// Sounds 900 Hz for 2 ticks, 1100 Hz for 3 and 900 Hz for 2, 0.1 second
/// apart; the tones queue, so the program goes on while the last one sounds.
void errorTones();
