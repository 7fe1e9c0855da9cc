#include "platform/com/ComBase.h"

std::int32_t PlatformLiveObjectCount() { return ModuleLiveObjectCount(); }
