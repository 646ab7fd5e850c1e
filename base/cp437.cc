// Code page 437: the glyph table of the IBM PC and the conversions between
// UTF-8 host text and code page 437 bytes.
#include "base/cp437.h"

#include "base/byte_vectors.h"
#include "base/charset.h"
#include "base/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace {

// The glyphs of 00h..1Fh, as the PC shows them (00h is a blank on screen).
constexpr char32_t lowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The glyphs of 80h..FFh.
constexpr char32_t highGlyphs[128] = {
    // 80h: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 90h: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // A0h: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // B0h: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // C0h: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // D0h: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // F0h: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ (no-break space)
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Code point -> byte for every glyph that is not ASCII (01h..1Fh, 7Fh, 80h..FFh).
const std::unordered_map<char32_t, uint8_t>& glyphBytes() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    for (int b = 1; b < 32; ++b) t[lowGlyphs[b]] = uint8_t(b);
    t[0x2302] = 0x7F;
    for (int b = 0; b < 128; ++b) t[highGlyphs[b]] = uint8_t(0x80 + b);
    return t;
  }();
  return table;
}

}  // namespace

char32_t glyphOf(uint8_t b) {
  if (b < 0x20) return lowGlyphs[b];
  if (b == 0x7F) return 0x2302;
  if (b >= 0x80) return highGlyphs[b - 0x80];
  return b;
}

std::string textAsUtf8(std::string_view text) {
  std::string out;
  if (!utf8Text()) {
    appendGlyphsAsUtf8(out, text);
    return out;
  }
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    const int length = decodeUtf8(text, i, c);
    if (length > 1) {
      out.append(text.substr(i, size_t(length)));
      i += size_t(length);
    } else {
      appendUtf8(out, glyphOf(uint8_t(text[i])));
      ++i;
    }
  }
  return out;
}

std::string glyphsToUtf8(const std::string& bytes) {
  std::string out;
  appendGlyphsAsUtf8(out, bytes);
  return out;
}

char* glyphsAsUtf8(std::string_view bytes, char* to) {
  // Every report line goes through here on its way down a pipe: the UTF-8
  // of each glyph is worked out once.
  struct Encoded {
    char bytes[4];
    uint8_t length;
  };
  static const auto table = [] {
    std::array<Encoded, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      appendUtf8(utf8, glyphOf(uint8_t(b)));
      t[b].length = uint8_t(utf8.size());
      std::memcpy(t[b].bytes, utf8.data(), utf8.size());
    }
    return t;
  }();
  // Most lines are plain ASCII, with the 00h that ends a report line.
  if (copyPlainAsciiOrNul(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          reinterpret_cast<unsigned char*>(to)))
    return to + bytes.size();
  for (char b : bytes) {
    const Encoded& e = table[uint8_t(b)];
    std::memcpy(to, e.bytes, 4);  // whole: the room has a byte to spare
    to += e.length;
  }
  return to;
}

void appendGlyphsAsUtf8(std::string& out, std::string_view bytes) {
  const size_t before = out.size();
  out.resize(before + bytes.size() * 3 + 1);
  out.resize(size_t(glyphsAsUtf8(bytes, out.data() + before) - out.data()));
}

int cp437ByteOf(char32_t c) {
  if (c < 0x80) return int(c);
  auto& table = glyphBytes();
  auto found = table.find(c);
  return found == table.end() ? -1 : found->second;
}

std::string typedTextToCp437(const std::string& utf8, std::vector<LackingCharacter>* lacking) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    int length = decodeUtf8(utf8, i, c);
    if (length == 0) {
      out += utf8[i++];
      continue;
    }
    int b = cp437ByteOf(c);
    if (b < 0 && lacking) lacking->push_back({out.size(), utf8.substr(i, size_t(length))});
    out += b >= 0 ? char(b) : '?';
    i += length;
  }
  return out;
}

std::string hostNameToDos(const std::string& hostName) {
  // A backslash in a host name would part a DOS path there: it is listed as
  // "?", as a character the code page lacks is, and found again the same way.
  if (hostName.find('\\') != std::string::npos) {
    std::string named = hostName;
    std::replace(named.begin(), named.end(), '\\', '?');
    return hostNameToDos(named);
  }
  // In UTF-8 a host name is a DOS name as it stands.
  if (utf8Text()) return hostName;
  std::string out;
  for (size_t i = 0; i < hostName.size();) {
    char32_t c;
    int length = decodeUtf8(hostName, i, c);
    if (length == 0) {
      out += hostName[i++];
      continue;
    }
    i += length;
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    // Only the upper half names characters in a DOS file name.
    int b = cp437ByteOf(c);
    out += b >= 0x80 ? char(b) : '?';
  }
  return out;
}

void appendDosNameAsHost(std::string& out, std::string_view dosName) {
  if (utf8Text()) {
    out += dosName;
    return;
  }
  // Runs of ASCII go in whole: every file of a search has its name made so.
  for (size_t i = 0; i < dosName.size();) {
    size_t plain = i;
    while (plain < dosName.size() && uint8_t(dosName[plain]) < 0x80) ++plain;
    out.append(dosName.data() + i, plain - i);
    if (plain == dosName.size()) break;
    appendUtf8(out, glyphOf(uint8_t(dosName[plain])));
    i = plain + 1;
  }
}

std::string dosNameToHost(const std::string& dosName) {
  std::string out;
  appendDosNameAsHost(out, dosName);
  return out;
}

uint8_t dosUpperByte(uint8_t b) {
  // In UTF-8 a byte from 80h up is part of a character, folded only whole.
  if (utf8Text() && b >= 0x80) return b;
  return cp437UpperByte(b);
}

uint8_t cp437UpperByte(uint8_t b) {
  if (b >= 'a' && b <= 'z') return b - 'a' + 'A';
  switch (b) {
    case 0x84: return 0x8E;  // ä Ä
    case 0x94: return 0x99;  // ö Ö
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0xA4: return 0xA5;  // ñ Ñ
    case 0x86: return 0x8F;  // å Å
    case 0x87: return 0x80;  // ç Ç
  }
  return b;
}

std::string dosUpperCase(const std::string& dosText) {
  std::string out = dosText;
  if (utf8Text()) {
    utf8UpperInPlace(out.data(), out.size());
    return out;
  }
  for (char& b : out) b = char(dosUpperByte(uint8_t(b)));
  return out;
}
