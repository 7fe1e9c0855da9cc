#pragma once
// Packages made the way a hostile or careless producer makes them: chains of resource
// dictionaries, pages naming the package's own structure as an image, a hundred thousand images
// on one page, wrong root elements, OpenXPS pages the XPS 1.0 way, duplicate ZIP entries, huge
// markup. The ZIP is written as given, with no check of what it holds, so that the reader and the
// chain meet them as they come; the fuzz seeds and the end-to-end tests are made with it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Hresult.h"

struct HostileJobKind {
    std::string_view name;
    std::string_view description;
    std::size_t defaultSize = 0;  // the count or byte size that shows the fault; 0 when it takes none
};

// Every kind, in the order xpsgen lists them.
const std::vector<HostileJobKind>& HostileJobKinds();

// Writes the job of that kind at path; size 0 takes the kind's default. E_INVALIDARG with *error
// for an unknown kind.
HRESULT WriteHostileJob(const std::string& path, std::string_view kind, std::size_t size, std::string* error);
