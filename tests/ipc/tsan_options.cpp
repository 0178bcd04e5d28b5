// SPDX-License-Identifier: MIT
// These tests fork senders from a process whose endpoint reader already runs, and a sender
// whose receiver is full starts its own sender thread: that is sound after fork (the child
// only posts and exits), so ThreadSanitizer is told not to stop it.
extern "C" const char* __tsan_default_options() {
    return "die_after_fork=0";
}
