#pragma once
// The layout filter: several pages per sheet, posters, binding, blank back sides for two-sided
// printing and the input bins of the first pages. Its hooks hand every part to the layout engine.
#include "framework/PartLoopFilter.h"
#include "layout/LayoutEngine.h"

class CLayoutFilter final : public CPartLoopFilter {
public:
    CLayoutFilter() : engine(ticketStore, privateNamespace) {}

protected:
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT OnFixedDocument(IFixedDocument* document) override;
    HRESULT OnFixedPage(IFixedPage* page) override;
    HRESULT OnEndOfParts() override;
    // The framework's connection, then the LandscapeRotation property (its failure changes nothing).
    HRESULT ConnectReaderWriter() override;

private:
    LayoutEngine engine;
};
