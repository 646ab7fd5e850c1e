// The scripted machine of the tests: keys from a script, a virtual clock
// that waits instantly, tones and waits recorded, plain output captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/video.h"

/// Raised when a program waits for a key that the script does not hold.
struct ScriptExhausted {};

class ScriptedBackend : public MachineBackend {
 public:
  struct Tone {
    int hertz;
    int ticks;
    long at;
  };

  /// `withScreen` 0 behaves as output through a pipe: no screen, no keys.
  explicit ScriptedBackend(int withScreen = 1) : withScreen_(withScreen) {}

  /// Queues `key`; it becomes visible after `afterPolls` more keyboard looks.
  void pressKey(const std::string& key, int afterPolls = 0);
  /// Queues each key in turn.
  void pressKeys(const std::vector<std::string>& keys);
  /// Queues, in the place of a key, a request of the host to end the program
  /// with `status` (a signal): it arrives after `afterPolls` more keyboard
  /// looks, or at a key wait that reaches it.
  void requestEnd(int status, int afterPolls = 0);
  /// Runs `action` at the keyboard look `afterPolls` looks from now, or at a
  /// look for a request to end once that many looks have gone by (to change
  /// the disk while a search or a directory walk runs).
  void runAt(int afterPolls, std::function<void()> action);
  /// Runs `action` once the program has waited for and taken `keys` keys in
  /// all (to change the disk between two answers of a dialogue).
  void runAfterKeys(int keys, std::function<void()> action);
  /// Queues `key`, typed when the search comes to piece `piece` of the
  /// `file`-th file it searches (both from 1): a point that a search in runs
  /// of pieces and one piece by piece both meet.
  void pressKeyAtPiece(const std::string& key, int64_t file, int64_t piece);
  /// Runs `action` when the search comes to piece `piece` of file `file`.
  void runAtPiece(int64_t file, int64_t piece, std::function<void()> action);

  int64_t searchPoint(int64_t file, int64_t piece) override;
  bool wantsSearchPoints() override { return true; }
  bool keyWaiting() override;
  std::string takeKey() override;
  std::string waitKey() override;
  long ticks() override { return ticks_; }
  void waitTicks(long count) override;
  void sound(int hertz, int ticks) override;
  bool hasScreen() override { return withScreen_ != 0; }
  void videoChanged() override {}
  void flushVideo() override {}
  void takeOverScreen() override {
    takenOver_ = 1;
    if (atTakeOver) atTakeOver();
  }
  bool screenTakenOver() override { return takenOver_ != 0; }
  void writePlainLine(std::string_view cp437) override;
  void writePlainUtf8Line(std::string_view utf8) override;
  void writeErrorLine(const std::string& utf8) override;
  void endSession() override { ended_ = 1; }
  int endRequested() override;

  std::vector<Tone> tones;
  std::vector<long> waits;           ///< every wait, in ticks
  std::vector<std::string> output;   ///< plain lines, UTF-8
  std::vector<std::string> errors;   ///< standard error lines
  std::vector<VideoMemory> screensAtKeyWaits;  ///< the screen as each key wait began
  std::vector<VideoMemory> screensAtWaits;     ///< the screen as each wait of ticks began
  std::function<void()> atTakeOver;  ///< run when the program takes the screen over
  long polls = 0;                    ///< keyboard looks so far
  int keysLeft() const { return static_cast<int>(keys_.size()); }
  int ended() const { return ended_; }

 private:
  struct Point {
    int64_t file = 0, piece = 0;
    bool operator<=(const Point& o) const { return file < o.file || (file == o.file && piece <= o.piece); }
  };
  struct ScriptedKey {
    std::string key;
    long visibleAt;
    int endStatus = 0;  // a request to end in the place of a key
    Point from{};       // seen only once the search has come there
  };
  struct PointAction {
    Point at;
    std::function<void()> action;
  };
  struct ScriptedAction {
    long at;
    std::function<void()> action;
  };
  /// Takes the request to end at the front of the script, if any has come.
  void takeEndRequest();
  /// Runs the actions whose look has come.
  void runDueActions();
  /// Runs and drops the actions of `actions` due at `now` (looks or keys).
  static void runDue(std::vector<ScriptedAction>& actions, long now);
  std::vector<ScriptedKey> keys_;
  std::vector<ScriptedAction> actions_;
  std::vector<ScriptedAction> afterKeys_;
  std::vector<PointAction> atPoints_;
  long keysWaitedFor_ = 0;
  Point point_{};  // where the search last said it stood
  int withScreen_;
  int takenOver_ = 0;
  int ended_ = 0;
  int endStatus_ = 0;
  long ticks_ = 0;
};
