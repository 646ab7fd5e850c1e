// Numbered files: 1 the copy file, 2 the searched file, 3 the list file, and
// the lowest free numbers for the directory walk; every part of the programs
// names a file by its number, so a close or a clean-up by number reaches it.
// Positions and lengths are 64-bit; a failure raises its run-time error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int fileNumberLimit = 15;

/// Opens `path` as file `number` for binary reading; a missing file is 53.
void openForReading(int number, const std::string& path);

/// Opens `path` as file `number` for appending lines; a missing file is created.
void openForAppending(int number, const std::string& path);

/// Creates (or empties) `path` and opens it as file `number` for writing lines.
void openForWriting(int number, const std::string& path);

/// Opens `path` as file `number` for reading lines of text.
void openTextForReading(int number, const std::string& path);

/// The lowest file number that is not open (67 when none is free).
int freeFileNumber();

/// Whether file `number` is open.
bool fileIsOpen(int number);

/// Reads up to `count` bytes at the position of binary file `number` and
/// advances the position by what was read; fewer (or none) at the end.
std::string readBytes(int number, int count);

/// readBytes into `out`, whose room is used again.
void readBytesInto(int number, int count, std::string& out);

/// The bytes of binary file `number` from its read position on, as far as
/// they are buffered (the buffer is filled when it holds none of them);
/// empty at the end. The view lasts until the next operation on the file.
std::string_view bufferedBytes(int number);

/// The read position of file `number`, in bytes from its start.
int64_t filePosition(int number);

/// Moves the read position of binary file `number` to `position`.
void setFilePosition(int number, int64_t position);

/// The length of file `number` in bytes.
int64_t fileLength(int number);

/// Appends `text` followed by CR LF to file `number`.
void writeLine(int number, const std::string& text);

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
