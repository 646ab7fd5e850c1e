// Numbered files: 1 the copy file, 2 the searched file, 3 the list file, and
// the lowest free numbers for the directory walk; every part of the programs
// names a file by its number, so a close or a clean-up by number reaches it.
// Positions and lengths are 64-bit; a failure raises its run-time error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

constexpr int fileNumberLimit = 15;

/// Opens `path` as file `number` for binary reading; a missing file is 53.
void openForReading(int number, const std::string& path);

/// The length of `path` when the directory search keeps it as a thread read
/// it whole, looked in it with the look `look` (not 0) and found the text
/// in none of its pieces, and an open of it now would search exactly those
/// bytes; 0 otherwise. The file stays kept for openForReading; it ends the
/// directory search's turn as that open would.
int64_t keptCleanFileLength(const std::string& path, uint64_t look);

/// Opens `path` as file `number` for appending lines; a missing file is created.
void openForAppending(int number, const std::string& path);

/// Creates (or empties) `path` and opens it as file `number` for writing
/// lines; a symbolic link that stands at the name is refused, not followed.
void openForWriting(int number, const std::string& path);

/// Opens an unnamed temporary host file as file `number` for writing lines;
/// it has no DOS name and is gone once closed.
void openScratchFile(int number);

/// Makes scratch file `number` a text file read from its start, holding the
/// lines written to it so far.
void rereadScratchFile(int number);

/// Replaces what `to` holds by the bytes of `from` (both closed); `to` is
/// created when missing, never through a symbolic link.
void copyFileContents(const std::string& from, const std::string& to);

/// Takes a lock on the file `path` that other processes see, creating the
/// file empty when it is missing (never through a symbolic link): 1 when
/// taken (also when already held), 0 when another process holds it. The lock
/// lasts until unlockFile or the end of the process.
int lockFile(const std::string& path);

/// Gives the lock of lockFile back.
void unlockFile();

/// The host's identity of the file `path` as it stands (device, inode and
/// modification time), to know it again; "" when it is not there.
std::string fileIdentity(const std::string& path);

/// Whether this process holds the lock of lockFile.
int fileLocked();

/// Opens `path` as file `number` for reading lines of text.
void openTextForReading(int number, const std::string& path);

/// The lowest file number that is not open (67 when none is free).
int freeFileNumber();

/// Whether file `number` is open.
bool fileIsOpen(int number);

/// The full DOS path of open file `number` as its failures name it; "" when
/// it is not open.
std::string fileName(int number);

/// Reads up to `count` bytes at the position of binary file `number` and
/// advances the position by what was read; fewer (or none) at the end.
std::string readBytes(int number, int count);

/// readBytes into `out`, whose room is used again.
void readBytesInto(int number, int count, std::string& out);

/// Up to `count` bytes of the binary file `number` from its read position
/// on, into `out`, without moving the position or the buffer: fewer at the
/// end of the file.
void peekBytesInto(int number, int count, std::string& out);

/// The bytes of binary file `number` from its read position on, as far as
/// they are buffered (the buffer is filled when it holds none of them);
/// empty at the end. The view lasts until the next operation on the file.
std::string_view bufferedBytes(int number);

/// Which filling of its buffer binary file `number` holds: the number changes
/// whenever the buffer is filled again, also for another file.
uint64_t bufferFill(int number);

/// The starts of the pieces holding the text that a read-ahead thread's
/// look `look` found in what binary file `number`'s buffer holds, when it
/// holds the whole file as the thread read it; null otherwise.
const std::vector<int64_t>* piecesFoundAhead(int number, uint64_t look);

/// The read position of file `number`, in bytes from its start.
int64_t filePosition(int number);

/// Moves the read position of binary file `number` to `position`.
void setFilePosition(int number, int64_t position);

/// The length of file `number` in bytes.
int64_t fileLength(int number);

/// Appends `text` followed by CR LF to file `number`.
void writeLine(int number, std::string_view text);

/// Appends `first`, `second`, `third` and CR LF to file `number`.
void writeLine(int number, std::string_view first, std::string_view second, std::string_view third = {});

/// Appends `parts` as they stand to file `number` (a record of several
/// lines written at once).
void writeBytes(int number, std::initializer_list<std::string_view> parts);

/// Reads the next line of text file `number` (CR LF, CR or LF end a line; a
/// 1Ah byte ends the file); 62 past the end.
std::string readLine(int number);

/// Whether text file `number` has no more lines.
bool atEndOfText(int number);

/// Closes file `number` (nothing when it is not open).
void closeFile(int number);

/// Closes every open file.
void closeAllFiles();

/// Writes out what the open files hold in their buffers.
void flushFiles();

/// Deletes the file `path`; 53 when it does not exist.
void deleteFile(const std::string& path);

/// Deletes `path` when an ordinary file of that name exists (a directory
/// search under mask 0 finds it); a failure only leaves the file behind.
void deleteIfPresent(const std::string& path);
