// A process of the program's own that holds the last copies of descriptors
// whose closing waits (a queue of thousands of inotify watches waits for
// the host to free them), so that neither the program nor its threads wait.
#pragma once

/// Has a keeper process hold copies of the `count` descriptors `fds`,
/// open now, and of nothing else, until letKeepersGo or the program's end;
/// then it closes them, after the program's own copies have gone. 1, or 0
/// where no keeper can be made (the program then closes them itself, and
/// waits). Never fails.
int keepDescriptorsElsewhere(const int* fds, int count);

/// Has every keeper let its copies go, and reaps those that have ended.
/// Never fails.
void letKeepersGo();
