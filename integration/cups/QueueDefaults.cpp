#include "integration/cups/QueueDefaults.h"

#include <cups/cups.h>
#include <strings.h>

CupsOptionList QueueDefaultOptions(const std::string& queue)
{
    CupsOptionList options;
    cups_dest_t* dest = queue.empty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return options;
    for (int i = 0; i < dest->num_options; ++i)
        options.emplace_back(dest->options[i].name, dest->options[i].value);
    cupsFreeDests(1, dest);
    return options;
}

void SeparateQueueDefaults(const CupsOptionList& given, const CupsOptionList& queueDefaults, CupsOptionList* defaults,
                           CupsOptionList* own)
{
    for (const auto& option : given) {
        bool isDefault = false;
        for (const auto& [name, value] : queueDefaults)
            isDefault = isDefault || (strcasecmp(name.c_str(), option.first.c_str()) == 0 &&
                                      strcasecmp(value.c_str(), option.second.c_str()) == 0);
        (isDefault ? defaults : own)->push_back(option);
    }
}
