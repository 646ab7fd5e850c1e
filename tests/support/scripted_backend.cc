// The scripted machine: keys appear after a given number of keyboard looks,
// and the clock moves only when the program waits.
#include "tests/support/scripted_backend.h"

#include <algorithm>

#include "base/cp437.h"

// Plays a queue of scripted keys and end requests to the program and records what it shows, sounds
// and prints. Time is counted in keyboard looks: keyWaiting raises polls, and keys, end requests
// and actions come due against that count, while waitKey takes the front entry whatever its due
// look. searchPoint adds a second condition, the place the search has reached. Entries leave the
// queue from the front alone, so one that is not yet due holds back those behind it.
void ScriptedBackend::pressKey(const std::string& key, int afterPolls) {
  keys_.push_back({key, polls + afterPolls});
}

void ScriptedBackend::pressKeys(const std::vector<std::string>& keys) {
  for (const std::string& k : keys) pressKey(k);
}

void ScriptedBackend::requestEnd(int status, int afterPolls) {
  keys_.push_back({"", polls + afterPolls, status});
}

void ScriptedBackend::runAt(int afterPolls, std::function<void()> action) {
  actions_.push_back({polls + afterPolls, std::move(action)});
}

void ScriptedBackend::runAfterKeys(int keys, std::function<void()> action) {
  afterKeys_.push_back({keysWaitedFor_ + keys, std::move(action)});
}

void ScriptedBackend::pressKeyAtPiece(const std::string& key, int64_t file, int64_t piece) {
  keys_.push_back({key, 0, 0, {file, piece}});
}

void ScriptedBackend::runAtPiece(int64_t file, int64_t piece, std::function<void()> action) {
  atPoints_.push_back({{file, piece}, std::move(action)});
}

int64_t ScriptedBackend::searchPoint(int64_t file, int64_t piece) {
  point_ = {file, piece};
  for (size_t i = 0; i < atPoints_.size();) {
    if (!(atPoints_[i].at <= point_)) {
      ++i;
      continue;
    }
    // Moved out and erased before the call, because the action may schedule further points and so
    // move the vector's storage. The index stays put, as the next entry slides into its place.
    std::function<void()> action = std::move(atPoints_[i].action);
    atPoints_.erase(atPoints_.begin() + long(i));
    action();
  }
  // The search may pass the pieces before the next point scheduled in this file.
  int64_t passable = INT64_MAX;
  // With the search at piece 4 and the nearest point of this file at piece 10, the result is 6.
  // Points in other files set no bound.
  auto limit = [&](const Point& p) {
    if (p.file == file && p.piece > piece) passable = std::min(passable, p.piece - piece);
  };
  for (const PointAction& a : atPoints_) limit(a.at);
  for (const ScriptedKey& k : keys_) limit(k.from);
  return passable;
}

void ScriptedBackend::takeEndRequest() {
  // A request behind keys that are still queued waits until they are taken.
  if (!keys_.empty() && keys_.front().endStatus && keys_.front().visibleAt <= polls) {
    endStatus_ = keys_.front().endStatus;
    keys_.erase(keys_.begin());
  }
}

void ScriptedBackend::runDue(std::vector<ScriptedAction>& actions, long now) {
  for (size_t i = 0; i < actions.size();) {
    if (actions[i].at > now) {
      ++i;
      continue;
    }
    std::function<void()> action = std::move(actions[i].action);
    actions.erase(actions.begin() + long(i));
    action();
  }
}

void ScriptedBackend::runDueActions() { runDue(actions_, polls); }

int ScriptedBackend::endRequested() {
  // Unlike keyWaiting, this leaves polls as it is, so asking here brings no scripted key nearer.
  runDueActions();
  takeEndRequest();
  return endStatus_;
}

bool ScriptedBackend::keyWaiting() {
  ++polls;
  runDueActions();
  takeEndRequest();
  return withScreen_ && !endStatus_ && !keys_.empty() && keys_.front().visibleAt <= polls &&
         keys_.front().from <= point_;
}

std::string ScriptedBackend::takeKey() {
  // This check is itself a keyboard look, so calling keyWaiting first and then takeKey raises
  // polls by two.
  if (!keyWaiting()) return "";
  std::string key = keys_.front().key;
  keys_.erase(keys_.begin());
  return key;
}

std::string ScriptedBackend::waitKey() {
  screensAtKeyWaits.push_back(videoMemory());
  if (endStatus_) return "";
  if (!keys_.empty() && keys_.front().endStatus) {
    endStatus_ = keys_.front().endStatus;
    keys_.erase(keys_.begin());
    return "";
  }
  if (!withScreen_ || keys_.empty()) throw ScriptExhausted{};
  std::string key = keys_.front().key;
  keys_.erase(keys_.begin());
  // Keys fetched by takeKey are not counted here. The key is already off the queue when the
  // actions run, so keysLeft no longer includes it.
  runDue(afterKeys_, ++keysWaitedFor_);
  return key;
}

void ScriptedBackend::waitTicks(long count) {
  screensAtWaits.push_back(videoMemory());
  waits.push_back(count);
  ticks_ += count;
}

void ScriptedBackend::sound(int hertz, int ticks) { tones.push_back({hertz, ticks, ticks_}); }

void ScriptedBackend::writePlainLine(std::string_view cp437) {
  output.emplace_back();
  appendGlyphsAsUtf8(output.back(), cp437);
}

void ScriptedBackend::writePlainUtf8Line(std::string_view utf8) { output.emplace_back(utf8); }

void ScriptedBackend::writeErrorLine(const std::string& utf8) { errors.push_back(utf8); }
