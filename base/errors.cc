// Raising run-time errors and the end of the program.
#include "base/errors.h"

#include <new>

namespace {

// Every allocation the host refuses becomes run-time error 7, on any
// thread: the program's recovery then reports it, where a bad_alloc had
// ended the program with an abort.
[[noreturn]] void memoryShort() { throw MemoryShort{}; }

const std::new_handler installed = std::set_new_handler(memoryShort);

}  // namespace

void raiseError(int number, const std::string& detail) {
  throw RunTimeError{number, detail};
}

void endProgram(int status) { throw ProgramEnd{status}; }
