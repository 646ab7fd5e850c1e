// The read-ahead's lock and its conditions: a mutex whose waiters spin a
// little before they sleep, and a pthread condition that waits on it.
#pragma once

#include <pthread.h>

#include <chrono>
#include <mutex>

/// A mutex for a lock held a few hundred nanoseconds at a time: a waiter
/// spins a little before it sleeps, since a wake-up costs the holder a
/// system call.
class SpinningMutex {
 public:
  SpinningMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  SpinningMutex(const SpinningMutex&) = delete;
  SpinningMutex& operator=(const SpinningMutex&) = delete;
  /// Takes the lock, spinning first; never fails.
  void lock() {
    // The adaptive mutex spins too briefly for a holder on another core:
    // with four threads a waiter slept, and was woken by a system call,
    // once a directory or so.
    for (int i = 0; i < 4000; ++i) {
      if (pthread_mutex_trylock(&mutex_) == 0) return;
      __builtin_ia32_pause();
    }
    pthread_mutex_lock(&mutex_);
  }
  /// Lets the lock go.
  void unlock() { pthread_mutex_unlock(&mutex_); }
  /// Takes the lock when it is free: whether it did.
  bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
  /// The pthread mutex, for a Condition to wait on.
  pthread_mutex_t* native() { return &mutex_; }

 private:
  pthread_mutex_t mutex_;
};

/// A wait that lets go of the lock itself. std::condition_variable_any
/// takes a mutex of its own before it lets go of the lock, and a thread
/// waking another holds that mutex through its system call: with twelve
/// threads the lock was held a third of the time by threads on their way
/// to sleep.
class Condition {
 public:
  Condition() { pthread_cond_init(&condition_, nullptr); }
  ~Condition() { pthread_cond_destroy(&condition_); }
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;
  /// Lets go of `held` until woken (or woken spuriously), then takes it again.
  void wait(std::unique_lock<SpinningMutex>& held) { pthread_cond_wait(&condition_, held.mutex()->native()); }
  /// Waits until `ready()` holds, under `held`.
  template <class Ready>
  void wait(std::unique_lock<SpinningMutex>& held, Ready ready) {
    while (!ready()) wait(held);
  }
  /// Wakes one waiter, if any.
  void wakeOne() { pthread_cond_signal(&condition_); }
  /// Wakes every waiter.
  void wakeAll() { pthread_cond_broadcast(&condition_); }

 private:
  pthread_cond_t condition_;
};

/// Spins, holding no lock, until `ready()` holds or `most` has passed:
/// whether it holds. For a wait that is most often over in a few
/// microseconds: a waiter that sleeps must be woken, a system call of the
/// waker's, and on a virtual machine one that cost the waker 20 to 50 us.
template <class Ready>
bool spinUntil(Ready ready, std::chrono::microseconds most) {
  const auto until = std::chrono::steady_clock::now() + most;
  for (;;) {
    for (int i = 0; i < 32; ++i) {
      if (ready()) return true;
      __builtin_ia32_pause();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}
