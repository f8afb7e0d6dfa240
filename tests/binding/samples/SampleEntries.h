// The sample test entries: small demonstrations of host classes, native functions and callbacks meeting scripts.
#pragma once

namespace Quick {

// Reads a file's bytes through the script file API, logs their number and writes them to a second file.
class HelloWorld {
public:
  static void Test();
};

// Binds Animal, Cat and Person on the default context and uses a Person from a script; the engine stays up.
class CClassTest {
public:
  static void Test();
};

// A native function that calls its argument as a constructor.
class CFunctionTest {
public:
  static void Test();
};

// A native function that calls a script function back with its argument plus one.
class CallbackTest {
public:
  static void Test();
};

}  // namespace Quick
