#pragma once
// Where the RIP filter's own file lies: its encoder and its manual-duplex program are installed there.
#include <string>

// The directory of the library holding the RIP filter's code, ending in its separator ('/', '\' or
// ':'); empty when the module file name is unknown.
std::string RipModuleDirectory();
