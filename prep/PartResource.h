#pragma once
// What an overlay adds to the package as a part of its own: a font or an image.
#include <string>

#include "platform/com/Guid.h"
#include "platform/com/Hresult.h"
#include "platform/pipeline/XpsParts.h"

class CPartResource {
public:
    virtual ~CPartResource() = default;
    // Writes the part's content into stream; the caller closes it.
    virtual HRESULT WritePart(IPartBase* part, IPrintWriteStream* stream) = 0;
    // What makes two resources the same (a font face, an image file), compared exactly.
    virtual HRESULT GetKey(std::string* key) = 0;
    // The name a new part of this resource gets.
    virtual HRESULT GetPartName(std::string* name) = 0;
    // The interface of the part kind asked from the consumer: IPartFont or IPartImage.
    virtual const IID& PartInterface() const = 0;
    // Why making the part's content failed, when the resource can say better than its HRESULT.
    virtual std::string FailureReason() const { return {}; }
};
