#pragma once
// Reading an XPS or OpenXPS package as the parts of one print job.
#include <cstdint>
#include <string>

#include "host/package/PackageError.h"
#include "host/package/XpsNames.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

// Opens the package at path and gives a provider that yields, in job order, the IXpsDocument, the
// IFixedDocumentSequence, then each IFixedDocument followed by its IFixedPage parts, and finally
// success with a null part.
//
// The ZIP directory, content types and package relationships are read here; bad files (not a ZIP,
// truncated, entry names escaping the package or written twice, parts or jobs inflating past the
// limits of kMaxPartSize and kMaxJobSize, no FixedDocumentSequence, a sequence whose root is not
// the FixedDocumentSequence of XPS or OpenXPS or that names no document) fail here with *error
// (optional) naming the part. A job whose documents name no page fails when its end is reached.
// Documents and pages are read as they are yielded: a page's relationships and markup are scanned
// when GetXpsPart reaches it (missing page, markup that is not well-formed, a reference to a
// missing part fail that call), and part contents are inflated again, streamed, only when someone
// asks for a stream, so memory follows the pages in flight. Resources and tickets shared by pages
// are the same objects on every page. Failures after opening are recorded for LastPackageError.
//
// The provider and its parts may be used from any thread; GetXpsPart from one thread at a time.
HRESULT OpenXpsPackage(const std::string& path, ComPtr<IXpsDocumentProvider>* provider, PackageError* error);

// The namespace family of the package a provider from OpenXpsPackage reads, decided by its
// FixedDocumentSequence; XPS 1.0 for any other provider. A package written from it keeps it.
xps_names::XpsFamily PackageFamilyOf(IXpsDocumentProvider* provider);

// The pages of the package a provider from OpenXpsPackage reads; 0 for any other provider, or
// when they cannot be counted.
std::uint64_t PackagePageCount(IXpsDocumentProvider* provider);
