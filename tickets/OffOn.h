#pragma once
// The options Off and On of the switches in the tickets, by index.
#include <cstdint>

enum class OffOn : std::int32_t { Off = 0, On = 1 };
