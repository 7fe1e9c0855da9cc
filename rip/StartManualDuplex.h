#pragma once
// The RIP filter's custom UI entry point, called on the user's desktop with the argument text of a
// manual-duplex request ("<count> <program> <file list>").
extern "C" {
// Starts the program named in text from the RIP filter's directory with the arguments
// "<language id> <file list>" and waits for it to end. Refuses (starts nothing) a null or malformed
// text, a program name that is not a plain file name, and an unknown filter directory. Always
// answers an empty text that stays the module's.
const char16_t* StartManualDuplex(const char16_t* text);
}
