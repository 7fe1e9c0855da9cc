/*
 * Builds a test XPS job in code and streams it, part by part, into an IXpsDocumentConsumer: either
 * one the caller supplies or a package writer opened on a file. CJobBuilder first makes the font
 * part, and the image part if asked for, once. It then sends the package, the sequence and each
 * document. For every page it writes the markup, links the shared parts with SetPagePart and sends
 * the page before building the next. Any failing call throws, and SendGeneratedJob runs the
 * builder inside GuardResult and reports the resulting HRESULT with a message.
 */
#include "tools/JobGenerator.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/com/XDException.h"
#include "host/package/PackageWriter.h"
#include "host/package/PartFactory.h"
#include "platform/com/ComPtr.h"
#include "tools/GeneratedImage.h"
#include "tools/SystemFont.h"

namespace {

constexpr const char* kObfuscatedFontName = "/Resources/Fonts/5A7C2E91-3B4D-4F60-8A1E-C2D3E4F5A6B7.odttf";
constexpr const char* kPlainFontName = "/Resources/Fonts/DejaVuSans.ttf";
constexpr const char* kImageName = "/Resources/Images/gradient.png";
// Holds '&' and '<', which EscapeText must turn into entities before the text goes into a
// UnicodeString attribute.
constexpr const char* kSampleText = "The quick brown fox jumps over the lazy dog; 0123456789 (&) <markup>.";

// Numbers in markup: two decimals with a dot.
std::string Num(double value)
{
    // For example, 816 gives "816.00" and 40.8 gives "40.80"; 32 bytes is ample for page
    // coordinates.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Works one character at a time, so the '&' of an entity it has just written is never escaped
// again: "a<b&c" becomes "a&lt;b&amp;c".
std::string EscapeText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Makes a part of the asked kind with the given content, complete (its stream closed).
template <class Interface>
ComPtr<Interface> MakePart(IXpsDocumentConsumer* consumer, const std::string& uri, std::string_view content)
{
    // GetNewEmptyPart returns both the part, typed by IidOf<Interface>(), and a stream for its
    // bytes. The content goes in one WriteBytes call, so its size must fit a ULONG. The stream is
    // closed before the part is returned.
    ComPtr<Interface> part;
    ComPtr<IPrintWriteStream> stream;
    ThrowIfFailed(consumer->GetNewEmptyPart(uri.c_str(), IidOf<Interface>(), part.PutVoid(), stream.Put()));
    ULONG written = 0;
    ThrowIfFailed(stream->WriteBytes(content.data(), static_cast<ULONG>(content.size()), &written));
    stream->Close();
    return part;
}

// The ticket of a landscape page.
const std::string& LandscapeTicket()
{
    // Built once, on first use. SendPage gives it to every landscape page in place of
    // settings_.pageTicket, so a landscape page never carries the caller's page ticket.
    static const std::string ticket =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">\n"
        "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>\n"
        "</psf:PrintTicket>\n";
    return ticket;
}

// An empty xml passes null to the Create call; otherwise a complete ticket part is made at uri.
ComPtr<IPartPrintTicket> MakeTicket(IXpsDocumentConsumer* consumer, const std::string& uri, const std::string& xml)
{
    return xml.empty() ? nullptr : MakePart<IPartPrintTicket>(consumer, uri, xml);
}

// Holds the state of one send: the borrowed consumer and settings, and the font and image parts
// that every page shares. Send is its one entry point.
class CJobBuilder {
public:
    CJobBuilder(IXpsDocumentConsumer* consumer, const JobGenSettings& settings) : consumer_(consumer), settings_(settings) {}

    // Sends in nesting order: shared resources, package, sequence, then each document followed by
    // its pages, and finally CloseSender. Page numbers run across documents: with 2 documents of 3
    // pages, page 1 of document 2 is number 4 of 6.
    void Send()
    {
        LoadResources();
        ComPtr<IXpsDocument> package;
        ThrowIfFailed(CreateXpsDocument(nullptr, package.Put()));
        ThrowIfFailed(consumer_->SendXpsDocument(package.Get()));
        ComPtr<IFixedDocumentSequence> sequence;
        ThrowIfFailed(CreateFixedDocumentSequence("/FixedDocumentSequence.fdseq",
                                                  MakeTicket(consumer_, "/Metadata/Job_PT.xml", settings_.jobTicket).Get(),
                                                  sequence.Put()));
        ThrowIfFailed(consumer_->SendFixedDocumentSequence(sequence.Get()));
        const int total = settings_.documents * settings_.pagesPerDocument;
        for (int d = 1; d <= settings_.documents; ++d) {
            // Each document has its own folder, so page names restart per document without
            // colliding, e.g. /Documents/2/Pages/1.fpage.
            const std::string folder = "/Documents/" + std::to_string(d);
            ComPtr<IFixedDocument> document;
            ThrowIfFailed(CreateFixedDocument((folder + "/FixedDocument.fdoc").c_str(),
                                              MakeTicket(consumer_, folder + "/Document_PT.xml", settings_.documentTicket).Get(),
                                              document.Put()));
            ThrowIfFailed(consumer_->SendFixedDocument(document.Get()));
            for (int p = 1; p <= settings_.pagesPerDocument; ++p)
                SendPage(folder, p, (d - 1) * settings_.pagesPerDocument + p, total);
        }
        ThrowIfFailed(consumer_->CloseSender());
    }

private:
    void LoadResources()
    {
        // An empty fontPath falls back to FindSystemTrueTypeFont, which may also give an empty
        // path; the file is read whole into memory.
        const std::string path = settings_.fontPath.empty() ? FindSystemTrueTypeFont() : settings_.fontPath;
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // An empty path, an unreadable file or one under 12 bytes all give ERROR_FILE_NOT_FOUND,
        // which SendGeneratedJob turns into its missing-font message.
        if (path.empty() || bytes.size() < 12)
            throw CXDException(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
        fontName_ = settings_.obfuscateFont ? kObfuscatedFontName : kPlainFontName;
        font_ = MakePart<IPartFont>(consumer_, fontName_, bytes);
        ThrowIfFailed(font_->SetFontOptions(settings_.obfuscateFont ? Font_Obfusticate : Font_Normal));
        // image_ stays null without the image setting; PageMarkup and SendPage test image_ rather
        // than the setting.
        if (settings_.image) {
            image_ = MakePart<IPartImage>(consumer_, kImageName, MakeGradientPng());
            ThrowIfFailed(image_->SetImageContent("image/png"));
        }
    }

    // landscapeEvery of 0 or less means none. With 3, job-wide page numbers 3, 6, 9 and so on are
    // landscape.
    bool Landscape(int number) const { return settings_.landscapeEvery > 0 && number % settings_.landscapeEvery == 0; }

    std::string PageMarkup(int number, int total) const
    {
        // A landscape page swaps the sides, so 816x1056 becomes 1056x816.
        const bool turned = Landscape(number);
        const double w = turned ? settings_.pageHeight : settings_.pageWidth;
        const double h = turned ? settings_.pageWidth : settings_.pageHeight;
        std::string xml = "<FixedPage xmlns=\"";
        xml += settings_.openXps ? "http://schemas.openxps.org/oxps/v1.0" : "http://schemas.microsoft.com/xps/2005/06";
        xml += "\" Width=\"" + Num(w) + "\" Height=\"" + Num(h) + "\" xml:lang=\"en-US\">\n";
        // A flat-colour page holds only the fill and the mark and returns early, so paths, image
        // and text are never added. On 816x1056 the mark runs from 40.80,52.80 to 326.40,422.40.
        if (settings_.flatColours) {
            const FlatColour colour = FlatPageColour(number);
            char fill[16];
            // Each channel is 0 to 255, so %02X gives exactly two digits, and "#FF" plus six
            // digits fits in 16 bytes.
            std::snprintf(fill, sizeof fill, "#FF%02X%02X%02X", colour.red, colour.green, colour.blue);
            xml += std::string("<Path Fill=\"") + fill + "\" Data=\"M 0,0 L " + Num(w) + ",0 " + Num(w) + "," + Num(h) + " 0," +
                   Num(h) + " Z\"/>\n";
            xml += "<Path Fill=\"#FF000000\" Data=\"M " + Num(w * 0.05) + "," + Num(h * 0.05) + " L " + Num(w * 0.4) + "," +
                   Num(h * 0.05) + " " + Num(w * 0.4) + "," + Num(h * 0.4) + " " + Num(w * 0.05) + "," + Num(h * 0.4) + " Z\"/>\n";
            return xml + "</FixedPage>\n";
        }
        // A frame 48 units in from each edge, a Bézier curve near the bottom and a
        // half-transparent triangle at fixed coordinates.
        if (settings_.paths) {
            xml += "<Path Stroke=\"#FF3050A0\" StrokeThickness=\"2\" Data=\"M 48,48 L " + Num(w - 48) + ",48 " + Num(w - 48) + "," +
                   Num(h - 48) + " 48," + Num(h - 48) + " Z\"/>\n";
            xml += "<Path Stroke=\"#FFC03030\" StrokeThickness=\"3\" Data=\"M 96," + Num(h - 150) + " C 240," + Num(h - 260) +
                   " 480," + Num(h - 40) + " " + Num(w - 96) + "," + Num(h - 160) + "\"/>\n";
            xml += "<Path Fill=\"#8020A040\" Data=\"M 120,180 L 300,180 210,330 Z\"/>\n";
        }
        // A 120x120 square, 96 units from the top and right edges, is filled by an ImageBrush. Its
        // absolute Viewbox takes 64x64 units of the image and maps them onto the square.
        if (image_) {
            const std::string left = Num(w - 216);
            const std::string right = Num(w - 96);
            xml += "<Path Data=\"M " + left + ",96 L " + right + ",96 " + right + ",216 " + left + ",216 Z\"><Path.Fill>";
            xml += "<ImageBrush ImageSource=\"" + std::string(kImageName) + "\" Viewbox=\"0,0,64,64\" ViewboxUnits=\"Absolute\" Viewport=\"" +
                   left + ",96,120,120\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>\n";
        }
        xml += Glyphs(20, 96, "Page " + std::to_string(number) + " of " + std::to_string(total), "#FF000000");
        // Lines start at 140 and step 18, and the loop stops once a line would pass h - 60, so
        // linesPerPage is only an upper bound. On 816x1056 at most 48 lines fit, the last at 986;
        // on the landscape form, 35.
        for (int line = 0; line < settings_.linesPerPage; ++line) {
            const double y = 140 + line * 18.0;
            if (y > h - 60)
                break;
            xml += Glyphs(12, y, std::to_string(line + 1) + ". " + kSampleText, "#FF202020");
        }
        xml += "</FixedPage>\n";
        return xml;
    }

    // Every run uses the one embedded font and starts at x 72; the text is escaped because it
    // lands in an attribute.
    std::string Glyphs(double size, double y, const std::string& text, const char* fill) const
    {
        return "<Glyphs FontUri=\"" + fontName_ + "\" FontRenderingEmSize=\"" + Num(size) + "\" OriginX=\"72\" OriginY=\"" + Num(y) +
               "\" Fill=\"" + fill + "\" UnicodeString=\"" + EscapeText(text) + "\"/>\n";
    }

    // The part name uses the page's place within its document, while number, counted across the
    // job, decides markup and orientation. The font is linked even on flat-colour pages, whose
    // markup has no Glyphs.
    void SendPage(const std::string& folder, int inDocument, int number, int total)
    {
        const std::string name = folder + "/Pages/" + std::to_string(inDocument) + ".fpage";
        ComPtr<IFixedPage> page = MakePart<IFixedPage>(consumer_, name, PageMarkup(number, total));
        ThrowIfFailed(page->SetPagePart(font_.Get()));
        if (image_)
            ThrowIfFailed(page->SetPagePart(image_.Get()));
        // Landscape pages take LandscapeTicket even when no page ticket was asked for; other pages
        // take settings_.pageTicket, or none when it is empty.
        const std::string& ticket = Landscape(number) ? LandscapeTicket() : settings_.pageTicket;
        if (!ticket.empty()) {
            const std::string ticketName = folder + "/Pages/" + std::to_string(inDocument) + "_PT.xml";
            ThrowIfFailed(page->SetPrintTicket(MakeTicket(consumer_, ticketName, ticket).Get()));
        }
        ThrowIfFailed(consumer_->SendFixedPage(page.Get()));
    }

    IXpsDocumentConsumer* consumer_;
    // Held by reference, so the settings must outlive the builder, as SendGeneratedJob's
    // one-expression use ensures.
    const JobGenSettings& settings_;
    std::string fontName_;
    ComPtr<IPartFont> font_;
    ComPtr<IPartImage> image_;
};

} // namespace

FlatColour FlatPageColour(int page)
{
    static constexpr FlatColour kColours[] = {{230, 25, 75},  {60, 180, 75},  {0, 130, 200},  {245, 130, 48},
                                              {145, 30, 180}, {70, 240, 240}, {240, 50, 230}, {210, 245, 60},
                                              {0, 128, 128},  {170, 110, 40}, {128, 0, 0},    {255, 225, 25}};
    // The index is (page - 1) mod 12 in unsigned arithmetic: page 1 gives the first colour, page
    // 12 the last, and page 13 the first again.
    return kColours[static_cast<unsigned>(page - 1) % std::size(kColours)];
}

// Each level adds only features of its own scope under a shared header declaring the xsi and xsd
// prefixes the integer values need. The page level asks for Letter in portrait, with media size in
// micrometres: 215900 by 279400.
std::string DefaultTicket(TicketLevel level)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1\">\n";
    switch (level) {
    case TicketLevel::Job:
        xml += "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:ParameterInit>\n"
               "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:OneSided\"/></psf:Feature>\n";
        break;
    case TicketLevel::Document:
        xml += "<psf:Feature name=\"psk:DocumentCollate\"><psf:Option name=\"psk:Collated\"/></psf:Feature>\n";
        break;
    case TicketLevel::Page:
        xml += "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaLetter\">"
               "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">215900</psf:Value></psf:ScoredProperty>"
               "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">279400</psf:Value></psf:ScoredProperty>"
               "</psf:Option></psf:Feature>\n"
               "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>\n";
        break;
    }
    xml += "</psf:PrintTicket>\n";
    return xml;
}

HRESULT SendGeneratedJob(IXpsDocumentConsumer* consumer, const JobGenSettings& settings, std::string* error)
{
    if (!consumer)
        return E_POINTER;
    // Checked before any part is made, so bad settings leave the consumer untouched. The 300-unit
    // floor keeps coordinates such as w - 216 and h - 260 positive.
    if (settings.documents < 1 || settings.pagesPerDocument < 1 || settings.pageWidth < 300 || settings.pageHeight < 300) {
        if (error)
            *error = "a job needs at least one document of at least one page, each page at least 300 units wide and high";
        return E_INVALIDARG;
    }
    // The builder lives only for this expression, and its throws come back as hr.
    const HRESULT hr = GuardResult([&] {
        CJobBuilder(consumer, settings).Send();
        return S_OK;
    });
    // The missing-font code gets a hint on installing or giving a font; every other failure gets
    // its formatted HRESULT.
    if (FAILED(hr) && error)
        *error = hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? "no TrueType font to embed (install fonts-dejavu-core or give one)"
                                                                : "making the job failed: " + FormatHresult(hr);
    return hr;
}

HRESULT GenerateXpsJob(const std::string& path, const JobGenSettings& settings, std::string* error)
{
    ComPtr<IXpsDocumentConsumer> writer;
    PackageError opened;
    // The package family follows openXps, the same setting that picks the page namespace, so
    // package and markup agree.
    HRESULT hr = CreateXpsPackageWriter(path, settings.openXps ? xps_names::XpsFamily::OpenXps : xps_names::XpsFamily::Xps, &writer, &opened);
    if (FAILED(hr)) {
        if (error)
            *error = opened.Text();
        return hr;
    }
    hr = SendGeneratedJob(writer.Get(), settings, error);
    // When the writer recorded an error of its own, its text replaces the message from
    // SendGeneratedJob.
    if (FAILED(hr) && error && LastPackageError(writer.Get()).Failed())
        *error = LastPackageError(writer.Get()).Text();
    return hr;
}
