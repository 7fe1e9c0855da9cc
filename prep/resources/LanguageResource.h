#pragma once
// The printer driver's language module, whose string table holds the month and weekday names and
// the AM/PM texts of headers and footers: "LangDllName64" names it, beside the driver's
// configuration module, which stands in when it cannot be loaded. Loaded for one text, freed
// with this object.
#include <cstdint>
#include <string>

#include "platform/module/Module.h"
#include "platform/pipeline/PipelineFilter.h"
#include "platform/spooler/Spooler.h"

class CLanguageResource {
public:
    CLanguageResource() = default;
    CLanguageResource(const CLanguageResource&) = delete;
    CLanguageResource& operator=(const CLanguageResource&) = delete;
    ~CLanguageResource();

    // Finds the driver's configuration module through printer, puts the property's module name
    // behind its directory and loads it, else the configuration module itself. A path longer
    // than the platform takes is refused (HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)), never
    // cut; HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when neither module loads.
    HRESULT Load(HPRINTER printer, IPrintPipelinePropertyBag* propertyBag);
    // The string id of the module; HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when it has none.
    HRESULT LoadName(std::uint32_t id, std::string* text) const;
    // The path the module was loaded from.
    const std::string& Path() const { return path_; }

private:
    HMODULE module_ = nullptr;
    std::string path_;
};

// A text property of the bag; empty when absent or not text.
std::string GetTextProperty(IPrintPipelinePropertyBag* propertyBag, const char* name);
