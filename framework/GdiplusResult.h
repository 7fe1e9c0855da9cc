#pragma once
// The HRESULT of a graphics operation's status, for the filters that build matrices or images.
#include "platform/com/Hresult.h"
#include "platform/gdiplus/GdiplusStatus.h"

// Ok S_OK, InvalidParameter E_INVALIDARG, OutOfMemory and ObjectBusy E_OUTOFMEMORY,
// InsufficientBuffer E_PENDING, NotImplemented E_NOTIMPL, FileNotFound 0x80070002, AccessDenied
// E_ACCESSDENIED, anything else (Win32Error included: the stand-in keeps no last error) E_FAIL.
HRESULT HresultFromGdiplusStatus(Gdiplus::Status status);
