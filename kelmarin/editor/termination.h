// Quits the program the way its exit button does when the system asks it to
// terminate (SIGTERM, SIGINT): the exit questions, then the exit sequence.
#pragma once

#include <functional>

namespace kelmarin {

// Calls on_request on the window thread for each termination signal.
void WatchTermination(std::function<void()> on_request);

}  // namespace kelmarin
