// UTF-8 decoding and the same-length case rule, over the C library's tables.
#include "base/utf8.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <array>
#include <unordered_map>
#include <cstring>
#include <vector>

namespace {

// The C library's own UTF-8 locale, whatever LANG or setlocale say: a
// Turkish locale, which upper-cases "i" to "İ", must not change a search.
locale_t cUtf8() {
  // Made on first use and kept for the whole run. It is null when the C library knows neither
  // spelling of the name, so each user tests it before use.
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return made ? made : newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
  }();
  return locale;
}

// The rule for the code points below U+10000, made once: a search folds
// every character of every piece it looks at.
const std::vector<char16_t>& basicPlane() {
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> t(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) {
      char32_t upper = c;
      if ((c < 0xD800 || c > 0xDFFF) && cUtf8()) upper = char32_t(towupper_l(wint_t(c), cUtf8()));
      // An upper case is taken only when it has the same UTF-8 length, so that text can be folded
      // in place: ı (two bytes) does not become I (one). The tests also keep the value within
      // char16_t.
      if (upper >= 0x10000 || (upper >= 0xD800 && upper <= 0xDFFF) || utf8Length(upper) != utf8Length(c))
        upper = c;
      t[c] = char16_t(upper);
    }
    return t;
  }();
  return table;
}

// wcwidth under the C.UTF-8 locale, for this thread only.
int widthInCUtf8(char32_t c) {
  if (!cUtf8()) return c < 0x7F && c >= 0x20 ? 1 : 0;
  // wcwidth has no form that takes a locale, so the thread's own is swapped out for the call and
  // put back after.
  const locale_t before = uselocale(cUtf8());
  const int width = wcwidth(wchar_t(c));
  uselocale(before);
  // wcwidth gives -1 for a character that cannot be printed; it counts as no cells.
  return width < 0 ? 0 : width;
}

const std::vector<uint8_t>& basicWidths() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) t[c] = uint8_t(c >= 0xD800 && c <= 0xDFFF ? 0 : widthInCUtf8(c));
    return t;
  }();
  return table;
}

}  // namespace

// Returns the bytes the character takes, or 0 when none that is valid starts at `i`. `i` must lie
// inside `s`, and after a 0 `c` may hold a half-built value.
int decodeUtf8(std::string_view s, size_t i, char32_t& c) {
  auto byte = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t lead = byte(i);
  int length;
  // The least code point that needs this many bytes; anything smaller is an overlong form.
  char32_t minimum;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // Tested before the following bytes are read, so a character cut off by the end of the text is
  // refused.
  if (i + size_t(length) > s.size()) return 0;
  for (int k = 1; k < length; ++k) {
    uint8_t b = byte(i + size_t(k));
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // E0 80 80 gives 0, below 800h; ED A0 80 gives the surrogate D800h; F4 90 80 80 gives 110000h,
  // past the last code point.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    // For é (E9h) the top bits, 3, make C3h, and the low six, 29h, make A9h.
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

int utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

char32_t utf8UpperOf(char32_t c) {
  if (c < 0x10000) return basicPlane()[c];
  if (c > 0x10FFFF || !cUtf8()) return c;
  const char32_t upper = char32_t(towupper_l(wint_t(c), cUtf8()));
  return upper <= 0x10FFFF && utf8Length(upper) == utf8Length(c) ? upper : c;
}

// Turns utf8UpperOf round: 'A' gives 'A' and then 'a', while 'a' gives nothing, since no character
// folds to it. From U+10000 up the list is empty.
std::vector<char32_t> utf8FormsOf(char32_t upper) {
  // Only the characters that change are gathered: a few thousand.
  static const std::unordered_map<char32_t, std::vector<char32_t>> changed = [] {
    std::unordered_map<char32_t, std::vector<char32_t>> made;
    for (char32_t c = 0; c < 0x10000; ++c)
      if ((c < 0xD800 || c > 0xDFFF) && utf8UpperOf(c) != c) made[utf8UpperOf(c)].push_back(c);
    return made;
  }();
  std::vector<char32_t> forms;
  if (upper >= 0x10000) return forms;
  if (utf8UpperOf(upper) == upper) forms.push_back(upper);
  auto found = changed.find(upper);
  if (found != changed.end()) forms.insert(forms.end(), found->second.begin(), found->second.end());
  return forms;
}

void utf8UpperInPlace(char* bytes, size_t size) {
  const std::string_view all(bytes, size);
  for (size_t i = 0; i < size;) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      // ASCII is folded without the table, so it works even where the locale could not be made.
      if (b >= 'a' && b <= 'z') bytes[i] = char(b - 0x20);
      ++i;
      continue;
    }
    char32_t c;
    const int length = decodeUtf8(all, i, c);
    if (length == 0) {
      // A byte that is no part of a character is left alone and only it is stepped over, so the
      // next one gets its own try.
      ++i;
      continue;
    }
    const char32_t upper = utf8UpperOf(c);
    if (upper != c) {
      std::string form;
      appendUtf8(form, upper);
      // Fits exactly, since utf8UpperOf gives only forms of the same length; a longer one would
      // overwrite the next character.
      std::memcpy(bytes + i, form.data(), form.size());
    }
    i += size_t(length);
  }
}

size_t characterCount(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    char32_t c;
    const int length = decodeUtf8(s, i, c);
    // A byte that is no part of a character counts as one: é followed by FFh makes 2.
    i += length ? size_t(length) : 1;
  }
  return count;
}

int cellWidthOf(char32_t c) {
  if (c < 0x10000) return basicWidths()[c];
  // Only code points below U+10000 have a table; the rest ask the C library at each call.
  return c <= 0x10FFFF ? widthInCUtf8(c) : 0;
}
