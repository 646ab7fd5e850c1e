// Run-time errors and the two non-local exits of the programs: ending the
// program and restarting the dialogue.
#pragma once

#include <new>
#include <string>

/// Run-time error numbers. The recovery tells 7, 53, 71 and 76 apart and
/// treats every other number alike.
constexpr int errorIllegalFunction = 5;
constexpr int errorOutOfMemory = 7;
constexpr int errorSubscriptOutOfRange = 9;
constexpr int errorBadFileNumber = 52;
constexpr int errorFileNotFound = 53;
constexpr int errorBadFileMode = 54;
constexpr int errorFileAlreadyOpen = 55;
constexpr int errorDeviceIo = 57;
constexpr int errorDiskFull = 61;
constexpr int errorInputPastEnd = 62;
constexpr int errorBadFileName = 64;
constexpr int errorTooManyFiles = 67;
constexpr int errorDiskNotReady = 71;
constexpr int errorPathFileAccess = 75;
constexpr int errorPathNotFound = 76;

/// Exit statuses of both programs.
constexpr int exitFound = 0;
constexpr int exitNotFound = 1;
constexpr int exitFailure = 2;
constexpr int exitInterrupted = 130;
constexpr int exitReaderGone = 141;

/// A numbered run-time error. `detail` names the DOS path and the host's
/// reason when a host call failed; it is empty for errors of the program's
/// own logic.
struct RunTimeError {
  int number;
  std::string detail;
};

/// Run-time error 7, thrown where the host has no memory left for an
/// allocation: it is a bad_alloc too, for the library code it passes.
struct MemoryShort : RunTimeError, std::bad_alloc {
  // The detail fits in the string itself: nothing more is allocated.
  MemoryShort() : RunTimeError{errorOutOfMemory, "out of memory"} {}
};

/// Thrown to end the program with `status`; caught only by the program's entry.
struct ProgramEnd {
  int status;
};

/// Thrown to go back to the start of the interactive dialogue.
struct DialogueRestart {};

/// Raises run-time error `number`.
[[noreturn]] void raiseError(int number, const std::string& detail = "");

/// Ends the program with `status` (files are closed by the program's entry).
[[noreturn]] void endProgram(int status);
