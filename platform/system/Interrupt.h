// The process's stop request: set by a signal handler, read by whatever runs long work (the script engines,
// SQL statements, regular expressions, the dispatcher's wait for a free slot).
#pragma once

namespace System::Interrupt {

// Async-signal-safe: the player's SIGINT/SIGTERM handler calls it with the signal's number.
void Request(int signal) noexcept;
// Whether a stop was asked for since the last Clear.
bool Requested() noexcept;
// The signal of the request, 0 when none.
int Signal() noexcept;
void Clear() noexcept;

}  // namespace System::Interrupt
