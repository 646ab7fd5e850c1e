// Terminfo through tinfo: only the few numbers and flags the renderer needs.
#include "host/terminal_caps.h"

#include <term.h>
#include <unistd.h>

TerminalCaps terminalCaps() {
  static TerminalCaps caps = [] {
    TerminalCaps found;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != 0 || error != 1) return found;
    int colours = tigetnum(const_cast<char*>("colors"));
    if (colours > 0) found.colours = colours;
    int am = tigetflag(const_cast<char*>("am"));
    if (am >= 0) found.autoMargins = am;
    int xenl = tigetflag(const_cast<char*>("xenl"));
    if (xenl >= 0) found.lateWrap = xenl;
    return found;
  }();
  return caps;
}
