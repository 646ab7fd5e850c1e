// txtfindp run whole: the dialogue pass after pass, until an answer or the
// closing prompt ends the program.
#pragma once

/// Runs txtfindp with the machine in force and returns its exit status; the
/// files are closed and the backend's session ended.
int runTxtfindp();
