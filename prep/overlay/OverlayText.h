#pragma once
// The text an overlay draws, watermark or header/footer.
#include <string>

#include "prep/overlay/OverlayContext.h"

// A watermark's chosen text as it stands. A header/footer's line (HeaderFooterText.h), with the
// names of the driver's language module ("LangDllName64", "DataTimeID") when it prints a date or
// time; the module's failure is returned. A date or time format that does not fit its values
// gives E_INVALIDARG and, when formatFault is given, says why in it.
HRESULT BuildOverlayText(const OverlayContext& context, std::string* text, std::string* formatFault);
// Whether the text needs the driver's language module: a header/footer's date or time, printed
// only with a printer.
bool NeedsLanguage(const OverlayContext& context);
