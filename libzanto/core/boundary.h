// No exception crosses the library's C interface: an exported operation runs
// its body through Guarded, which turns a failed allocation (or any other
// exception of the standard library, such as a thread that cannot start)
// into the operation's own failure result.
#pragma once

namespace zanto {

template <typename Result, typename Body>
Result Guarded(Result on_failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return on_failure;
  }
}

}  // namespace zanto
