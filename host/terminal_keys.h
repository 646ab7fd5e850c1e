// Turning the bytes a terminal sends into the keys DOS gives: plain bytes,
// and "\0" + scan code for the keys a PC reports as extended (Alt with a
// key among them: terminals send it as ESC and the key).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Milliseconds after which a lone ESC (or an unfinished sequence) stops
/// waiting for the rest of a sequence.
constexpr int escapeWaitMilliseconds = 40;

/// The keys in `input`, in order. ESC and a key after it are Alt with that
/// key; ESC ESC are two ESC keys. A tail that may still grow into a longer
/// sequence (ESC, ESC [ 5, half a UTF-8 character) is left unconsumed unless
/// `inputEnded` is 1, meaning no more bytes followed in time; `*used` is set to
/// the bytes consumed, so the caller keeps the rest for the next read.
std::vector<std::string> decodeKeys(std::string_view input, int inputEnded, size_t* used);
