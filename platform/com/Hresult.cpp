#include "platform/com/Hresult.h"

#include <cerrno>
#include <cstdio>

namespace {

const char* HresultText(HRESULT hr)
{
    switch (hr) {
    case S_OK: return "success";
    case S_FALSE: return "success, nothing done";
    case E_NOTIMPL: return "not implemented";
    case E_NOINTERFACE: return "interface not supported";
    case E_POINTER: return "null pointer";
    case E_FAIL: return "failure";
    case E_PENDING: return "not available yet";
    case E_ACCESSDENIED: return "access denied";
    case E_OUTOFMEMORY: return "out of memory";
    case E_INVALIDARG: return "invalid argument";
    case CLASS_E_CLASSNOTAVAILABLE: return "class not available";
    case ResultNotFound: return "not found";
    case ResultDefaulted: return "success, defaults kept";
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): return "file not found";
    case HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED): return "print job cancelled";
    case HRESULT_FROM_WIN32(ERROR_INVALID_DATA): return "invalid data";
    case HRESULT_FROM_WIN32(ERROR_DISK_FULL): return "disk full";
    case HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE): return "file too large";
    case HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND): return "module not found";
    case HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND): return "entry point not found";
    case HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME): return "unknown printer";
    case HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE): return "name too long";
    default: return nullptr;
    }
}

} // namespace

HRESULT HresultFromErrno(int error)
{
    switch (error) {
    case ENOENT: case ENOTDIR: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case EACCES: case EPERM: case EROFS: return E_ACCESSDENIED;
    case ENOMEM: return E_OUTOFMEMORY;
    case ENOSPC: case EDQUOT: return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    case EFBIG: return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    case ENAMETOOLONG: return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    default: return E_FAIL;
    }
}

std::string FormatHresult(HRESULT hr)
{
    char buffer[64];
    const char* text = HresultText(hr);
    if (text)
        std::snprintf(buffer, sizeof buffer, "0x%08X (%s)", static_cast<unsigned>(hr), text);
    else
        std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}
