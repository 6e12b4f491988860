/*
 * Reads a file in chunks of up to 4096 bytes until a read gives nothing, and returns its bytes
 * unconverted.
 */
#include "support/shared_files.h"

#include "support/test_handles.h"
#include "support/window_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

std::string ReadSharedFile(const std::wstring& path)
{
    const UniqueFileHandle file(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // Only a missing file is passed over in silence; a missing folder gives
        // ERROR_PATH_NOT_FOUND and is reported.
        if (error != ERROR_FILE_NOT_FOUND)
            ADD_FAILURE() << "cannot open " << Utf8(path) << ", error " << error;
        return {};
    }
    std::string bytes;
    for (;;) {
        char chunk[4096];
        DWORD read = 0;
        if (ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) == FALSE) {
            ADD_FAILURE() << "cannot read " << Utf8(path) << ", error " << GetLastError();
            return {};
        }
        // A successful read of zero bytes marks the end of the file.
        if (read == 0)
            return bytes;
        bytes.append(chunk, read);
    }
}
