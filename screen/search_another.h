// The closing prompt of txtfindp, "Search another? (Y/N)".
#pragma once

/// Blanks row 25, asks there and waits for "Y" or "N" in either case (other
/// keys do nothing): 1 for "Y", 0 for "N".
int askSearchAnother();
