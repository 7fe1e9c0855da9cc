/*
 * Embeds one logical page into a composed page: the pointers are checked, then EmbedPageMarkup
 * runs under GuardResult.
 */
#include "layout/PageEmbedder.h"

#include "layout/PlacementText.h"
#include "markup/EmbeddedPageWriter.h"
#include "platform/com/XDException.h"

HRESULT EmbedPage(IFixedPage* page, ComposedPage* composed, const SheetEntry& entry, std::string* error)
{
    if (!page || !composed || !composed->writer)
        return E_POINTER;
    return GuardResult([&] {
        // The embed counter rises before the call, even when the call fails; a clip rectangle that
        // is not Known passes empty text.
        return EmbedPageMarkup(page, *composed->writer, composed->part.page.Get(), TransformText(entry.transform),
                               entry.clip.Known() ? ClipText(entry.clip) : std::string(), ++composed->embedded, error);
    });
}
