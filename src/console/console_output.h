// The console program's output on its standard streams.
#pragma once

#include <windows.h>

// Writes the text to the stream (STD_OUTPUT_HANDLE or STD_ERROR_HANDLE) whole. A console takes it
// through its own wide call, so that Hangul shows whatever the console's code page; a file or a
// pipe takes it as UTF-8, after a byte order mark where asked, by which Notepad knows it. Needs no
// heap, so that a shortage can still be told.
void WriteToStream(DWORD stream, const wchar_t* text, int length, bool byteOrderMark);
