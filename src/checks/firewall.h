// Firewall authorisation probe: is an image path an enabled authorised application of the current
// firewall profile? A run of the probe writes one diagnostic line: the profile step only when it
// fails, the authorisation step always.
#pragma once

#include <windows.h>
#include <netfw.h>

// Whether the probe's line, always kept, is also written to standard output as it is made.
enum class LineEcho {
    None,
    ToStandardOutput,
};

// Where the probe writes its diagnostic line, in pieces: kept, for the text that hands a run's
// result on, and written to standard output as it is made when the program says so. Needs no
// heap, so that the line is written whatever memory holds.
class DiagnosticLine {
public:
    explicit DiagnosticLine(LineEcho echo) : m_echo(echo) {}

    // The last piece of a line ends with its line end.
    void Write(const wchar_t* piece);

    // The line as written, without its line end; null when none was written, or when it was
    // longer than any line the program writes (a path of MAX_PATH units with the launcher's
    // folders below it) and so could not be kept whole.
    [[nodiscard]] const wchar_t* Text() const;

private:
    // Room for the longest line the probe writes: its words around a launcher path of MAX_PATH
    // units with the launcher's folders below it.
    static constexpr int kLineRoom = 512;

    LineEcho m_echo;
    bool m_ended = false;
    bool m_overflowed = false;
    int m_length = 0;
    wchar_t m_text[kLineRoom] = {};
};

// The current profile of the local policy; on success the caller owns one reference to it.
[[nodiscard]] HRESULT GetFirewallProfile(INetFwProfile** profile, DiagnosticLine& line);

// Sets *authorized to 1 when the image path is listed and enabled in the borrowed profile, else 0.
HRESULT IsAppAuthorizedInFirewall(INetFwProfile* profile, const wchar_t* imagePath,
                                  BOOL* authorized, DiagnosticLine& line);
