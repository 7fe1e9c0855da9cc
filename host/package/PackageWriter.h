#pragma once
// Writing the parts a chain sends as an XPS package.
#include <string>

#include "host/package/PackageError.h"
#include "host/package/XpsNames.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

// A consumer that writes a package of the family to path (created or truncated here): the
// sequence, documents and relationships it makes are in the family's namespace, as the pages the
// chain sends should be. Parts are written as they arrive: every page with its relationships as
// soon as it is sent, each resource and ticket once by name however many pages use it (two parts
// of one name with different bytes are an error; so is a resource named like the package's own
// structure), and at CloseSender the regenerated FixedDocument parts (listing exactly the pages
// sent), the FixedDocumentSequence, the package relationships, [Content_Types].xml and the ZIP
// directory, once no part name is found twice among the entries. A font that asks for
// Font_Obfusticate is written as an obfuscated (ODTTF) part keyed by the GUID of its file name,
// which it must carry. Output is deterministic (parts in order of arrival, fixed time stamps, fast
// deflate). Pages sent before any document or sequence get a default one. The file is complete
// only once CloseSender succeeded; after a failure the caller removes it (the writer knows nothing
// of temporary names). Failures are recorded for LastPackageError. GetNewEmptyPart is
// CreateEmptyPart. Used from one thread at a time.
HRESULT CreateXpsPackageWriter(const std::string& path, xps_names::XpsFamily family, ComPtr<IXpsDocumentConsumer>* writer,
                               PackageError* error);
