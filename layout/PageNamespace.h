#pragma once
// The markup namespace of a FixedPage (XPS 1.0 or OpenXPS), read from its root element alone, so
// that the pages the layout filter makes for a job are in the job's own namespace.
#include <string>

#include "platform/pipeline/XpsParts.h"

// *uri receives the root element's namespace. The parse stops at the root element; a page that
// cannot be read fails with the reason in *error.
HRESULT ReadPageNamespace(IPartBase* page, std::string* uri, std::string* error);
