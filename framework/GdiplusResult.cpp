/*
 * Turns a graphics-library status into the HRESULT the filters return, so matrix and image
 * failures reach the pipeline as ordinary COM codes.
 */
#include "framework/GdiplusResult.h"

HRESULT HresultFromGdiplusStatus(Gdiplus::Status status)
{
    switch (status) {
    case Gdiplus::Ok: return S_OK;
    case Gdiplus::InvalidParameter: return E_INVALIDARG;
    // ObjectBusy shares OutOfMemory's code, so callers see both as a shortage of resources.
    case Gdiplus::OutOfMemory:
    case Gdiplus::ObjectBusy: return E_OUTOFMEMORY;
    case Gdiplus::InsufficientBuffer: return ResultNotAvailable;
    case Gdiplus::NotImplemented: return E_NOTIMPL;
    case Gdiplus::FileNotFound: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case Gdiplus::AccessDenied: return E_ACCESSDENIED;
    default: return E_FAIL;
    }
}
