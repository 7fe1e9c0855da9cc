#pragma once
// The rule of the ticket readers that an element the ticket does not have is no failure.
#include "platform/com/Hresult.h"

// hr, with ResultNotFound as S_OK.
inline HRESULT Found(HRESULT hr) { return hr == ResultNotFound ? S_OK : hr; }
