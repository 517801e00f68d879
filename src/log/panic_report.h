#pragma once
// The process-wide report of internal errors, installed first thing in main
// and in force until the process ends.
namespace tl {

// Replaces the runtime's own reports of fatal failures by ours:
//  - an exception that escapes (std::terminate) is reported with its what()
//    text and ends the process with the panic exit status;
//  - a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) is reported and
//    then delivered again with its default action, so the process still ends
//    the way the signal means.
// Failed checks (TL_CHECK, panic) need nothing installed; they report on
// their own.
void install_panic_report();

// A hidden switch for testing the report end to end: when the environment
// variable TINTALEAF_TEST_PANIC is "1", fails an internal check.
void maybe_test_panic();

}  // namespace tl
