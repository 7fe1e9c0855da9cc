/*
 * Loads the driver's language module by a path built from the configuration module's directory,
 * falling back to the configuration module, and reads its strings by id. The module handle is held
 * until the object is destroyed.
 */
#include "prep/resources/LanguageResource.h"

#include <climits>

#include "platform/com/Variant.h"
#include "platform/module/StringResource.h"

CLanguageResource::~CLanguageResource()
{
    // Only a successful Load leaves a handle to free.
    if (module_)
        FreeLibrary(module_);
}

HRESULT CLanguageResource::Load(HPRINTER printer, IPrintPipelinePropertyBag* propertyBag)
{
    DriverInfo driver;
    HRESULT hr = GetPrinterDriverW(printer, &driver);
    if (FAILED(hr))
        return hr;
    // Without a name, or with a configuration path holding no separator, only the configuration
    // module is tried.
    std::string modulePath = driver.configFile;
    const std::string name = GetTextProperty(propertyBag, "LangDllName64");
    if (!name.empty()) {
        // The last backslash, slash or colon ends the directory: a configuration path of
        // C:\d\cfg.dll with name lang.dll gives C:\d\lang.dll.
        const std::size_t separator = modulePath.find_last_of("\\/:");
        if (separator != std::string::npos)
            modulePath = modulePath.substr(0, separator + 1) + name;
    }
    // A path cut to fit would name another file: refused whole.
    for (const std::string* path : {&modulePath, &driver.configFile}) {
        if (path->size() >= PATH_MAX)
            return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    // The named module is tried first and the configuration module second; path_ records whichever
    // one loaded.
    for (const std::string* path : {&modulePath, &driver.configFile}) {
        module_ = LoadLibraryW(*path);
        if (module_) {
            path_ = *path;
            return S_OK;
        }
    }
    return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
}

HRESULT CLanguageResource::LoadName(std::uint32_t id, std::string* text) const
{
    if (!text)
        return E_POINTER;
    if (!module_)
        return E_PENDING;
    // A count of zero from the string table is taken as an absent id.
    return LoadStringW(module_, id, text) > 0 ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

std::string GetTextProperty(IPrintPipelinePropertyBag* propertyBag, const char* name)
{
    CVariant value;
    // A null bag, a failed lookup and a value that is not a string all give the empty string.
    if (!propertyBag || FAILED(propertyBag->GetProperty(name, &value)) || value.vt != VT_BSTR)
        return {};
    return BstrToUtf8(value.bstrVal);
}
