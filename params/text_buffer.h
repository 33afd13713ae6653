#ifndef VTNETCFG_PARAMS_TEXT_BUFFER_H
#define VTNETCFG_PARAMS_TEXT_BUFFER_H

#include <cstddef>

// Every text the dialog exchanges fits a fixed ANSI buffer of this size: a
// field's text (at most 127 characters and the terminator), a loaded string,
// a formatted number or message.
constexpr std::size_t TEXT_BUFFER_SIZE = 128;

using TextBuffer = char[TEXT_BUFFER_SIZE];

#endif
