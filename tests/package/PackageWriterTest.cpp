#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/com/ComBase.h"
#include "platform/com/XDException.h"
#include "host/package/FontObfuscation.h"
#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"
#include "host/package/PartFactory.h"
#include "tests/package/PackageTestSupport.h"
#include "tools/JobGenerator.h"

namespace {

constexpr const char* kFontGuidName = "/Resources/00112233-4455-6677-8899-AABBCCDDEEFF.odttf";

// Creates an empty part of the given interface from the writer and fills its stream. Passing close
// as false leaves the stream open, so a send can be tried before the part is complete.
template <class Interface>
ComPtr<Interface> NewPart(IXpsDocumentConsumer* writer, const std::string& uri, const std::string& content, bool close = true)
{
    ComPtr<Interface> part;
    ComPtr<IPrintWriteStream> stream;
    EXPECT_EQ(writer->GetNewEmptyPart(uri.c_str(), IidOf<Interface>(), part.PutVoid(), stream.Put()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->WriteBytes(content.data(), static_cast<ULONG>(content.size()), &written), S_OK);
    if (close)
        stream->Close();
    return part;
}

std::string Page(const std::string& body)
{
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"200\" Height=\"200\">" + body + "</FixedPage>";
}

class PackageWriterTest : public testing::Test {
protected:
    // No PackageError is passed, so failures here show only through the HRESULT.
    void SetUp() override { ASSERT_EQ(CreateXpsPackageWriter(path_, xps_names::XpsFamily::Xps, &writer_, nullptr), S_OK); }
    // Sends the sequence and then the first document, each with an optional ticket, before the
    // test's pages.
    void Start(IPartPrintTicket* jobTicket = nullptr, IPartPrintTicket* documentTicket = nullptr)
    {
        ComPtr<IFixedDocumentSequence> sequence;
        ASSERT_EQ(CreateFixedDocumentSequence("/FixedDocumentSequence.fdseq", jobTicket, sequence.Put()), S_OK);
        ASSERT_EQ(writer_->SendFixedDocumentSequence(sequence.Get()), S_OK);
        ComPtr<IFixedDocument> document;
        ASSERT_EQ(CreateFixedDocument("/Documents/1/FixedDocument.fdoc", documentTicket, document.Put()), S_OK);
        ASSERT_EQ(writer_->SendFixedDocument(document.Get()), S_OK);
    }

    ScratchDir dir_;
    // Initialized from dir_, which works only because dir_ is declared first and so is constructed
    // first.
    std::string path_ = dir_.Path("out.xps");
    ComPtr<IXpsDocumentConsumer> writer_;
};

TEST_F(PackageWriterTest, WritesResourcesOnceAndListsExactlyThePagesSent)
{
    const std::string fontBytes = "\0\1\0\0 a font of some bytes that are long enough to be obfuscated";
    auto ticket = NewPart<IPartPrintTicket>(writer_.Get(), "/Metadata/Job_PT.xml", "<job/>");
    // Tickets are created as writer parts before Start attaches them to the sequence and the
    // document.
    auto docTicket = NewPart<IPartPrintTicket>(writer_.Get(), "/Metadata/Doc_PT.xml", "<doc/>");
    Start(ticket.Get(), docTicket.Get());
    auto font = NewPart<IPartFont>(writer_.Get(), "/Resources/f.ttf", fontBytes);
    auto image = NewPart<IPartImage>(writer_.Get(), "/Resources/i.png", "png");
    ASSERT_EQ(image->SetImageContent("image/png"), S_OK);
    // All three pages share the one font part; only page 2 also gets the image and a page ticket.
    for (int i = 1; i <= 3; ++i) {
        auto page = NewPart<IFixedPage>(writer_.Get(), "/Documents/1/Pages/" + std::to_string(i) + ".fpage", Page(""));
        ASSERT_EQ(page->SetPagePart(font.Get()), S_OK);
        if (i == 2) {
            ASSERT_EQ(page->SetPagePart(image.Get()), S_OK);
            ASSERT_EQ(page->SetPrintTicket(NewPart<IPartPrintTicket>(writer_.Get(), "/Metadata/P2_PT.xml", "<page/>").Get()), S_OK);
        }
        ASSERT_EQ(writer_->SendFixedPage(page.Get()), S_OK);
    }
    ASSERT_EQ(writer_->CloseSender(), S_OK) << LastPackageError(writer_.Get()).Text();

    auto entries = ReadPackageParts(path_, ZipCheck::kConsistent);
    EXPECT_EQ(entries["/Resources/f.ttf"], fontBytes);
    // The shared font is stored once, however many pages use it.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.first.ends_with(".ttf"); }), 1);
    // The document lists pages by absolute name and ends with the third page.
    EXPECT_NE(entries["/Documents/1/FixedDocument.fdoc"].find("<PageContent Source=\"/Documents/1/Pages/3.fpage\"/></FixedDocument>"),
              std::string::npos);
    // Counting '<' pins the document markup to its fixed number of tags, so no extra PageContent
    // can be listed.
    EXPECT_EQ(std::count(entries["/Documents/1/FixedDocument.fdoc"].begin(), entries["/Documents/1/FixedDocument.fdoc"].end(), '<'), 6);
    const std::string rels = entries["/Documents/1/Pages/_rels/2.fpage.rels"];
    // Page relationships use absolute targets for each resource and for the ticket.
    EXPECT_NE(rels.find("required-resource\" Target=\"/Resources/f.ttf\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("required-resource\" Target=\"/Resources/i.png\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("printticket\" Target=\"/Metadata/P2_PT.xml\""), std::string::npos) << rels;
    EXPECT_NE(entries["/_rels/FixedDocumentSequence.fdseq.rels"].find("/Metadata/Job_PT.xml"), std::string::npos);
    EXPECT_NE(entries["/Documents/1/_rels/FixedDocument.fdoc.rels"].find("/Metadata/Doc_PT.xml"), std::string::npos);
    EXPECT_NE(entries["/[Content_Types].xml"].find("Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\""),
              std::string::npos);
    // The archive must also pass an independent ZIP integrity test.
    const auto [status, output] = RunCommand("unzip -t '" + path_ + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;

    // The reader reads the package back: tickets at each level, resources on the pages.
    ComPtr<IXpsDocumentProvider> provider;
    ASSERT_EQ(OpenXpsPackage(path_, &provider, nullptr), S_OK);
    HRESULT result = E_FAIL;
    const auto parts = DrainProvider(provider.Get(), &result);
    ASSERT_EQ(result, S_OK);
    // Package, sequence, document and three pages; parts[4] is the second page.
    ASSERT_EQ(parts.size(), 6u);
    ComPtr<IFixedPage> second;
    ASSERT_EQ(QueryTo(parts[4].part.Get(), &second), S_OK);
    ComPtr<IPartPrintTicket> readTicket;
    ASSERT_EQ(second->GetPrintTicket(readTicket.Put()), S_OK);
    EXPECT_EQ(PartContent(readTicket.Get()), "<page/>");
    ComPtr<IUnknown> readFont;
    // The font must be reachable by name from the page read back, with its bytes unchanged.
    ASSERT_EQ(second->GetPagePart("/Resources/f.ttf", readFont.Put()), S_OK);
    EXPECT_EQ(PartContent(readFont.Get()), fontBytes);
}

TEST_F(PackageWriterTest, ObfuscatesFontsThatAskForIt)
{
    // Sixty-four bytes, of which only the first 32 are expected to change.
    const std::string fontBytes = std::string("\0\1\0\0", 4) + std::string(60, 'F');
    Start();
    auto font = NewPart<IPartFont>(writer_.Get(), kFontGuidName, fontBytes);
    ASSERT_EQ(font->SetFontOptions(Font_Obfusticate), S_OK);
    auto page = NewPart<IFixedPage>(writer_.Get(), "/Documents/1/Pages/1.fpage", Page(""));
    ASSERT_EQ(page->SetPagePart(font.Get()), S_OK);
    ASSERT_EQ(writer_->SendFixedPage(page.Get()), S_OK);
    ASSERT_EQ(writer_->CloseSender(), S_OK) << LastPackageError(writer_.Get()).Text();

    auto entries = ReadPackageParts(path_, ZipCheck::kConsistent);
    std::string stored = entries[kFontGuidName];
    ASSERT_EQ(stored.size(), fontBytes.size());
    EXPECT_NE(stored.substr(0, 32), fontBytes.substr(0, 32));
    EXPECT_EQ(stored.substr(32), fontBytes.substr(32));
    // Applying the same transform with the key from the name restores the original, so the
    // operation is its own inverse.
    ApplyFontObfuscation(*FontObfuscationKeyOf(kFontGuidName), 0, reinterpret_cast<std::uint8_t*>(stored.data()), stored.size());
    EXPECT_EQ(stored, fontBytes);
    EXPECT_NE(entries["/[Content_Types].xml"].find("Extension=\"odttf\" ContentType=\"application/vnd.ms-package.obfuscated-opentype\""),
              std::string::npos);
}

TEST_F(PackageWriterTest, RefusesObfuscationWithoutAGuidName)
{
    Start();
    auto font = NewPart<IPartFont>(writer_.Get(), "/Resources/Arial.ttf", "font");
    ASSERT_EQ(font->SetFontOptions(Font_Obfusticate), S_OK);
    auto page = NewPart<IFixedPage>(writer_.Get(), "/Documents/1/Pages/1.fpage", Page(""));
    ASSERT_EQ(page->SetPagePart(font.Get()), S_OK);
    EXPECT_EQ(writer_->SendFixedPage(page.Get()), E_INVALIDARG);
    EXPECT_EQ(LastPackageError(writer_.Get()).part, "/Resources/Arial.ttf");
    // The failure sticks, so closing fails with the same code.
    EXPECT_EQ(writer_->CloseSender(), E_INVALIDARG);
}

// Small parts are told apart by the bytes kept, large ones by reading the first part again; both
// by every byte, so parts that differ only at their end or in length are two parts.
TEST(PackageWriterSharedParts, OneNameTwoContentsIsAnErrorButEqualCopiesAreOne)
{
    // Four bytes and 200 KiB, one for each of the two ways the writer tells parts apart.
    for (const std::size_t size : {std::size_t{4}, std::size_t{200} * 1024}) {
        const std::string content(size, 'x');
        std::string lastByteOff = content;
        lastByteOff.back() = 'y';
        const struct {
            std::string second;
            HRESULT expected;
        } cases[] = {{content, S_OK}, {lastByteOff, E_INVALIDARG}, {content + "x", E_INVALIDARG}, {content.substr(1), E_INVALIDARG}};
        for (const auto& c : cases) {
            ScratchDir dir;
            ComPtr<IXpsDocumentConsumer> writer;
            ASSERT_EQ(CreateXpsPackageWriter(dir.Path("out.xps"), xps_names::XpsFamily::Xps, &writer, nullptr), S_OK);
            HRESULT hr = S_OK;
            // The same page name is sent twice, each time with an image named /Resources/i.png,
            // first with content and then with the case's bytes; hr keeps the second send's
            // result.
            for (const std::string* bytes : {&content, &c.second}) {
                auto page = NewPart<IFixedPage>(writer.Get(), "/Documents/1/Pages/1.fpage", Page(""));
                ASSERT_EQ(page->SetPagePart(NewPart<IPartImage>(writer.Get(), "/Resources/i.png", *bytes).Get()), S_OK);
                hr = writer->SendFixedPage(page.Get());
            }
            EXPECT_EQ(hr, c.expected) << "size " << size << ", second part of " << c.second.size() << " bytes";
            if (FAILED(hr)) {
                const PackageError error = LastPackageError(writer.Get());
                // The error names the resource, not the page.
                EXPECT_EQ(error.part, "/Resources/i.png");
                EXPECT_NE(error.message.find("two different parts"), std::string::npos) << error.Text();
            }
        }
    }
}

// Content types and relationships are the writer's own: a resource of such a name would give the
// package the name twice.
TEST(PackageWriterSharedParts, RefusesResourcesNamedLikeThePackageStructure)
{
    // Content types, root relationships and a page's relationships.
    for (const char* name : {"/[Content_Types].xml", "/_rels/.rels", "/Documents/1/Pages/_rels/1.fpage.rels"}) {
        ComPtr<IXpsDocumentConsumer> writer;
        ScratchDir dir;
        ASSERT_EQ(CreateXpsPackageWriter(dir.Path("out.xps"), xps_names::XpsFamily::Xps, &writer, nullptr), S_OK);
        auto page = NewPart<IFixedPage>(writer.Get(), "/Documents/1/Pages/1.fpage", Page(""));
        ASSERT_EQ(page->SetPagePart(NewPart<IPartImage>(writer.Get(), name, "png").Get()), S_OK);
        EXPECT_EQ(writer->SendFixedPage(page.Get()), E_INVALIDARG) << name;
        const PackageError error = LastPackageError(writer.Get());
        // Here the error names the page that refers to the resource, and the message quotes the
        // reserved name.
        EXPECT_EQ(error.part, "/Documents/1/Pages/1.fpage");
        EXPECT_NE(error.message.find(std::string("names ") + name), std::string::npos) << error.Text();
        EXPECT_EQ(writer->CloseSender(), E_INVALIDARG);
    }
}

// The last check before the directory: a page that took the name of the package relationships
// leaves two entries of that name, and the package is not finished.
TEST_F(PackageWriterTest, APackageWithANameTwiceIsNotFinished)
{
    Start();
    // The send is accepted; the duplicate name is caught only when closing.
    ASSERT_EQ(writer_->SendFixedPage(NewPart<IFixedPage>(writer_.Get(), "/_rels/.rels", Page("")).Get()), S_OK);
    EXPECT_TRUE(FAILED(writer_->CloseSender()));
    const PackageError error = LastPackageError(writer_.Get());
    EXPECT_EQ(error.part, "/_rels/.rels");
    EXPECT_NE(error.message.find("twice"), std::string::npos) << error.Text();
}

TEST_F(PackageWriterTest, PagesOfOneNameStayDistinct)
{
    Start();
    auto page = NewPart<IFixedPage>(writer_.Get(), "/Documents/1/Pages/1.fpage", Page(""));
    ASSERT_EQ(writer_->SendFixedPage(page.Get()), S_OK);
    // Sending the same page object twice is accepted; the second copy is stored as 1-2.fpage and
    // listed in the document under that name.
    ASSERT_EQ(writer_->SendFixedPage(page.Get()), S_OK);
    ASSERT_EQ(writer_->CloseSender(), S_OK);
    auto entries = ReadPackageParts(path_, ZipCheck::kConsistent);
    EXPECT_EQ(entries.count("/Documents/1/Pages/1.fpage"), 1u);
    EXPECT_EQ(entries.count("/Documents/1/Pages/1-2.fpage"), 1u);
    EXPECT_NE(entries["/Documents/1/FixedDocument.fdoc"].find("1-2.fpage"), std::string::npos);
}

TEST_F(PackageWriterTest, PartsSentBeforeTheirStreamClosedAreNamed)
{
    Start();
    auto page = NewPart<IFixedPage>(writer_.Get(), "/Documents/1/Pages/1.fpage", Page(""), false);
    // A page whose stream is still open cannot be sent yet.
    EXPECT_EQ(writer_->SendFixedPage(page.Get()), ResultNotAvailable);
    EXPECT_EQ(LastPackageError(writer_.Get()).part, "/Documents/1/Pages/1.fpage");
}

// A page whose content stream breaks half way.
class CFailingPage final : public CComBase<IFixedPage> {
public:
    class CStream final : public CComBase<IPrintReadStream> {
    public:
        HRESULT Seek(std::int64_t, std::uint32_t, std::uint64_t*) override { return E_NOTIMPL; }
        HRESULT ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* end) override
        {
            // Only the first call succeeds, handing out five bytes; every later call fails.
            if (calls_++ > 0)
                return E_ACCESSDENIED;
            *read = std::min<ULONG>(size, 5);
            std::memcpy(buffer, "<Fixe", *read);
            *end = 0;
            return S_OK;
        }

    private:
        int calls_ = 0;
    };
    // Each comma expression stores the value, then returns S_OK.
    HRESULT GetUri(std::string* uri) override { return *uri = "/broken.fpage", S_OK; }
    HRESULT GetStream(IPrintReadStream** stream) override { return *stream = new CStream, S_OK; }
    HRESULT GetPartCompression(EXpsCompressionOptions* c) override { return *c = Compression_Normal, S_OK; }
    HRESULT SetPartCompression(EXpsCompressionOptions) override { return S_OK; }
    HRESULT GetPrintTicket(IPartPrintTicket**) override { return ResultNotFound; }
    HRESULT SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }
    HRESULT GetPagePart(const char*, IUnknown**) override { return ResultNotFound; }
    HRESULT GetWriteStream(IPrintWriteStream**) override { return E_NOTIMPL; }
    HRESULT SetPagePart(IUnknown*) override { return E_NOTIMPL; }
    HRESULT DeleteResource(const char*) override { return E_NOTIMPL; }
    // Borrows the iterator of a fresh empty part, so this page reports no resources.
    HRESULT GetXpsPartIterator(IXpsPartIterator** iterator) override
    {
        ComPtr<IFixedPage> empty;
        ComPtr<IPrintWriteStream> stream;
        ThrowIfFailed(CreateEmptyPart("/empty.fpage", IFixedPage::kIid, empty.PutVoid(), stream.Put()));
        return empty->GetXpsPartIterator(iterator);
    }
};

TEST_F(PackageWriterTest, AFailingContentStreamFailsThePageAndTheJob)
{
    Start();
    ComPtr<IFixedPage> page;
    page.Attach(new CFailingPage);
    // The writer passes the stream's own HRESULT through and names the page.
    EXPECT_EQ(writer_->SendFixedPage(page.Get()), E_ACCESSDENIED);
    EXPECT_EQ(LastPackageError(writer_.Get()).part, "/broken.fpage");
    auto next = NewPart<IFixedPage>(writer_.Get(), "/Documents/1/Pages/1.fpage", Page(""));
    // A valid page sent after the failure is refused with the same code, and so is closing.
    EXPECT_EQ(writer_->SendFixedPage(next.Get()), E_ACCESSDENIED);
    EXPECT_EQ(writer_->CloseSender(), E_ACCESSDENIED);
}

TEST(PackageWriterOutput, IsTheSameBytesEveryRun)
{
    ScratchDir dir;
    JobGenSettings settings;
    settings.documents = 2;
    settings.pagesPerDocument = 3;
    settings.pageTicket = DefaultTicket(TicketLevel::Page);
    std::string error;
    // Generating from the same settings twice must give byte-identical files.
    ASSERT_EQ(GenerateXpsJob(dir.Path("a.xps"), settings, &error), S_OK) << error;
    ASSERT_EQ(GenerateXpsJob(dir.Path("b.xps"), settings, &error), S_OK) << error;
    EXPECT_EQ(ReadFile(dir.Path("a.xps")), ReadFile(dir.Path("b.xps")));
    // Reading and writing it again gives the same package.
    CopyPackage(dir.Path("a.xps"), dir.Path("c.xps"));
    // Copied parts are compared by name and content, not as raw ZIP bytes.
    EXPECT_EQ(ReadPackageParts(dir.Path("a.xps"), ZipCheck::kConsistent), ReadPackageParts(dir.Path("c.xps"), ZipCheck::kConsistent));
}

TEST(PackageWriterOutput, UnwritableFileFailsAtCreation)
{
    ComPtr<IXpsDocumentConsumer> writer;
    PackageError error;
    // Creation fails because the directory does not exist; the error names the output path, and no
    // writer is returned.
    EXPECT_TRUE(FAILED(CreateXpsPackageWriter("/nonexistent/dir/out.xps", xps_names::XpsFamily::Xps, &writer, &error)));
    EXPECT_EQ(error.part, "/nonexistent/dir/out.xps");
    EXPECT_FALSE(writer);
}

} // namespace
