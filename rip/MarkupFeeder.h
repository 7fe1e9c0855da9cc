#pragma once
// Feeds one page to XPSFEED: the page values first, then every element and attribute of the page
// markup as SAX delivers them, with resource dictionaries named by Source fed in place (one that
// cannot be fed fails the page, naming the page and the Source). Character data never reaches the
// converter. At every end of an ImageBrush, and every few hundred element ends, the print job is
// checked for cancellation.
#include <cstdint>
#include <memory>
#include <string>

#include "markup/SaxHandlerBase.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsParts.h"
#include "platform/spooler/Spooler.h"
#include "rip/PageDeviceRecord.h"
#include "rip/XpsFeedLibrary.h"

class CMarkupFeeder final : public CSaxHandlerBase {
public:
    // Feeds through keptFeed, the job's XPSFEED, or loads XPSFEED for itself when it is null; opens
    // the printer for the cancellation check when printerName is not empty. pageSetup is on for a
    // page and off for a remote dictionary (no page values are sent then, and the dictionary's own
    // Source references are not followed).
    CMarkupFeeder(IFixedPage* page, const PageDeviceRecord& device, void* controlHandle, void* feedHandle,
                  bool pageSetup, const std::string& printerName, std::uint32_t jobId,
                  const XpsFeedLibrary* keptFeed = nullptr);

    // Feeds part (the page, or a dictionary of it) and answers the parse's result: E_FAIL when
    // XPSFEED is missing or refuses a call, 0x8007003F when the job was cancelled. *errorMessage
    // (optional) receives a reason naming the part or the library.
    HRESULT Feed(IPartBase* part, std::string* errorMessage);

    HRESULT startDocument() override;
    HRESULT startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                         SaxAttributes attributes) override;
    HRESULT endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;

private:
    ~CMarkupFeeder() override;

    bool JobCancelled() const;
    // Feeds the dictionary named by dictionarySource; on failure *why tells what is wrong with it.
    HRESULT FeedRemoteDictionary(std::string* why);

    ComPtr<IFixedPage> page;
    const XpsFeedLibrary* keptFeed;
    std::unique_ptr<const XpsFeedLibrary> ownFeed;  // loaded for this feed alone when none is kept
    const XpsFeedLibrary& xpsFeed;
    std::string lastElement;
    bool elementOpen = false;
    std::string dictionarySource;
    bool dictionaryPending = false;
    bool pageSetup;
    PageDeviceRecord device;
    void* controlHandle;
    void* feedHandle;
    HPRINTER printer = nullptr;
    std::uint32_t jobId;
    std::uint32_t elementsSinceCheck = 0;
};
