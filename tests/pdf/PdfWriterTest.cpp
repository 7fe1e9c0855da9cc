// The join of drawn parts into one PDF, read back with libqpdf.
#include <fstream>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <sys/stat.h>

#include "host/pdf/PdfWriter.h"
#include "tests/support/ScratchDirectory.h"

namespace {

class PdfWriterTest : public testing::Test {
protected:

    // A part of pages as wide as widths (points), each drawing with one font shared by the part.
    // inherited: the page size is the page tree's, which the pages inherit.
    std::string Part(const std::string& name, const std::vector<int>& widths, bool inherited = false)
    {
        QPDF pdf;
        pdf.emptyPDF();
        // One indirect font object is put on every page of the part, so the join can be checked
        // for keeping a single copy per part.
        QPDFObjectHandle font = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
        QPDFPageDocumentHelper pages(pdf);
        for (const int width : widths) {
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
            // With inherited set, the page has no size of its own and takes it from the page tree
            // below; only the first width is used then.
            if (!inherited)
                page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 " + std::to_string(width) + " 400]"));
            page.replaceKey("/Resources", QPDFObjectHandle::parse("<< /Font << >> >>"));
            page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
            // The content stream draws the width as text, so each page has content of its own.
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "BT /F1 12 Tf (" + std::to_string(width) + ") Tj ET"));
            // Passing false appends the page after those already added, which keeps the order of
            // the widths.
            pages.addPage(page, false);
        }
        if (inherited)
            pdf.getRoot().getKey("/Pages").replaceKey("/MediaBox",
                                                      QPDFObjectHandle::parse("[0 0 " + std::to_string(widths.front()) + " 400]"));
        // Each part is written to its own file in the scratch directory, and its path is returned
        // for use in a request.
        const std::string path = directory_ + "/" + name;
        QPDFWriter writer(pdf, path.c_str());
        writer.write();
        return path;
    }

    std::string Output() const { return directory_ + "/joined.pdf"; }

    // The joined file's page widths; fails the test when libqpdf finds anything to mend in it.
    std::vector<int> Widths(QPDF& pdf)
    {
        // The file is read into the caller's QPDF, so the test can inspect the same objects
        // afterwards.
        pdf.processFile(Output().c_str());
        std::vector<int> widths;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
            widths.push_back(page.getObjectHandle().getKey("/MediaBox").getArrayItem(2).getIntValueAsInt());
        EXPECT_FALSE(pdf.anyWarnings());
        return widths;
    }

    CScratchDirectory scratch_;
    // This is declared after scratch_ so it binds to an already constructed directory. Swapping
    // the two members would bind to an object not yet built.
    const std::string& directory_ = scratch_.Path();
};

TEST_F(PdfWriterTest, JoinsThePartsPagesInOrderWithTheHeaderLines)
{
    const std::vector<std::string> parts = {Part("a.pdf", {100, 200}), Part("b.pdf", {300}, true), Part("c.pdf", {400, 500})};
    std::string error;
    // No page order is given, so every page of every part appears in part order. Each header line
    // is a comment line starting with a percent sign.
    ASSERT_TRUE(WritePdf({parts, Output(), {"%%PDFTOPDFNumCopies : 1", "%%PDFTOPDFCollate : false"}, {}}, &error)) << error;
    QPDF joined;
    EXPECT_EQ(Widths(joined), (std::vector<int>{100, 200, 300, 400, 500}));
    const QPDFObjectHandle tree = joined.getRoot().getKey("/Pages");
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(joined).getAllPages()) {
        // Every page hangs directly from the one root page tree, whatever tree its part had.
        EXPECT_EQ(page.getObjectHandle().getKey("/Parent").getObjGen(), tree.getObjGen());
        EXPECT_TRUE(page.getObjectHandle().getKey("/Resources").getKey("/Font").getKey("/F1").isDictionary());
    }
    // Line one is the PDF version and line two is not checked. The two header lines must follow as
    // lines three and four.
    std::ifstream file(Output(), std::ios::binary);
    std::string line1, line2, line3, line4;
    std::getline(file, line1);
    std::getline(file, line2);
    std::getline(file, line3);
    std::getline(file, line4);
    EXPECT_EQ(line1.substr(0, 5), "%PDF-");
    EXPECT_EQ(line3, "%%PDFTOPDFNumCopies : 1");
    EXPECT_EQ(line4, "%%PDFTOPDFCollate : false");
}

TEST_F(PdfWriterTest, WritesAFontOncePerPartAndCopiesShareTheirContent)
{
    const std::vector<std::string> parts = {Part("a.pdf", {100, 200}), Part("b.pdf", {300})};
    std::string error;
    // The page order indexes the pages of all parts counted together. Here 0 and 1 are a.pdf's
    // pages and 2 is b.pdf's, so {2,0,0,1,2} gives widths 300,100,100,200,300.
    ASSERT_TRUE(WritePdf({parts, Output(), {}, {2, 0, 0, 1, 2}}, &error)) << error;
    QPDF joined;
    EXPECT_EQ(Widths(joined), (std::vector<int>{300, 100, 100, 200, 300}));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(joined).getAllPages();
    // A page used twice becomes two page objects that share one content stream.
    EXPECT_NE(pages[1].getObjectHandle().getObjGen(), pages[2].getObjectHandle().getObjGen());
    EXPECT_EQ(pages[1].getObjectHandle().getKey("/Contents").getObjGen(), pages[2].getObjectHandle().getKey("/Contents").getObjGen());
    const auto font = [&](std::size_t i) { return pages[i].getObjectHandle().getKey("/Resources").getKey("/Font").getKey("/F1").getObjGen(); };
    // Pages from the same part share their font even when they are not adjacent; pages from
    // different parts do not.
    EXPECT_EQ(font(1), font(3));
    EXPECT_NE(font(0), font(1));
    EXPECT_EQ(font(0), font(4));
}

TEST_F(PdfWriterTest, RefusesWhatCannotBeJoinedAndLeavesNoFile)
{
    const std::string part = Part("a.pdf", {100, 200});
    const std::string notPdf = directory_ + "/not.pdf";
    std::ofstream(notPdf) << "no PDF at all";
    struct Case {
        PdfWriteRequest request;
        std::string message;
    };
    // The cases are a page index beyond the pages, a file that is not a PDF, a header line without
    // its percent sign, no parts at all, and an output folder that does not exist. Index 2 of a
    // two-page part is reported one-based, as page 3 of 2.
    const Case cases[] = {
        {{{part}, Output(), {}, {0, 2}}, "names page 3 of 2"},
        {{{part, notPdf}, Output(), {}, {}}, "not.pdf"},
        {{{part}, Output(), {"PDFTOPDFNumCopies : 1"}, {}}, "is not one comment line"},
        {{{}, Output(), {}, {}}, "has no pages"},
        {{{part}, directory_ + "/missing/joined.pdf", {}, {}}, "missing/joined.pdf"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WritePdf(c.request, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        struct stat status {};
        // A refused request must leave no output file behind.
        EXPECT_NE(stat(c.request.output.c_str(), &status), 0) << c.message;
    }
}

} // namespace
