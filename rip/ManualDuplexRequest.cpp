#include "rip/ManualDuplexRequest.h"

#include "markup/MarkupText.h"
#include "platform/com/Bstr.h"
#include "platform/desktop/AsyncNotify.h"

namespace {

// The second namespace declaration of the request, which nothing in it refers to.
constexpr char kRequestCompanyNamespace[] = "http://schemas.xpschain.org/printing/2026/manualduplex";

} // namespace

bool IsPlainProgramName(std::u16string_view name)
{
    return !name.empty() && name.size() <= kManualDuplexTextLimit && name != u"." && name != u".." &&
           name.find_first_of(u"/\\") == std::u16string_view::npos;
}

bool ManualDuplexArgumentText(std::u16string_view program, std::u16string_view fileList, std::u16string* text)
{
    // The count is the program's length in UTF-16 units, so "dupx" gives "4 dupx /tmp/vx1A.tmp".
    std::u16string out = Utf8ToUtf16(std::to_string(program.size()));
    out += u' ';
    out += program;
    out += u' ';
    out += fileList;
    if (out.size() > kManualDuplexTextLimit)
        return false;
    *text = std::move(out);
    return true;
}

bool ParseManualDuplexArguments(std::u16string_view text, ManualDuplexArguments* arguments)
{
    const std::size_t space = text.find(u' ');
    // A count of one to three digits is taken; space == 0 refuses an empty count, and since the
    // whole text is at most 259 units, no longer count could fit.
    if (text.size() > kManualDuplexTextLimit || space == 0 || space == std::u16string_view::npos || space > 3)
        return false;
    std::size_t count = 0;
    for (const char16_t c : text.substr(0, space)) {
        if (c < u'0' || c > u'9')
            return false;
        // At most three digits arrive here, so count stays at or below 999 and cannot overflow.
        count = count * 10 + (c - u'0');
    }
    const std::u16string_view rest = text.substr(space + 1);
    // The program name, one space, and a file list of at least one character.
    if (count + 2 > rest.size() || rest[count] != u' ')
        return false;
    // The split goes by count alone, so spaces in either part survive: "4 dupx /tmp/a b" gives
    // program "dupx" and file list "/tmp/a b".
    arguments->program = rest.substr(0, count);
    arguments->fileList = rest.substr(count + 1);
    return true;
}

bool ManualDuplexRequestText(std::u16string_view argument, std::u16string* text)
{
    std::string request = "<?xml version=\"1.0\"?><asyncPrintUIRequest xmlns=\"";
    request += kAsyncUiRequestNamespace;
    request += "\" xmlns:myco=\"";
    request += kRequestCompanyNamespace;
    request += "\"><v1><requestOpen><customUI dll=\"";
    request += kManualDuplexModule;
    request += "\" entrypoint=\"";
    request += kManualDuplexEntryPoint;
    request += "\" bidi=\"false\">";
    // The argument is escaped as element text, so a '<' or '&' in a path cannot end the customUI
    // element or break the request.
    AppendEscapedXml(request, Utf16ToUtf8(argument), EscapeContext::Text);
    request += "</customUI></requestOpen></v1></asyncPrintUIRequest>";
    std::u16string out = Utf8ToUtf16(request);
    // The limit is checked in UTF-16 units after the whole request is converted, leaving room for
    // the terminator in the 2048-byte block.
    if (out.size() > kManualDuplexRequestLimit)
        return false;
    *text = std::move(out);
    return true;
}
