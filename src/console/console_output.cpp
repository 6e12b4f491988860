#include "console/console_output.h"

#include "checks/utf8_stream.h"

namespace {

void WriteBytes(HANDLE stream, const char* bytes, int size)
{
    DWORD written = 0;
    WriteFile(stream, bytes, static_cast<DWORD>(size), &written, nullptr);
}

} // namespace

void WriteToStream(DWORD stream, const wchar_t* text, int length, bool byteOrderMark)
{
    const HANDLE handle = GetStdHandle(stream);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        WriteConsoleW(handle, text, static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    if (byteOrderMark)
        WriteBytes(handle, "\xEF\xBB\xBF", 3);
    WriteUtf8(text, length,
              [handle](const char* bytes, int size) { WriteBytes(handle, bytes, size); });
}
