// x265 keeps a few blocks of its own to the end of the process; they are the
// encoder's, which only the tests use, so the leak check passes over them.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libx265.so\n";
}
