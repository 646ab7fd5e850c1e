// What the fuzz targets share: a small drive of real files made fresh for
// every input, and fuzz bytes read as keys a user presses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scripted_backend.h"
#include "tests/support/temp_drive.h"

/// A fresh drive C: holding a few notes, a subdirectory, a binary file, an
/// empty file and a search list (C:\L.LST).
std::unique_ptr<TempDrive> makeFuzzDrive();

/// Queues the keys that `bytes` stand for on `machine`: a byte below E0h is
/// that key; E0h to FDh one of the extended keys; FEh makes the keys after
/// it arrive 200 keyboard looks later; FFh is a request of the host to end
/// the program (Ctrl-C).
void pressFuzzKeys(ScriptedBackend& machine, const std::string& bytes);

/// `bytes` without NUL, which no command-line argument can hold.
std::string withoutNul(std::string bytes);

/// Runs `once` in code page 437 and again in UTF-8 (base/charset), and
/// leaves code page 437 set.
void inBothCharsets(const std::function<void()>& once);
