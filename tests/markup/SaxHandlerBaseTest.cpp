// Output gathering of the handler base: flush threshold, sinks, failing writes.
#include <gtest/gtest.h>

#include "markup/MarkupCopier.h"
#include "markup/PartMarkup.h"
#include "markup/SaxHandlerBase.h"
#include "tests/markup/MarkupFakes.h"

namespace {

using markup_test::CMemoryPart;
using markup_test::CMemorySink;
using markup_test::Make;

// A concrete handler that takes the base's constructors, so the tests can call its writing methods
// directly.
class CWritingHandler final : public CSaxHandlerBase {
public:
    using CSaxHandlerBase::CSaxHandlerBase;
};

class SaxHandlerBaseTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(ModuleLiveObjectCount(), 0); }
};

// Every SAX event, including ones the base makes no output for, returns S_OK; the interface that
// QueryInterface hands out carries its own reference, released below so TearDown finds no object
// alive.
TEST_F(SaxHandlerBaseTest, EveryEventAnswersOk)
{
    auto handler = Make<CWritingHandler>();
    const SaxAttribute attribute{"Fill", "Fill", "", "#FF000000"};
    EXPECT_EQ(handler->putDocumentLocator(nullptr), S_OK);
    EXPECT_EQ(handler->startDocument(), S_OK);
    EXPECT_EQ(handler->startPrefixMapping("x", "urn:x"), S_OK);
    EXPECT_EQ(handler->startElement("urn:x", "Path", "x:Path", SaxAttributes(&attribute, 1)), S_OK);
    EXPECT_EQ(handler->characters("text"), S_OK);
    EXPECT_EQ(handler->ignorableWhitespace(" "), S_OK);
    EXPECT_EQ(handler->processingInstruction("pi", "data"), S_OK);
    EXPECT_EQ(handler->skippedEntity("e"), S_OK);
    EXPECT_EQ(handler->endElement("urn:x", "Path", "x:Path"), S_OK);
    EXPECT_EQ(handler->endPrefixMapping("x"), S_OK);
    EXPECT_EQ(handler->endDocument(), S_OK);
    void* unknown = nullptr;
    ASSERT_EQ(handler->QueryInterface(ISAXContentHandler::kIid, &unknown), S_OK);
    static_cast<ISAXContentHandler*>(unknown)->Release();
}

// Worked case: kFlushThreshold - 1 bytes plus "b" fill the buffer to exactly the threshold and
// nothing is written; "c" would take it past, so the held bytes go out in one write and "c" stays
// buffered.
TEST_F(SaxHandlerBaseTest, FlushesOnlyOnceTheThresholdIsReached)
{
    auto sink = Make<CMemorySink>();
    {
        auto handler = Make<CWritingHandler>(sink.Get());
        const std::string almost(CSaxHandlerBase::kFlushThreshold - 1, 'a');
        EXPECT_EQ(handler->WriteMarkup(almost), S_OK);
        EXPECT_EQ(handler->WriteMarkup("b"), S_OK);  // now exactly at the threshold, still held
        EXPECT_EQ(sink->writes, 0);
        EXPECT_EQ(handler->WriteMarkup("c"), S_OK);  // flushes the 0x50000 bytes, then appends
        EXPECT_EQ(sink->writes, 1);
        EXPECT_EQ(sink->bytes, almost + "b");
        // The declaration is appended where the buffer stands, after "c", and causes no write of
        // its own.
        EXPECT_EQ(handler->WriteXmlDeclaration(), S_OK);
        EXPECT_EQ(sink->writes, 1);
        // The end of the document flushes what is left.
        EXPECT_EQ(handler->endDocument(), S_OK);
    }
    // Leaving the scope adds no write, so the second write is the one endDocument made.
    EXPECT_EQ(sink->writes, 2);
    EXPECT_EQ(sink->bytes.substr(CSaxHandlerBase::kFlushThreshold), R"(c<?xml version="1.0" encoding="utf-8"?>)");
}

// Output below the threshold stays buffered until FlushMarkup, and a flush with an empty buffer
// does not call the sink.
TEST_F(SaxHandlerBaseTest, SmallOutputWaitsForAnExplicitFlush)
{
    auto sink = Make<CMemorySink>();
    auto handler = Make<CWritingHandler>(sink.Get());
    EXPECT_EQ(handler->WriteMarkup("<FixedPage/>"), S_OK);
    EXPECT_EQ(sink->writes, 0);
    EXPECT_EQ(handler->FlushMarkup(), S_OK);
    EXPECT_EQ(handler->FlushMarkup(), S_OK);  // nothing left: no empty write
    EXPECT_EQ(sink->writes, 1);
    EXPECT_EQ(sink->bytes, "<FixedPage/>");
}

// The handler also accepts a plain IStream; WriteEscapedMarkup in the Text context turns & into
// &amp;.
TEST_F(SaxHandlerBaseTest, WritesToAStreamSinkWithoutAPrintSink)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(stream.Put()), S_OK);
    {
        auto handler = Make<CWritingHandler>(stream.Get());
        EXPECT_EQ(handler->WriteEscapedMarkup("a&b", EscapeContext::Text), S_OK);
        EXPECT_EQ(handler->FlushMarkup(), S_OK);
    }
    // Writing left the stream position at the end, so it is rewound before the seven bytes are
    // read back.
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[16] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "a&amp;b");
}

TEST_F(SaxHandlerBaseTest, AFailedWriteIsKeptAndNothingMoreReachesTheSink)
{
    constexpr HRESULT kDiskFull = HRESULT_FROM_WIN32(112);
    auto sink = Make<CMemorySink>();
    // failAt = 2 makes the sink's second write fail. Trace: the first block is held at the
    // threshold; the second block pushes it out (write 1 succeeds) and is itself held; "y" then
    // pushes out the second block, and write 2 fails with kDiskFull.
    sink->failAt = 2;
    sink->failure = kDiskFull;
    auto handler = Make<CWritingHandler>(sink.Get());
    const std::string block(CSaxHandlerBase::kFlushThreshold, 'x');
    EXPECT_EQ(handler->WriteMarkup(block), S_OK);
    EXPECT_EQ(handler->WriteMarkup(block), S_OK);  // first write succeeds
    EXPECT_EQ(handler->WriteMarkup("y"), kDiskFull);
    // The failure is kept: later writes and flushes return it without calling the sink again, so
    // writes stays at 2 and only the first block arrived.
    EXPECT_EQ(handler->WriteMarkup("z"), kDiskFull);
    EXPECT_EQ(handler->FlushMarkup(), kDiskFull);
    EXPECT_EQ(sink->bytes, block);
    EXPECT_EQ(sink->writes, 2);
}

// The caller may close the stream once the handler is done with it: a handler that goes away
// writes nothing more, whatever it still holds.
TEST_F(SaxHandlerBaseTest, NothingIsWrittenOnDestruction)
{
    auto sink = Make<CMemorySink>();
    {
        auto handler = Make<CWritingHandler>(sink.Get());
        EXPECT_EQ(handler->WriteMarkup("<FixedPage/>"), S_OK);
    }
    EXPECT_EQ(sink->writes, 0);
}

// Markup that breaks off after some blocks were written: the blocks already passed on stay (the
// part is not sent), nothing after the failure reaches the sink, and every later write fails.
TEST_F(SaxHandlerBaseTest, AHandlerWhoseParseFailedWritesNothingMore)
{
    // The Paths take the page past twice the threshold, so blocks are flushed while parsing runs;
    // the unclosed <Path> before </FixedPage> then makes the parse fail with ERROR_INVALID_DATA.
    std::string page = "<FixedPage>";
    while (page.size() < 2 * CSaxHandlerBase::kFlushThreshold)
        page += R"(<Path Data="M 10,10 L 200,200 L 10,200 Z" Fill="#FF112233"/>)";
    page += "<Path></FixedPage>";
    auto sink = Make<CMemorySink>();
    {
        auto part = Make<CMemoryPart>(page);
        auto handler = Make<CMarkupCopier>(static_cast<IPrintWriteStream*>(sink.Get()));
        EXPECT_EQ(ParsePartMarkup(part.Get(), handler.Get()), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
        const int written = sink->writes;
        EXPECT_GE(written, 1);
        // The parse failure is kept and returned the same way a failed write is.
        EXPECT_EQ(handler->WriteMarkup("x"), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
        EXPECT_EQ(handler->FlushMarkup(), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
        EXPECT_EQ(sink->writes, written);
    }
    // Every write that reached the sink was a full block flushed at the threshold; no partial
    // flush followed the failure.
    for (std::size_t size : sink->writeSizes)
        EXPECT_GE(size, CSaxHandlerBase::kFlushThreshold);
}

// Handlers that borrow a writer leave flushing to its owner, who knows when the part is whole.
TEST_F(SaxHandlerBaseTest, ABorrowedWriterIsFlushedByItsOwner)
{
    auto sink = Make<CMemorySink>();
    // One writer shared by both handlers below, which reaches the sink only through its own Flush.
    CMarkupWriter writer(sink.Get());
    {
        // With fragment set, the output gets no XML declaration, as the expected bytes show; an
        // end tag that directly follows its start tag comes out as one self-closing element.
        auto first = Make<CMarkupCopier>(writer, MarkupCopyOptions{.fragment = true, .movedFrom = {}, .stage = RewriteStage::kPreparation});
        EXPECT_EQ(first->startDocument(), S_OK);
        EXPECT_EQ(first->WriteStartTag("Canvas"), S_OK);
        EXPECT_EQ(first->WriteEndTag("Canvas"), S_OK);
        EXPECT_EQ(first->endDocument(), S_OK);
    }
    // Created after the first handler is gone, it appends to the same writer's buffer.
    auto second = Make<CWritingHandler>(writer);
    EXPECT_EQ(second->WriteMarkup("<Path/>"), S_OK);
    EXPECT_EQ(second->endDocument(), S_OK);
    // Neither handler's endDocument flushed the borrowed writer.
    EXPECT_EQ(sink->writes, 0);
    EXPECT_EQ(writer.Flush(), S_OK);
    EXPECT_EQ(sink->bytes, "<Canvas/><Path/>");
}

}  // namespace
