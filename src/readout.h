// The readout's texts: a decimal box's text as its hexadecimal component, appended to the code.
#ifndef READOUT_H
#define READOUT_H

#include <windows.h>

// GetWindowTextA takes this count including the terminating zero: at most 18 characters are read.
#define DECIMAL_TEXT_SIZE   19
// "%02x" of any 32-bit value: up to 8 digits.
#define COMPONENT_TEXT_SIZE 9
// "#" and three components of up to 8 digits each.
#define TRIPLET_TEXT_SIZE   (1 + (3 * (COMPONENT_TEXT_SIZE - 1)) + 1)

static inline bool IsDecimalSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The digits accumulate modulo 2^32, so long texts wrap as 32-bit arithmetic does, without overflow.
static inline UINT ConvertDecimalText(const char *text)
{
    while (IsDecimalSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    UINT value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = (value * 10u) + static_cast<UINT>(*text - '0');
    return negative ? 0u - value : value;
}

// Writes the component of a decimal text into component (COMPONENT_TEXT_SIZE bytes) and appends it
// to triplet (TRIPLET_TEXT_SIZE bytes), which holds "#" and the components before it.
static inline void AppendComponent(const char *decimal, char *component, char *triplet)
{
    wsprintfA(component, "%02x", ConvertDecimalText(decimal));
    // cppcheck-suppress lstrcatACalled ; triplet is sized for "#" and three components of any value
    lstrcatA(triplet, component);
}

#endif
