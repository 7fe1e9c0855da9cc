#pragma once
// Where the running program finds what ships with it: its own directory, and the printer
// descriptions beside the examples. The command line, the option listing and the CUPS filter
// ask the same way.
#include <string>

// The directory of the running program, without the trailing slash.
std::string ProgramDirectory();

// Where the printer descriptions shipped with xpschain are.
std::string ShippedPrintersDirectory();
