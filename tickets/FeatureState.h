#pragma once
// Where a ticket holds a feature of the layout settings: nowhere, in the job feature, or in the
// document feature (which only the writers make).
#include <cstdint>

enum class FeatureState : std::int32_t { Absent = -1, Job = 0, Document = 1 };
