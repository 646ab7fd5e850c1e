// Raising run-time errors and the end of the program.
#include "base/errors.h"

void raiseError(int number, const std::string& detail) {
  throw RunTimeError{number, detail};
}

void endProgram(int status) { throw ProgramEnd{status}; }
