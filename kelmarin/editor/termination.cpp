/*
 * Turns SIGTERM and SIGINT into calls on the Qt thread. The handler writes a byte into one end of
 * a socket pair, and a QSocketNotifier on the other end reads it and runs the callback.
 */
#include "termination.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace kelmarin {
namespace {

int g_pipe[2] = {-1, -1};

// A signal handler may only write to a descriptor; the window thread reads it.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_pipe[0], &byte, 1);
}

}  // namespace

void WatchTermination(std::function<void()> on_request) {
  // Only the first successful call installs anything. A later call, or a failed socketpair,
  // returns without setting handlers and drops its callback.
  if (g_pipe[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  auto* notifier =
      new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [on_request = std::move(on_request)] {
    char byte;
    [[maybe_unused]] const ssize_t n = read(g_pipe[1], &byte, 1);
    on_request();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes system calls that the signal interrupts.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace kelmarin
