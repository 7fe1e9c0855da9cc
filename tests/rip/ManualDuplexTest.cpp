// Manual duplex: the file list the RIP filter keeps for the converter's back sides, the request
// that carries it to the user's desktop, and StartManualDuplex, which starts the manual-duplex
// program from the filter's directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/com/Bstr.h"
#include "platform/desktop/PrintClassFactory.h"
#include "platform/desktop/ProfileFile.h"
#include "platform/module/Module.h"
#include "rip/AsyncUiDataObject.h"
#include "rip/ManualDuplexFileList.h"
#include "rip/ManualDuplexRequest.h"
#include "tests/rip/RipJob.h"
#include "tests/support/TestStreams.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory that is also the temporary directory ($TMPDIR) while the object lives.
class ScopedTemporaryDirectory {
public:
    // mkdtemp replaces XXXXXX in the pattern's buffer and creates the directory. TMPDIR then
    // points at it, so code that asks for the temporary directory writes here, and the old value
    // is kept for the destructor.
    ScopedTemporaryDirectory()
    {
        std::string pattern = (fs::path(::testing::TempDir()) / "duplex-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        const char* previous = std::getenv("TMPDIR");
        previous_ = previous ? previous : "";
        // hadPrevious_ tells an unset TMPDIR apart from one set to an empty string, so the
        // destructor can unset it or restore it exactly.
        hadPrevious_ = previous != nullptr;
        setenv("TMPDIR", path_.c_str(), 1);
    }
    ~ScopedTemporaryDirectory()
    {
        if (hadPrevious_)
            setenv("TMPDIR", previous_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        // Everything left inside goes with the directory, so a test that expects it to be empty
        // must check before the object is destroyed.
        fs::remove_all(path_);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names are sorted so tests can compare them with a fixed vector whatever order the
    // directory lists them in.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_, previous_;
    bool hadPrevious_ = false;
};

void Touch(const std::string& path) { std::ofstream(path) << "back side\n"; }

// "vx", six letters or digits, ".tmp": the shape of a file list's name.
bool IsListName(const std::string& name)
{
    // There are 12 characters: two for vx, six checked as letters or digits, and four for .tmp. So
    // vx1A2b3c.tmp passes and vx1A.tmp does not.
    if (name.size() != 12 || !name.starts_with("vx") || !name.ends_with(".tmp"))
        return false;
    return std::all_of(name.begin() + 2, name.begin() + 8, [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Reads the list as a profile file. A list that cannot be read fails the test and yields no
// entries.
std::vector<std::pair<std::string, std::string>> FileListOf(const std::string& list)
{
    std::vector<std::pair<std::string, std::string>> entries;
    EXPECT_TRUE(ReadPrivateProfileSection("FileList", list, &entries)) << list;
    return entries;
}

// The UTF-16 payload of a file name record, with its terminator.
std::vector<std::uint8_t> NamePayload(std::u16string_view name)
{
    // Encodes little-endian UTF-16, low byte first. For example, u"ab" becomes 'a', 0, 'b', 0,
    // then the two zero bytes of the terminator.
    std::vector<std::uint8_t> bytes;
    for (const char16_t c : name) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

TEST(ManualDuplexFileList, TwoNamesGiveAListBesideThemWithKeysOneAndTwo)
{
    ScopedTemporaryDirectory spool;
    const std::string first = spool.File("dup1.prn"), second = spool.File("dup2.prn");
    Touch(first);
    Touch(second);
    CManualDuplexFileList list;
    // The first name arrives in three pieces, as a converter may deliver it.
    const std::vector<std::uint8_t> payload = NamePayload(Utf8ToUtf16(first));
    // The first cut, after 3 bytes, splits the second UTF-16 unit, so the list has to join pieces
    // byte by byte. Only the last piece, marked true, completes the name.
    list.AddNamePiece(std::span(payload).first(3), false);
    list.AddNamePiece(std::span(payload).subspan(3, 10), false);
    list.AddNamePiece(std::span(payload).subspan(13), true);
    EXPECT_EQ(list.AddFile(Utf8ToUtf16(second)), S_OK);
    ASSERT_EQ(list.Failure(), S_OK) << list.FailureText();

    // The list is created beside the first name, which here is in the spool directory.
    const fs::path path(list.Path());
    EXPECT_EQ(path.parent_path().string(), spool.Path());
    EXPECT_TRUE(IsListName(path.filename().string())) << path;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // 0600 means read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the job's user may read or rewrite the list";
    const std::vector<std::pair<std::string, std::string>> expected = {{"1", first}, {"2", second}};
    EXPECT_EQ(FileListOf(list.Path()), expected);
    EXPECT_EQ(list.FileCount(), 2u);

    // Discard removes the list and both back sides, which were never handed over, so the spool
    // directory ends up empty.
    list.Discard();
    EXPECT_TRUE(spool.Names().empty());
    EXPECT_TRUE(list.Empty());
}

TEST(ManualDuplexFileList, WhereTheListGoes)
{
    ScopedTemporaryDirectory temporary;
    const std::string spool = temporary.File("spool");
    fs::create_directory(spool);
    struct Case {
        std::string firstName;
        std::string directory;
    } const cases[] = {
        {"dup1.prn", temporary.Path()},   // no directory: the temporary directory
        {"/dup1.prn", temporary.Path()},  // directly below the root: the same
        {spool + "/dup1.prn", spool},
    };
    // Each case builds its own list. The first names are never created, so after HandOver only the
    // list has to be removed.
    for (const Case& c : cases) {
        CManualDuplexFileList list;
        EXPECT_EQ(list.AddFile(Utf8ToUtf16(c.firstName)), S_OK) << c.firstName;
        EXPECT_EQ(fs::path(list.Path()).parent_path().string(), c.directory) << c.firstName;
        const std::vector<std::pair<std::string, std::string>> expected = {{"1", c.firstName}};
        EXPECT_EQ(FileListOf(list.Path()), expected);
        list.HandOver();  // the name is not ours to remove; the list is
        fs::remove(list.Path());
    }
}

TEST(ManualDuplexFileList, NamesThatCannotBeListedFailAndCreateNothing)
{
    ScopedTemporaryDirectory temporary;
    const std::u16string tooLong(CManualDuplexFileList::kMaxNameBytes + 1, u'a');
    const std::u16string lineBreak = Utf8ToUtf16(temporary.File("a\nb"));
    const std::u16string loneSurrogate = Utf8ToUtf16(temporary.File("a")) + u'\xD800';
    // The cases are the empty name, a name one unit over kMaxNameBytes, one containing a line
    // break, and one ending in an unpaired high surrogate. Each must fail with E_INVALIDARG before
    // any file exists.
    for (const std::u16string& name : {std::u16string(), tooLong, lineBreak, loneSurrogate}) {
        CManualDuplexFileList list;
        const std::vector<std::uint8_t> payload = NamePayload(name);
        list.AddNamePiece(payload, true);
        EXPECT_EQ(list.Failure(), E_INVALIDARG) << Utf16ToUtf8(name).size();
        EXPECT_FALSE(list.FailureText().empty());
        EXPECT_TRUE(list.Empty());
        EXPECT_TRUE(temporary.Names().empty());
    }
}

TEST(ManualDuplexFileList, WhatWasNotHandedOverGoesWithTheList)
{
    ScopedTemporaryDirectory temporary;
    const std::string back = temporary.File("back.prn");
    Touch(back);
    fs::create_directory(temporary.File("directory"));
    {
        CManualDuplexFileList list;
        EXPECT_EQ(list.AddFile(Utf8ToUtf16(back)), S_OK);
        // A directory named by mistake is never removed.
        EXPECT_EQ(list.AddFile(Utf8ToUtf16(temporary.File("directory"))), S_OK);
    }
    // The list went out of scope without HandOver. back.prn and the list are gone, and the
    // directory that was named by mistake stays.
    EXPECT_EQ(temporary.Names(), std::vector<std::string>{"directory"});
}

TEST(ManualDuplexRequest, ArgumentTextCountsTheProgramName)
{
    std::u16string text;
    ASSERT_TRUE(ManualDuplexArgumentText(u"dupx", u"/tmp/vx1A.tmp", &text));
    // The leading count is the program name's length in UTF-16 units, 4 for dupx. It is followed
    // by a space, the name, a space and the list path.
    EXPECT_EQ(text, u"4 dupx /tmp/vx1A.tmp");
    ManualDuplexArguments arguments;
    ASSERT_TRUE(ParseManualDuplexArguments(text, &arguments));
    EXPECT_EQ(arguments.program, u"dupx");
    EXPECT_EQ(arguments.fileList, u"/tmp/vx1A.tmp");

    // A program name with a space is read by its count.
    ASSERT_TRUE(ParseManualDuplexArguments(u"5 du px /tmp/a b", &arguments));
    EXPECT_EQ(arguments.program, u"du px");
    EXPECT_EQ(arguments.fileList, u"/tmp/a b");

    // The longest path that fits, and one character more: refused, not cut.
    const std::u16string fits(kManualDuplexTextLimit - 7, u'a');
    EXPECT_TRUE(ManualDuplexArgumentText(u"dupx", fits, &text));
    EXPECT_EQ(text.size(), kManualDuplexTextLimit);
    EXPECT_FALSE(ManualDuplexArgumentText(u"dupx", fits + u'a', &text));
}

TEST(ManualDuplexRequest, MalformedArgumentTextsAreRefused)
{
    // Each text is refused for one of these reasons: no count; a count with a sign, with a leading
    // space, or not followed by a space; a count past the text's end (40, 1000); a count ending
    // where no space follows (3 ends at "dup", 9 at "dupx /tmp"); or no list after the name.
    for (const std::u16string_view text : {u"", u"dupx", u"4dupx /tmp/l", u"x dupx /tmp/l", u"-4 dupx /tmp/l",
                                           u"9 dupx /tmp/l", u"40 dupx /tmp/l", u"3 dupx /tmp/l", u"4 dupx ",
                                           u"4 dupx", u"1000 dupx /tmp/l", u" 4 dupx /tmp/l"}) {
        ManualDuplexArguments arguments;
        EXPECT_FALSE(ParseManualDuplexArguments(text, &arguments)) << Utf16ToUtf8(text);
    }
    // This text is well formed, but its length alone is over kManualDuplexTextLimit.
    const std::u16string tooLong = u"4 dupx /" + std::u16string(kManualDuplexTextLimit, u'a');
    ManualDuplexArguments arguments;
    EXPECT_FALSE(ParseManualDuplexArguments(tooLong, &arguments));
}

TEST(ManualDuplexRequest, ProgramNamesMustNameAFileBesideTheFilter)
{
    // Accepted names may contain spaces or start with dots. The empty name, the dot entries, and
    // anything containing a slash or backslash are refused.
    for (const std::u16string_view name : {u"dupx", u"xpschain-duplex", u"dup x", u"..dupx"})
        EXPECT_TRUE(IsPlainProgramName(name)) << Utf16ToUtf8(name);
    for (const std::u16string_view name : {u"", u".", u"..", u"../dupx", u"/usr/bin/dupx", u"bin/dupx", u"..\\dupx"})
        EXPECT_FALSE(IsPlainProgramName(name)) << Utf16ToUtf8(name);
}

TEST(ManualDuplexRequest, TheDesktopReadsTheRequestBack)
{
    // The ampersand and angle brackets must survive the round trip through the request's XML
    // unchanged.
    const std::u16string argument = u"4 dupx /tmp/a&b <c>/vx1A.tmp";
    std::u16string text;
    ASSERT_TRUE(ManualDuplexRequestText(argument, &text));
    CustomUiRequest request;
    std::string error;
    ASSERT_TRUE(ParseCustomUiRequest(text, &request, &error)) << error;
    EXPECT_EQ(request.module, "RIPFILTER.DLL");
    EXPECT_EQ(request.entryPoint, "StartManualDuplex");
    EXPECT_EQ(request.argument, argument);
    EXPECT_NE(Utf16ToUtf8(text).find(R"(bidi="false")"), std::string::npos);
    EXPECT_NE(Utf16ToUtf8(text).find("xmlns:myco="), std::string::npos);

    // What does not fit the request's 1024 characters is refused.
    EXPECT_FALSE(ManualDuplexRequestText(std::u16string(kManualDuplexRequestLimit, u'a'), &text));
    // 250 characters are well under the limit on their own. They are refused because the limit
    // applies to the request's text, where each & takes more room once escaped for XML, for
    // example as the five characters &amp;.
    EXPECT_FALSE(ManualDuplexRequestText(std::u16string(250, u'&'), &text));
}

TEST(AsyncUiDataObject, HandsOutTheRequestBlockWithAReference)
{
    const ComPtr<CAsyncUiDataObject> data = CAsyncUiDataObject::Create(u"<a/>");
    ASSERT_TRUE(data);
    std::uint8_t* bytes = nullptr;
    ULONG size = 0;
    GUID* type = nullptr;
    EXPECT_EQ(data->AcquireData(nullptr, &size, &type), E_INVALIDARG);
    EXPECT_EQ(data->AcquireData(&bytes, nullptr, &type), E_INVALIDARG);
    EXPECT_EQ(data->AcquireData(&bytes, &size, nullptr), E_INVALIDARG);
    // All three out parameters are required. With all three given, the object hands out its block,
    // which ReleaseData then gives back.
    ASSERT_EQ(data->AcquireData(&bytes, &size, &type), S_OK);
    // The block is 2048 bytes however short the request. Here "<a/>" fills 8 of them as UTF-16,
    // and every byte after that, the terminator included, is zero.
    EXPECT_EQ(size, 2048u);
    EXPECT_EQ(*type, kManualDuplexNotificationType);
    const std::vector<std::uint8_t> start(bytes, bytes + 10);
    EXPECT_EQ(start, (std::vector<std::uint8_t>{'<', 0, 'a', 0, '/', 0, '>', 0, 0, 0}));
    EXPECT_TRUE(std::all_of(bytes + 8, bytes + size, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(data->ReleaseData(), S_OK);
    // The request is one unit over kManualDuplexRequestLimit, so Create returns no object.
    EXPECT_FALSE(CAsyncUiDataObject::Create(std::u16string(kManualDuplexRequestLimit + 1, u'a')));
}

// StartManualDuplex of a copy of the RIP filter's plug-in, in a directory with a program "dupx" that
// writes its name and arguments into a file beside it.
class StartManualDuplexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The built plug-in is copied next to dupx, because StartManualDuplex starts programs only
        // from its own directory.
        const fs::path plugin = fs::path(XPSCHAIN_DRIVER_DIR).parent_path() / "libripfilter.so";
        fs::copy_file(plugin, directory.File("libripfilter.so"));
        // The script writes its own path, followed by its arguments, into a file named started
        // beside it. owner_all makes the script executable.
        std::ofstream(directory.File("dupx")) << "#!/bin/sh\necho \"$0 $*\" > \"$(dirname \"$0\")/started\"\n";
        fs::permissions(directory.File("dupx"), fs::perms::owner_all);
        // The module is loaded by the name the desktop request carries, and the test expects that
        // to find the copied plug-in.
        module = LoadLibraryW(directory.File("RIPFILTER.DLL"));
        ASSERT_TRUE(module) << ModuleLastError();
        start = reinterpret_cast<CustomUiEntryPoint>(GetProcAddress(module, "StartManualDuplex"));
        ASSERT_TRUE(start);
        setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    void TearDown() override
    {
        unsetenv("LC_ALL");
        if (module)
            FreeLibrary(module);
    }
    // An empty line means the program never ran, because then started does not exist.
    std::string Started() const
    {
        std::ifstream file(directory.File("started"));
        std::string line;
        std::getline(file, line);
        return line;
    }

    ScopedTemporaryDirectory directory;
    HMODULE module = nullptr;
    CustomUiEntryPoint start = nullptr;
};

TEST_F(StartManualDuplexTest, StartsTheProgramFromTheFiltersDirectoryAndWaits)
{
    const char16_t* answer = start(u"4 dupx /tmp/vx1A.tmp");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer[0], u'\0');
    // Written before StartManualDuplex returned: it waited for the program.
    EXPECT_EQ(Started(), directory.File("dupx") + " 1033 /tmp/vx1A.tmp");
}

TEST_F(StartManualDuplexTest, RefusedTextsStartNothing)
{
    fs::create_directory(directory.File("sub"));
    fs::copy_file(directory.File("dupx"), directory.File("sub/dupx"));
    // Each text names a program outside the filter's directory, has a count that does not fit, or
    // lacks the count or the list. None of them may leave a started file in either directory.
    for (const std::u16string_view text : {u"8 sub/dupx /tmp/vx1A.tmp", u"7 ../dupx /tmp/vx1A.tmp", u"2 .. /tmp/vx1A.tmp",
                                           u"9 dupx /tmp/vx1A.tmp", u"40 dupx /tmp/vx1A.tmp", u"dupx /tmp/vx1A.tmp",
                                           u"4 dupx"}) {
        // Refused texts still get a non-null answer, and so does a null argument.
        ASSERT_TRUE(start(std::u16string(text).c_str())) << Utf16ToUtf8(text);
        EXPECT_FALSE(fs::exists(directory.File("started"))) << Utf16ToUtf8(text);
        EXPECT_FALSE(fs::exists(directory.File("sub/started"))) << Utf16ToUtf8(text);
    }
    EXPECT_TRUE(start(nullptr));
}

constexpr char kManualDuplexTicket[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework")"
    R"( xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
    R"( xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords" version="1">)"
    R"(<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedLongEdge">)"
    R"(<psf:ScoredProperty name="psk:DuplexMode"><psf:Value xsi:type="xsd:string">Manual</psf:Value>)"
    R"(</psf:ScoredProperty></psf:Option></psf:Feature></psf:PrintTicket>)";

// A job of the RIP filter for manual duplex, with the user's desktop reachable through the class
// factory; the converter's back sides and the list land in the temporary directory.
struct ManualDuplexJob {
    // When manual is false, no print ticket is set and the job has no manual duplex.
    // VxmdFileName64 names the program that the request asks the desktop to start.
    explicit ManualDuplexJob(std::vector<ComPtr<IUnknown>> pages, bool manual = true) : job(std::move(pages))
    {
        if (manual)
            job.pipeline->propertyBag->SetUnknown("PerUserPrintTicket",
                                                  MakeTestObject<CTestReadStreamFactory>(kManualDuplexTicket).Get());
        job.pipeline->propertyBag->SetString("VxmdFileName64", "dupx");
    }
    void ReachTheDesktop()
    {
        // The desktop is reachable only through this property, so the "no desktop" case below
        // skips this call.
        job.pipeline->propertyBag->SetUnknown("PrintClassFactory", CPrintClassFactory::Create(desktop.Get()).Get());
    }
    // Runs the job, then lets the filter go as the pipeline does; what the filter said on standard error.
    std::string Run()
    {
        // The filter's messages go to standard error, which is captured here so tests can search
        // it. Releasing filter afterwards, before any file is inspected, matches what the pipeline
        // does.
        testing::internal::CaptureStderr();
        EXPECT_EQ(job.Run(), S_OK);
        job.filter = nullptr;
        return testing::internal::GetCapturedStderr();
    }

    // Members are built in declaration order, so temporary sets TMPDIR before job exists. They are
    // destroyed in reverse order, so the directory outlives the job.
    ScopedTemporaryDirectory temporary;
    RipJob job;
    ComPtr<CUserDesktop> desktop = CUserDesktop::Create();
};

TEST(RipFilterManualDuplex, BackSidesAreListedAndTheRequestReachesTheDesktop)
{
    ManualDuplexJob duplex({Page(1), Page(2), Page(3), Page(4)});
    duplex.ReachTheDesktop();
    const std::string message = duplex.Run();
    EXPECT_TRUE(duplex.job.Shutdowns().empty()) << message;
    // The front sides went to the printer.
    EXPECT_EQ(duplex.job.CallsNamed("XpsSetPageDevice").size(), 2u);
    EXPECT_EQ(duplex.job.CallsNamed("PrnCtrlClose").size(), 1u);

    const std::vector<CustomUiRequest> requests = duplex.desktop->TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].module, "RIPFILTER.DLL");
    EXPECT_EQ(requests[0].entryPoint, "StartManualDuplex");
    ManualDuplexArguments arguments;
    ASSERT_TRUE(ParseManualDuplexArguments(requests[0].argument, &arguments));
    EXPECT_EQ(arguments.program, u"dupx");
    const std::string list = Utf16ToUtf8(arguments.fileList);
    // The list lies in the temporary directory because its first name, a back side, was written
    // there.
    EXPECT_EQ(fs::path(list).parent_path().string(), duplex.temporary.Path());

    // The list (handed over, so still there) names the two back sides, each the call log of its page.
    const auto entries = FileListOf(list);
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, std::to_string(i + 1));
        std::ifstream file(entries[i].second);
        const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::vector<LoggedCall> calls = ParseCallLog(log);
        ASSERT_FALSE(calls.empty()) << entries[i].second;
        EXPECT_EQ(calls.front().Call(), "DevModeSet");
        EXPECT_EQ(calls.front().Number("duplex"), 2);
    }
    // Three files remain: the two back sides and the handed-over list.
    EXPECT_EQ(duplex.temporary.Names().size(), 3u);
}

TEST(RipFilterManualDuplex, AJobWithoutFileNamesSendsNoRequestAndCreatesNoFile)
{
    ManualDuplexJob duplex({Page(1), Page(2)}, false);
    duplex.ReachTheDesktop();
    duplex.Run();
    EXPECT_TRUE(duplex.job.Shutdowns().empty());
    // Without the manual-duplex ticket, no back sides are kept, so there is no list, no file and
    // no request.
    EXPECT_TRUE(duplex.desktop->TakeRequests().empty());
    EXPECT_TRUE(duplex.temporary.Names().empty());
}

// Back sides that cannot be printed fail the job, and nothing of them stays behind.
TEST(RipFilterManualDuplex, JobsThatCannotHandTheListOverRemoveIt)
{
    // what names the case, desktop says whether the class factory is set, program overrides
    // VxmdFileName64, page3 is the third page's markup, and message must appear on standard error.
    struct Case {
        const char* what;
        bool desktop;
        const char* program;
        std::string page3;
        const char* message;
    } const cases[] = {
        {"no desktop", false, "dupx", kPageMarkup, "no way to the user's desktop"},
        {"a program elsewhere", true, "../dupx", kPageMarkup, "VxmdFileName64"},
        {"a program with a directory", true, "/bin/sh", kPageMarkup, "VxmdFileName64"},
        {"a page failing after a back side", true, "dupx", "<FixedPage><Path></FixedPage>", "Pages/3.fpage"},
    };
    for (const Case& c : cases) {
        ManualDuplexJob duplex({Page(1), Page(2), Page(3, c.page3), Page(4)});
        if (c.desktop)
            duplex.ReachTheDesktop();
        duplex.job.pipeline->propertyBag->SetString("VxmdFileName64", c.program);
        const std::string message = duplex.Run();
        // Each case ends in exactly one shutdown, and the directory must be empty, including any
        // back side written before the failure.
        ASSERT_EQ(duplex.job.Shutdowns().size(), 1u) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_TRUE(duplex.desktop->TakeRequests().empty()) << c.what;
        EXPECT_TRUE(duplex.temporary.Names().empty()) << c.what;
    }
}

} // namespace
