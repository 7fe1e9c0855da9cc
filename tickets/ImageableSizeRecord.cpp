/*
 * Reads PageImageableSize from a capabilities document into an ImageableSizeRecord, driven by the
 * kFields table. Each entry gives a property name, whether the property sits under ImageableArea,
 * and the record member that receives it. Each field's path is copied from the PageImageableSize
 * base and then extended. The loop stops at the first failure, and the fields read before it keep
 * their values.
 */
#include "tickets/ImageableSizeRecord.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"

namespace {

// One value: its keyword property, whether it sits inside ImageableArea, and where the record keeps it.
struct ImageableField {
    const char* name;
    bool inArea;
    // A pointer to member lets the one loop write into each field of the record.
    std::int32_t ImageableSizeRecord::*value;
};
constexpr ImageableField kFields[] = {
    {"ImageableSizeWidth", false, &ImageableSizeRecord::imageableWidth},
    {"ImageableSizeHeight", false, &ImageableSizeRecord::imageableHeight},
    {"OriginWidth", true, &ImageableSizeRecord::originWidth},
    {"OriginHeight", true, &ImageableSizeRecord::originHeight},
    {"ExtentWidth", true, &ImageableSizeRecord::extentWidth},
    {"ExtentHeight", true, &ImageableSizeRecord::extentHeight},
};

} // namespace

HRESULT ReadImageableSize(const CTicketDocument& document, ImageableSizeRecord* record)
{
    if (!record)
        return E_POINTER;
    return GuardResult([&] {
        const std::string& psk = document.pskPrefix;
        CXPathBuilder size(document.psfPrefix);
        HRESULT hr = size.AddProperty(psk, "PageImageableSize");
        if (SUCCEEDED(hr))
            hr = document.NodeExists(size.GetPath());
        for (const ImageableField& field : kFields) {
            if (FAILED(hr))
                break;
            // The path is copied so that every field starts from PageImageableSize. Extending size
            // itself would nest each field under the one before.
            CXPathBuilder path = size;
            if (field.inArea)
                hr = path.AddProperty(psk, "ImageableArea");
            if (SUCCEEDED(hr))
                hr = path.AddProperty(psk, field.name);
            if (SUCCEEDED(hr))
                hr = document.GetValueInt(path.GetPath(), &(record->*field.value));
            // S_FALSE from GetValueInt becomes ResultNotFound, so the loop stops and the caller
            // sees the same code for an absent value as for an absent property.
            if (hr == S_FALSE)
                hr = ResultNotFound;
        }
        return hr;
    });
}
