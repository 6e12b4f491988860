// Wide text turned into UTF-8 without the heap, so that it can be written whatever memory holds.
#pragma once

#include <windows.h>

// Hands the UTF-8 form of the text to write(bytes, size) in pieces, converted through a fixed
// buffer, none ending between the two halves of a surrogate pair, so that a text of any length
// fits; a lone surrogate becomes U+FFFD.
template <typename Write>
void WriteUtf8(const wchar_t* text, int length, Write write)
{
    constexpr int kPieceUnits = 256;
    char bytes[kPieceUnits * 3]; // at most three bytes a unit
    const wchar_t* rest = text;
    for (int left = length; left > 0;) {
        int piece = left < kPieceUnits ? left : kPieceUnits;
        if (piece < left && IS_HIGH_SURROGATE(rest[piece - 1]))
            --piece;
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, rest, piece, bytes, sizeof bytes, nullptr, nullptr);
        write(bytes, size);
        rest += piece;
        left -= piece;
    }
}
