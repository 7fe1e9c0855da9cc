/*
 * Helpers shared by the package tests. They provide a temporary directory that removes itself, a
 * ZIP writer and a minimal one-page XPS package, and whole-file reads and writes. They also drain
 * a reader, read a part's stream, copy a package through reader and writer, and run external
 * commands. MinimalPackage fixes the order of its entries, and tests index into that order to
 * replace or remove parts.
 */
#include "tests/package/PackageTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"
#include "parts/PartUri.h"
#include "platform/com/ComBase.h"

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/xpspackage-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

ScratchDir::~ScratchDir()
{
    // Errors during cleanup are ignored, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteZip(const std::string& path, const std::vector<ZipItem>& items)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any file already at the path.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const ZipItem& item : items) {
        // Passing 0 leaves the buffer owned by the caller. libzip reads it when zip_close writes
        // the archive, so the item contents must stay alive until then.
        zip_source_t* source = zip_source_buffer(zip, item.content.data(), item.content.size(), 0);
        ASSERT_NE(source, nullptr);
        // ZIP_FL_OVERWRITE lets a later item replace an earlier one of the same name instead of
        // failing.
        ASSERT_GE(zip_file_add(zip, item.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << item.name;
    }
    // libzip writes the archive here, so a failure means no usable file was produced.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

std::vector<ZipItem> MinimalPackage(const std::string& pageMarkup, const std::string& pageRels)
{
    // Fixed order: content types, root relationships, sequence, document, page, then the optional
    // page relationships. Tests edit items[1], items[3] and back() relying on that order.
    std::vector<ZipItem> items = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
         "<Default Extension=\"TTF\" ContentType=\"application/vnd.ms-opentype\"/>"
         "<Default Extension=\"png\" ContentType=\"image/png\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"R0\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/FixedDocumentSequence.fdseq\"/>"
         "</Relationships>"},
        {"FixedDocumentSequence.fdseq",
         "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
         "<DocumentReference Source=\"Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"},
        {"Documents/1/FixedDocument.fdoc",
         "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"Pages/1.fpage\"/></FixedDocument>"},
        {"Documents/1/Pages/1.fpage", pageMarkup},
    };
    // Page relationships are added only when given, so without them back() is the page.
    if (!pageRels.empty())
        items.push_back({"Documents/1/Pages/_rels/1.fpage.rels", pageRels});
    return items;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file yields an empty string, which RenderWithMutool uses as its stop
    // signal.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Truncates, so afterwards the file holds exactly these bytes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PartContent(IUnknown* part)
{
    ComPtr<IPartBase> base;
    EXPECT_EQ(QueryTo(part, &base), S_OK);
    // When the part has no IPartBase, the failed expectation is recorded and empty content is
    // returned.
    if (!base)
        return {};
    ComPtr<IPrintReadStream> stream;
    EXPECT_EQ(base->GetStream(stream.Put()), S_OK);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ULONG read = 0;
        BOOL end = 0;
        const HRESULT hr = stream->ReadBytes(buffer, sizeof buffer, &read, &end);
        EXPECT_EQ(hr, S_OK);
        bytes.append(buffer, read);
        // Stops on failure, on the end flag, or on a read of zero bytes, so a stream that never
        // sets the end flag still ends.
        if (FAILED(hr) || end || read == 0)
            break;
    }
    return bytes;
}

std::vector<YieldedPart> DrainProvider(IXpsDocumentProvider* provider, HRESULT* result)
{
    std::vector<YieldedPart> parts;
    for (;;) {
        ComPtr<IUnknown> part;
        *result = provider->GetXpsPart(part.Put());
        // Stops on the first failure or on a call that yields no part; *result holds that last
        // call's HRESULT.
        if (FAILED(*result) || !part)
            return parts;
        ComPtr<IUnknown> probe;
        // Kinds are tried in a fixed order, and the first interface the part answers to names it.
        const char* kind = SUCCEEDED(part->QueryInterface(IXpsDocument::kIid, probe.PutVoid()))             ? "package"
                           : SUCCEEDED(part->QueryInterface(IFixedDocumentSequence::kIid, probe.PutVoid())) ? "sequence"
                           : SUCCEEDED(part->QueryInterface(IFixedDocument::kIid, probe.PutVoid()))         ? "document"
                           : SUCCEEDED(part->QueryInterface(IFixedPage::kIid, probe.PutVoid()))             ? "page"
                                                                                                             : "unknown";
        parts.push_back({kind, PartUri(part.Get()), part});
    }
}

void CopyPackage(const std::string& input, const std::string& output)
{
    ComPtr<IXpsDocumentProvider> provider;
    PackageError error;
    ASSERT_EQ(OpenXpsPackage(input, &provider, &error), S_OK) << error.Text();
    ComPtr<IXpsDocumentConsumer> writer;
    // The writer is created for the same package family the reader found.
    ASSERT_EQ(CreateXpsPackageWriter(output, PackageFamilyOf(provider.Get()), &writer, &error), S_OK) << error.Text();
    for (;;) {
        ComPtr<IUnknown> part;
        const HRESULT hr = provider->GetXpsPart(part.Put());
        ASSERT_EQ(hr, S_OK) << LastPackageError(provider.Get()).Text();
        // A successful call with no part ends the copy.
        if (!part)
            break;
        ComPtr<IXpsDocument> package;
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IFixedDocument> document;
        ComPtr<IFixedPage> page;
        // A part of no known kind keeps E_NOINTERFACE and stops the copy at the assertion below.
        HRESULT sent = E_NOINTERFACE;
        if (SUCCEEDED(QueryTo(part.Get(), &package)))
            sent = writer->SendXpsDocument(package.Get());
        else if (SUCCEEDED(QueryTo(part.Get(), &sequence)))
            sent = writer->SendFixedDocumentSequence(sequence.Get());
        else if (SUCCEEDED(QueryTo(part.Get(), &document)))
            sent = writer->SendFixedDocument(document.Get());
        else if (SUCCEEDED(QueryTo(part.Get(), &page)))
            sent = writer->SendFixedPage(page.Get());
        ASSERT_EQ(sent, S_OK) << LastPackageError(writer.Get()).Text() << " / " << LastPackageError(provider.Get()).Text();
    }
    ASSERT_EQ(writer->CloseSender(), S_OK) << LastPackageError(writer.Get()).Text();
}

std::pair<int, std::string> RunCommand(const std::string& command)
{
    std::string output;
    // Standard error is folded into the captured output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    // The exit code when the command ended normally; -1 when it ended another way.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::vector<std::string> RenderWithMutool(const std::string& package, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    // Renders at 36 dots per inch into page1.png, page2.png and so on, with both paths
    // single-quoted for the shell.
    const auto [status, output] = RunCommand("mutool draw -q -r 36 -o '" + folder + "/page%d.png' '" + package + "'");
    std::vector<std::string> pages;
    if (status != 0)
        return pages;
    // Collects page files from 1 upward until the first one that cannot be read.
    for (int i = 1;; ++i) {
        const std::string bytes = ReadFile(folder + "/page" + std::to_string(i) + ".png");
        if (bytes.empty())
            break;
        pages.push_back(bytes);
    }
    return pages;
}
