#pragma once
// The inflated bytes of the resource parts read most recently (fonts, images, profiles,
// dictionaries), kept within a budget. Every page names its font and the RIP hands it to the
// converter once per page: without this, a shared font was inflated again for each page.
// Shared by every filter thread; the least recently used part goes first when the budget is full.
#include <string>

#include "parts/BudgetCache.h"

using CInflatedPartCache = CBudgetCache<std::string, std::string>;
