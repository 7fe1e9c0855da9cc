#pragma once
// The name the preparation filter's messages carry, from whichever of its floors they come.
inline constexpr char kPrepFilterName[] = "prepfilter";
