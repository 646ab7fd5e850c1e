// The program's own opens of host files and directories, which the
// read-ahead's descriptors must never make fail.
#pragma once

#include <sys/types.h>

/// open(2) for the program's own files: out of descriptors, it has the
/// read-ahead threads close theirs and tries once more. The descriptor, or
/// -1 with errno set as open sets it.
int openReleasing(const char* path, int flags, mode_t mode = 0);
