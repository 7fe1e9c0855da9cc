#pragma once
// Recognising page markup in SAX events: XPS elements by local name in either markup namespace
// (XPS 1.0 and OpenXPS), and attributes by qualified name.
#include <string_view>

#include "platform/xml/Sax.h"

// The page elements the filters that rewrite a page take apart; a page's resources become a
// Canvas's when its content moves into a Canvas.
inline constexpr std::string_view kFixedPageElement = "FixedPage";
inline constexpr std::string_view kFixedPageResources = "FixedPage.Resources";
inline constexpr std::string_view kCanvasResources = "Canvas.Resources";

// Markup compatibility (mc:Ignorable and its kin): its attributes govern the element they stand on
// and what lies inside it.
inline constexpr std::string_view kMarkupCompatibilityNamespace = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// True for the XPS 1.0 and the OpenXPS page markup namespaces.
bool IsXpsNamespace(std::string_view uri);

// True when the element is name ("Canvas", "FixedPage.Resources") in an XPS markup namespace.
bool IsXpsElement(std::string_view uri, std::string_view localName, std::string_view name);

// The attribute of that qualified name ("Fill", "x:Key"), or null.
const SaxAttribute* FindAttribute(SaxAttributes attributes, std::string_view qName);
