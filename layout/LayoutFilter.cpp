/*
 * Forwards each part hook to the layout engine. ConnectReaderWriter runs the framework connection,
 * then hands the consumer to the engine and reads the LandscapeRotation property into it; the
 * framework's result is returned whatever the property read gives.
 */
#include "layout/LayoutFilter.h"

#include "platform/com/Variant.h"

HRESULT CLayoutFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    return engine.OnFixedDocumentSequence(sequence);
}

HRESULT CLayoutFilter::OnFixedDocument(IFixedDocument* document) { return engine.OnFixedDocument(document); }

HRESULT CLayoutFilter::OnFixedPage(IFixedPage* page) { return engine.OnFixedPage(page); }

HRESULT CLayoutFilter::OnEndOfParts() { return engine.OnEndOfParts(); }

HRESULT CLayoutFilter::ConnectReaderWriter()
{
    const HRESULT hr = CPartLoopFilter::ConnectReaderWriter();
    engine.SetConsumer(consumer.Get());
    if (propertyBag) {
        CVariant rotation;
        if (SUCCEEDED(propertyBag->GetProperty("LandscapeRotation", &rotation)))
            engine.landscapeRotation = rotation.lVal;
    }
    return hr;
}
