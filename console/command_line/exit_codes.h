#ifndef VTNETCFG_CONSOLE_COMMAND_LINE_EXIT_CODES_H
#define VTNETCFG_CONSOLE_COMMAND_LINE_EXIT_CODES_H

// What vtnetctl's exit status tells a script.
constexpr int EXIT_OK = 0;               // done, including "nothing to change"
constexpr int EXIT_OTHER_FAILURE = 1;    // anything not listed below
constexpr int EXIT_USAGE = 2;            // the command line is wrong
constexpr int EXIT_CHECK_FAILED = 3;     // the values fail a check; nothing written
constexpr int EXIT_NOT_READABLE = 4;     // a computer, key or value could not be reached or read
constexpr int EXIT_WRITE_RESTORED = 5;   // a write failed; every earlier write was undone
constexpr int EXIT_WRITE_LEFT = 6;       // a write failed and so did a restore
constexpr int EXIT_DIFFERS = 7;          // test: the adapters differ from the desired state
constexpr int EXIT_CHANGE_IN_PROGRESS = 8;  // another run's change held the lock; nothing written
constexpr int EXIT_INTERRUPTED = 9;      // Ctrl-C, Ctrl-Break or the console closed before any write; nothing written

#endif
