// The closing prompt of txtfindp, "Search another? (Y/N)".
#pragma once

/// Asks on row 25; "Y" restarts the dialogue, "N" ends the program.
[[noreturn]] void askSearchAnother();
