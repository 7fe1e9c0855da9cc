/*
 * Asks the CUPS scheduler for a queue's default options and splits a job's options into those that
 * only repeat a queue default and the job's own. QueueDefaultOptions copies each name/value pair
 * out of the cups_dest_t that cupsGetNamedDest returns, then frees it. SeparateQueueDefaults first
 * compares names and values ignoring case, then moves to the defaults any Duplex that matches a
 * sides already counted as a default.
 */
#include "integration/cups/QueueDefaults.h"

#include <cups/cups.h>
#include <strings.h>

CupsOptionList QueueDefaultOptions(const std::string& queue)
{
    CupsOptionList options;
    // An empty queue name returns an empty list without asking the scheduler.
    cups_dest_t* dest = queue.empty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return options;
    for (int i = 0; i < dest->num_options; ++i)
        options.emplace_back(dest->options[i].name, dest->options[i].value);
    // The pairs were copied into std::string above, so freeing the dest leaves the list intact.
    cupsFreeDests(1, dest);
    return options;
}

namespace {

// CUPS adds the PPD's Duplex for the job's sides: "sides=one-sided" brings "Duplex=None".
const char* DuplexOfSides(const std::string& sides)
{
    // For example "two-sided-short-edge" gives "DuplexTumble"; every other value, unknown ones
    // included, gives "None".
    return sides == "two-sided-long-edge" ? "DuplexNoTumble" : sides == "two-sided-short-edge" ? "DuplexTumble" : "None";
}

} // namespace

void SeparateQueueDefaults(const CupsOptionList& given, const CupsOptionList& queueDefaults, CupsOptionList* defaults,
                           CupsOptionList* own)
{
    for (const auto& option : given) {
        // Each given option is classed on its own, so a repeated option lands on the same side
        // each time.
        bool isDefault = false;
        for (const auto& [name, value] : queueDefaults)
            isDefault = isDefault || (strcasecmp(name.c_str(), option.first.c_str()) == 0 &&
                                      strcasecmp(value.c_str(), option.second.c_str()) == 0);
        (isDefault ? defaults : own)->push_back(option);
    }
    // A Duplex that CUPS made of a default sides is a default too.
    for (const auto& [name, value] : CupsOptionList(*defaults)) {
        // The loop walks a copy of *defaults because erase_if below appends to *defaults, which
        // could invalidate iterators over the live vector. With a default
        // sides=two-sided-long-edge, an own Duplex=DuplexNoTumble moves to the defaults; this
        // match is case-sensitive.
        if (name != "sides")
            continue;
        std::erase_if(*own, [&](const auto& option) {
            const bool repeats = option.first == "Duplex" && option.second == DuplexOfSides(value);
            if (repeats)
                defaults->push_back(option);
            return repeats;
        });
    }
}
