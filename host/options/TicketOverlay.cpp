/*
 * Merges a job-options ticket delta into an existing ticket tree. OverlayTicket walks the delta's
 * children, pairs each with a base child through Counterpart, and recurses into matched features,
 * properties and options. The two Apply functions parse the PrintTicket texts, prepare the base,
 * run the overlay at the top level and write the result back as XML.
 */
#include "host/options/TicketOverlay.h"

#include "platform/com/XDException.h"
#include "platform/printticket/TicketReader.h"
#include "platform/printticket/TicketWriter.h"

namespace joboptions {

using printschema::PsKind;
using printschema::PsNode;

namespace {

// The member of base that d lands on; null when d is new there.
PsNode* Counterpart(PsNode* base, const PsNode& d)
{
    // The first child of the same kind and name wins; a later duplicate is never reached.
    for (PsNode& held : base->children) {
        if (held.kind != d.kind)
            continue;
        // One value per holder, whatever it is called.
        if (d.kind == PsKind::kValue || held.name == d.name)
            return &held;
    }
    return nullptr;
}

} // namespace

void OverlayTicket(PsNode* base, const PsNode& delta)
{
    for (const PsNode& d : delta.children) {
        PsNode* held = Counterpart(base, d);
        switch (d.kind) {
        case PsKind::kFeature:
        case PsKind::kProperty:
            if (held)
                OverlayTicket(held, d);
            else
                base->Add(d);
            break;
        case PsKind::kOption:
            // Same-named options merge their scored properties; the base's other options stay.
            if (held) {
                OverlayTicket(held, d);
            } else {
                // A feature selects one option: another one takes the place of the base's.
                std::erase_if(base->children, [](const PsNode& child) { return child.kind == PsKind::kOption; });
                base->Add(d);
            }
            break;
        // Scored properties, parameter inits, values and any other kind are replaced whole, not
        // merged.
        default:
            if (held)
                *held = d;
            else
                base->Add(d);
            break;
        }
    }
}

HRESULT ApplyOptionsTicket(std::string_view jobTicket, std::string_view delta, std::string_view defaults,
                           std::string* merged, std::string* error)
{
    return GuardResult([&] {
        PsNode base, options, printer;
        // The delta is read first, the job and default tickets only when non-empty, so an empty
        // one leaves its tree default-constructed.
        HRESULT hr = printschema::ReadPrintSchemaDocument(delta, "PrintTicket", &options, error);
        if (SUCCEEDED(hr) && !jobTicket.empty())
            hr = printschema::ReadPrintSchemaDocument(jobTicket, "PrintTicket", &base, error);
        if (SUCCEEDED(hr) && !defaults.empty())
            hr = printschema::ReadPrintSchemaDocument(defaults, "PrintTicket", &printer, error);
        if (FAILED(hr))
            return hr;
        // Without a job ticket, the base takes the delta's root name, so the result is written
        // under the same root.
        if (jobTicket.empty())
            base.name = options.name;
        // Done before the overlay, so the delta's members then replace those of the copied default
        // property and its other members stay.
        for (const PsNode& element : options.children) {
            if (element.kind != PsKind::kProperty || base.Find(PsKind::kProperty, element.name))
                continue;
            if (const PsNode* standard = printer.Find(PsKind::kProperty, element.name))
                base.Add(*standard);
        }
        OverlayTicket(&base, options);
        *merged = printschema::WritePrintSchemaDocument(base);
        return S_OK;
    });
}

HRESULT ApplyOptionsToPartTicket(std::string_view partTicket, std::string_view delta, bool page, std::string* merged,
                                 std::string* error)
{
    return GuardResult([&] {
        PsNode base, options;
        HRESULT hr = printschema::ReadPrintSchemaDocument(delta, "PrintTicket", &options, error);
        if (SUCCEEDED(hr) && !partTicket.empty())
            hr = printschema::ReadPrintSchemaDocument(partTicket, "PrintTicket", &base, error);
        if (FAILED(hr))
            return hr;
        if (partTicket.empty())
            base.name = options.name;
        const printschema::PsName orientation = printschema::Keyword("PageOrientation");
        bool stated = false;
        // Only elements the part ticket already has are overlaid; others are not added, since the
        // job ticket carries them.
        for (const PsNode& element : options.children) {
            if (element.kind == PsKind::kValue)
                continue;
            if (PsNode* held = Counterpart(&base, element)) {
                OverlayTicket(held, element);
                stated = true;
            } else if (page && element.kind == PsKind::kFeature && element.name == orientation) {
                base.Add(element);
                stated = true;
            }
        }
        *merged = stated ? printschema::WritePrintSchemaDocument(base) : std::string(partTicket);
        return S_OK;
    });
}

} // namespace joboptions
