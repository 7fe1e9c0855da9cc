#pragma once
// The texts of a manual-duplex request: the argument text that names the manual-duplex program and
// the file list ("<count> <program> <file list>", the count being the program name's length in
// UTF-16 characters), and the request to show custom UI that carries it to the user's desktop.
// Texts that do not fit their limits are refused, never cut: a cut path names another file.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"

// The longest program name and argument text, in UTF-16 characters.
inline constexpr std::size_t kManualDuplexTextLimit = 259;
// The longest request text, in UTF-16 characters; a terminator follows it in the 2048-byte block.
inline constexpr std::size_t kManualDuplexRequestLimit = 1023;
inline constexpr std::size_t kManualDuplexRequestBytes = 2048;
// The notification type of the channel the requests travel on.
inline constexpr GUID kManualDuplexNotificationType = GuidLiteral("{F6853F92-EB31-4E23-B6E7-FD69056153F0}");
// The module and entry point the desktop calls with the argument text.
inline constexpr char kManualDuplexModule[] = "RIPFILTER.DLL";
inline constexpr char kManualDuplexEntryPoint[] = "StartManualDuplex";

struct ManualDuplexArguments {
    std::u16string program;
    std::u16string fileList;
};

// A program name that names a file of the RIP filter's directory and nothing else: not empty, no
// '/' or '\', not "." or "..", not longer than the limit.
bool IsPlainProgramName(std::u16string_view name);

// "4 dupx /tmp/vx1A.tmp" for program "dupx" and that file list; false when it would be longer than
// kManualDuplexTextLimit.
bool ManualDuplexArgumentText(std::u16string_view program, std::u16string_view fileList, std::u16string* text);

// Reads an argument text back. False for a text longer than the limit, a count that is not a
// decimal number or exceeds what follows it, a program name not followed by one space, or an empty
// file list.
bool ParseManualDuplexArguments(std::u16string_view text, ManualDuplexArguments* arguments);

// The request to open the RIP filter's custom UI with argument as its text (escaped); false when it
// would be longer than kManualDuplexRequestLimit.
bool ManualDuplexRequestText(std::u16string_view argument, std::u16string* text);
