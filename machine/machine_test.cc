// The machine's clock, speaker and keyboard as the scripted backend gives them.
#include "machine/machine.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_machine.h"

// Drives the machine functions on the scripted backend, whose clock moves by the waits asked for,
// so times come out exact.
TEST(clock, waitsAreCountedInWholeBiosTicks) {
  // 0.1 x 18.2065 is 1.82, rounded to 2; 4 s gives 72.83, so 73.
  EXPECT_EQ(secondsToTicks(0.1), 2);
  EXPECT_EQ(secondsToTicks(4), 73);
  EXPECT_EQ(secondsToTicks(1), 18);
  ScriptedBackend& machine = installScriptedMachine();
  waitSeconds(4);
  waitTicks(2);
  EXPECT_EQ(machine.waits, (std::vector<long>{73, 2}));
  EXPECT_EQ(machine.ticks(), 75);
}

TEST(speaker, tonesAreQueuedWithTheTimeTheyStart) {
  ScriptedBackend& machine = installScriptedMachine();
  sound(900, 2);
  waitSeconds(0.1);
  sound(1100, 3);
  ASSERT_EQ(machine.tones.size(), 2u);
  EXPECT_EQ(machine.tones[1].hertz, 1100);
  EXPECT_EQ(machine.tones[1].ticks, 3);
  // The first tone takes no time itself; only the wait moved the clock to 2.
  EXPECT_EQ(machine.tones[1].at, 2);
}

TEST(keyboard, extendedKeysArriveAsZeroAndAScanCode) {
  ScriptedBackend& machine = installScriptedMachine();
  machine.pressKey(std::string("\0I", 2));
  // This key is not due yet, so keyWaiting and inkey miss it until waitForKey waits.
  machine.pressKey("x", 100);
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(inkey(), std::string("\0I", 2));
  EXPECT_FALSE(keyWaiting());
  EXPECT_EQ(inkey(), "");
  EXPECT_EQ(waitForKey(), "x");
  EXPECT_THROW(waitForKey(), ScriptExhausted);
}
