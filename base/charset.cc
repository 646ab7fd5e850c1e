// The one character-set setting of a run.
#include "base/charset.h"

#include "base/utf8.h"

#include <strings.h>

#include <cstdlib>

namespace {

// One flag for the whole process, 0 or 1, which the setter and the environment reader change and
// the length function reads at each call, so a later change alters how the same text is counted.
int utf8 = 0;

}  // namespace

int utf8Text() { return utf8; }

void setUtf8Text(int on) { utf8 = on ? 1 : 0; }

std::string charsetFromEnvironment() {
  const char* name = std::getenv("TXTFIND_CHARSET");
  if (name == nullptr || strcasecmp(name, "cp437") == 0) {
    setUtf8Text(0);
    return "";
  }
  if (strcasecmp(name, "utf-8") == 0 || strcasecmp(name, "utf8") == 0) {
    setUtf8Text(1);
    return "";
  }
  return std::string("TXTFIND_CHARSET: \"") + name + "\" is not a character set (cp437 or utf-8)";
}

size_t textLength(std::string_view text) { return utf8 ? characterCount(text) : text.size(); }
