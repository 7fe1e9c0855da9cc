/*
 * Keeps a copy of each named VARIANT in a map under one mutex. Values are copied in on add and
 * copied out on get, so no caller holds the stored copy. Anything raised inside comes back as a
 * failure result through GuardResult.
 */
#include "host/runner/PropertyBag.h"

#include "platform/com/XDException.h"


ComPtr<CPropertyBag> CPropertyBag::Create()
{
    ComPtr<CPropertyBag> bag;
    // Attach takes the new object's first reference without adding another.
    bag.Attach(new CPropertyBag());
    return bag;
}

CPropertyBag::~CPropertyBag() = default;

HRESULT CPropertyBag::AddProperty(const char* name, const VARIANT* value)
{
    if (!name || !value)
        return E_POINTER;
    return GuardResult([&] { return Add(name, value); });
}

HRESULT CPropertyBag::Add(const char* name, const VARIANT* value)
{
    // The copy is made before locking, so a failing VariantCopy leaves the old value in place and
    // holds no lock.
    auto copy = std::make_unique<CVariant>();
    const HRESULT hr = VariantCopy(copy.get(), value);
    if (FAILED(hr))
        return hr;
    // The replaced value is destroyed only after the guard ends, so releasing what it holds runs
    // outside the lock.
    std::unique_ptr<CVariant> replaced;
    {
        std::lock_guard guard(lock_);
        std::unique_ptr<CVariant>& slot = values_[name];
        replaced = std::move(slot);
        slot = std::move(copy);
    }
    return S_OK;
}

HRESULT CPropertyBag::GetProperty(const char* name, VARIANT* value)
{
    if (!name || !value)
        return E_POINTER;
    return GuardResult([&] {
        std::lock_guard guard(lock_);
        const auto it = values_.find(name);
        if (it == values_.end())
            return ResultNotFound;
        // Copied while the lock is held, so a concurrent Add or Delete cannot free the source
        // during the copy.
        return VariantCopy(value, it->second.get());
    });
}

BOOL CPropertyBag::DeleteProperty(const char* name)
{
    if (!name)
        return 0;
    // The removed value outlives the lock for the same reason; an absent name gives S_FALSE and so
    // 0.
    std::unique_ptr<CVariant> removed;
    const HRESULT hr = GuardResult([&] {
        std::lock_guard guard(lock_);
        const auto it = values_.find(name);
        if (it == values_.end())
            return S_FALSE;
        removed = std::move(it->second);
        values_.erase(it);
        return S_OK;
    });
    return hr == S_OK ? 1 : 0;
}
