#ifndef VTNETCFG_PARAMS_FIELD_TEXT_H
#define VTNETCFG_PARAMS_FIELD_TEXT_H

#include <cstddef>
#include <cstdint>

#include "params/text_buffer.h"

// Field text to number, as the decimal conversion of the C library does it in
// the "C" locale: leading white space, one optional sign, decimal digits.
// Arithmetic is modulo 2^32 and nothing is an error: a text without digits is 0.
uint32_t ConvertFieldText(const char* pszText);

// The decimal digits of the value, most significant first; returns how many.
std::size_t DecimalDigits(uint32_t lValue, char (&acDigits)[10]);

// Number to field text: the 32 bits as a signed decimal ("%d").
void FormatFieldNumber(uint32_t lValue, TextBuffer& acMsgBuf);

#endif
