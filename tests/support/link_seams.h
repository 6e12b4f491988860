// Link-time substitutes for platform calls: a test program defines a function's import pointer
// itself, so the linker takes it instead of the import library's and the product's code, linked
// as it ships, calls the substitute. The substitute reaches the real function by name.
#pragma once

#include <windows.h>

// The DLL's own export, loaded by name, as the function type the substitute stands in for.
template <typename Function>
[[nodiscard]] Function RealFunction(const wchar_t* dll, const char* name)
{
    const FARPROC address = GetProcAddress(LoadLibraryW(dll), name);
    // Through void (*)(), the one function pointer type GCC casts from without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The import pointer's symbol as the import library names it. i686 decorates a __stdcall name
// with a leading underscore and the bytes of its arguments; x86_64 does not decorate.
#ifdef _WIN64
#define IMPORT_POINTER_SYMBOL(name, argumentBytes) "__imp_" #name
#else
#define IMPORT_POINTER_SYMBOL(name, argumentBytes) "__imp__" #name "@" #argumentBytes
#endif

// Points the program's calls of the DLL function `name` at `substitute`, which has its type.
#define SUBSTITUTE_IMPORT(name, argumentBytes, substitute)                                         \
    extern "C" {                                                                                   \
    extern decltype(&::name) name##Import asm(IMPORT_POINTER_SYMBOL(name, argumentBytes));         \
    decltype(&::name) name##Import = &(substitute);                                                \
    }
