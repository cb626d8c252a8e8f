// A test program is its test sets' objects and the common main
// (cmake/test_main.cpp); this file only gives the target a source of its own.
