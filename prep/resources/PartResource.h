#pragma once
// What an overlay adds to the package as a part of its own, a font or an image: the one way such a
// part is written, its bytes after the part is told what it holds. Each kind says what makes two
// resources the same, the part's name and kind, and gives the bytes.
#include <string>

#include "platform/com/Guid.h"
#include "platform/com/Hresult.h"
#include "platform/pipeline/XpsParts.h"

class CPartResource {
public:
    virtual ~CPartResource() = default;
    // Makes the content (GetContent), describes part (DescribePart), then writes the content into
    // stream; the caller closes it. The first failure is returned.
    HRESULT WritePart(IPartBase* part, IPrintWriteStream* stream);
    // What makes two resources the same (a font face, an image file), compared exactly.
    HRESULT GetKey(std::string* key) const;
    // The name a new part of this resource gets.
    HRESULT GetPartName(std::string* name) const;
    // The interface of the part kind asked from the consumer: IPartFont or IPartImage.
    virtual const IID& PartInterface() const = 0;
    // Why making the part's content failed, when the resource can say better than its HRESULT.
    virtual std::string FailureReason() const { return {}; }

protected:
    // The key and the part name (see GetKey, GetPartName).
    virtual std::string Key() const = 0;
    virtual std::string PartName() const = 0;
    // The part's bytes, made when first asked; *content stays valid while the resource lives.
    virtual HRESULT GetContent(const std::string** content) = 0;
    // Tells part, of the kind PartInterface names, its content type and how it is stored;
    // E_NOINTERFACE for a part of another kind.
    virtual HRESULT DescribePart(IPartBase* part) = 0;
};
