// The command tail. Every option is a fixed pattern found anywhere in the
// tail, inside the quoted text too: "-p" typed inside the quotation marks
// turns the pause on, and a "/" there starts the copy-file name. Command
// lines that users keep in batch files rely on exactly these rules.
#include "cli/command_line.h"

#include <algorithm>

#include "base/charset.h"
#include "base/cp437.h"

std::string commandTail(const std::vector<std::string>& arguments,
                        std::vector<LackingCharacter>* lacking) {
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) joined += ' ';
    joined += arguments[i];
  }
  std::vector<LackingCharacter> found;
  // In UTF-8 the text is kept as typed: every character is allowed.
  std::string tail = utf8Text() ? joined : typedTextToCp437(joined, &found);
  size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  if (lacking)
    for (LackingCharacter& c : found) lacking->push_back({c.position - start, c.utf8});
  return tail.substr(start);
}

std::string firstWord(const std::string& tail) { return tail.substr(0, tail.find(' ')); }

std::string placeOf(const std::vector<std::string>& arguments, const std::string& tail) {
  // A command line typed as one argument ('C:\A.TXT "x" -p', as a batch
  // file passes it) keeps the rule that a blank ends the place.
  if (arguments.size() > 1 && arguments[0].find(' ') != std::string::npos &&
      arguments[0].find('"') == std::string::npos) {
    std::string place = commandTail({arguments[0]});
    if (!place.empty() && tail.compare(0, place.size(), place) == 0) return place;
  }
  return firstWord(tail);
}

int holdsAny(const std::string& tail, const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (tail.find(p) != std::string::npos) return 1;
  return 0;
}

int colourOption(const std::string& tail) {
  static const std::pair<const char*, int> options[] = {
      {" -1", 7}, {" -2", 2}, {" -3", 9}, {" -4", 12}, {" -5", 3}};
  for (const auto& [pattern, colour] : options)
    if (tail.find(pattern) != std::string::npos) return colour;
  return 7;
}

int slashCount(const std::string& tail) {
  return static_cast<int>(std::count(tail.begin(), tail.end(), '/'));
}

int pausesAsked(const std::string& tail) {
  return holdsAny(tail, {" -p", " -P", " -tp", " -TP", " -tP", " -Tp"}) && slashCount(tail) != 2;
}
