// The desktop stand-in: profile files, temporary files, started programs, the language id, and the
// user's desktop taking requests over a job's channel.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/com/Bstr.h"
#include "platform/desktop/DesktopProcess.h"
#include "platform/desktop/PrintClassFactory.h"
#include "platform/desktop/ProfileFile.h"
#include "platform/desktop/TempFile.h"
#include "platform/desktop/UserDesktop.h"
#include "tests/support/TestObject.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory under the test framework's temporary directory, removed with its contents when
// the object is destroyed.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::path(::testing::TempDir()) / "desktop-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why the pattern is a mutable string.
        path = mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Only the permission bits, so 0600 means read and write for the owner alone.
    return info.st_mode & 0777;
}

TEST(ProfileFile, KeysAreAddedReplacedAndKeptInTheirSection)
{
    Scratch scratch;
    const std::string path = scratch.File("list.ini");
    // A new file is created with owner-only permissions.
    EXPECT_EQ(WritePrivateProfileStringW("FileList", "1", "/spool/a b.prn", path), S_OK);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(WritePrivateProfileStringW("Other", "1", "x", path), S_OK);
    EXPECT_EQ(WritePrivateProfileStringW("FileList", "2", "/spool/c=d.prn", path), S_OK);
    EXPECT_EQ(WritePrivateProfileStringW("FileList", "1", "/spool/e.prn", path), S_OK);
    // Replacing key 1 keeps its place, and key 2 goes at the end of its own section, not after
    // [Other].
    EXPECT_EQ(ReadAll(path), "[FileList]\n1=/spool/e.prn\n2=/spool/c=d.prn\n[Other]\n1=x\n");
    EXPECT_EQ(ModeOf(path), 0600u);

    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(ReadPrivateProfileSection("FileList", path, &entries));
    const std::vector<std::pair<std::string, std::string>> expected = {{"1", "/spool/e.prn"}, {"2", "/spool/c=d.prn"}};
    EXPECT_EQ(entries, expected);
    entries.clear();
    // A missing section of a file that exists succeeds with no entries; a missing file fails.
    ASSERT_TRUE(ReadPrivateProfileSection("Missing", path, &entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(ReadPrivateProfileSection("FileList", scratch.File("none.ini"), &entries));
}

TEST(ProfileFile, WhatCannotBeStoredIsRefusedAndTheFileKept)
{
    Scratch scratch;
    const std::string path = scratch.File("list.ini");
    ASSERT_EQ(WritePrivateProfileStringW("FileList", "1", "/a", path), S_OK);
    // Newlines and carriage returns anywhere, a ']' in the section, an '=' in the key, and an
    // empty key would all change how the file reads back.
    const struct {
        const char *section, *key, *value;
    } cases[] = {{"FileList", "2", "/a\n[FileList]"}, {"FileList", "2", "/a\rb"}, {"File]List", "2", "/a"},
                 {"FileList", "2=3", "/a"},          {"FileList", "", "/a"},      {"File\nList", "2", "/a"}};
    for (const auto& c : cases)
        EXPECT_EQ(WritePrivateProfileStringW(c.section, c.key, c.value, path), E_INVALIDARG) << c.section << c.key << c.value;
    // No refused write touched the file.
    EXPECT_EQ(ReadAll(path), "[FileList]\n1=/a\n");
    // A file whose directory does not exist is not created.
    EXPECT_EQ(WritePrivateProfileStringW("FileList", "1", "/a", scratch.File("missing/list.ini")),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(TempFile, NewFilesAreTheOwnersOnly)
{
    Scratch scratch;
    std::string first, second;
    ASSERT_EQ(GetTempFileNameW(scratch.path, "vx", &first), S_OK);
    // A trailing slash on the directory gives the same parent path.
    ASSERT_EQ(GetTempFileNameW(scratch.path + "/", "vx", &second), S_OK);
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(fs::path(path).parent_path().string(), scratch.path);
        EXPECT_TRUE(fs::path(path).filename().string().starts_with("vx"));
        EXPECT_EQ(fs::path(path).extension().string(), ".tmp");
        EXPECT_EQ(ModeOf(path), 0600u);
    }
    std::string none;
    // On failure the output name stays empty.
    EXPECT_EQ(GetTempFileNameW(scratch.File("missing"), "vx", &none), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(none.empty());
}

TEST(TempFile, TheTemporaryDirectoryFollowsTmpdir)
{
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", "/var/spool/job", 1);
    EXPECT_EQ(GetTempPathW(), "/var/spool/job/");
    // An empty TMPDIR counts as unset, and the result always ends in a slash.
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(GetTempPathW(), "/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(GetTempPathW(), "/tmp/");
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
}

TEST(DesktopProcess, LanguageIdOfTheUsersLocale)
{
    const struct {
        const char* locale;
        LANGID id;
    } cases[] = {{"en_US.UTF-8", 1033}, {"en_GB.UTF-8", 2057}, {"de_DE.UTF-8", 1031}, {"de_AT", 1031},
                 {"fr_CA.UTF-8", 3084}, {"fr_FR@euro", 1036},  {"ja_JP.UTF-8", 1041}, {"C", 1033},
                 {"POSIX", 1033},       {"xx_YY", 1033}};
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(GetSystemDefaultLangID(), c.id) << c.locale;
    }
    unsetenv("LC_ALL");
}

TEST(DesktopProcess, ProgramsRunToTheirEndWithSignalsAtTheirDefaults)
{
    Scratch scratch;
    int status = -1;
    // The script sees "sh" as $0, "a b" as $1 and the output file as $2; status is the program's
    // exit code.
    ASSERT_EQ(RunProgramAndWait("/bin/sh", {"-c", "echo \"$1\" > \"$2\"; exit 3", "sh", "a b", scratch.File("out")},
                                &status),
              S_OK);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(ReadAll(scratch.File("out")), "a b\n");

    // A caller that blocks SIGTERM (as the host does for its watcher) does not pass that on.
    sigset_t term, previous;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // With SIGTERM blocked in the caller, the child must still die of the signal rather than
    // ignore it and exit 0.
    pthread_sigmask(SIG_BLOCK, &term, &previous);
    ASSERT_EQ(RunProgramAndWait("/bin/sh", {"-c", "kill -TERM $$; exit 0"}, &status), S_OK);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // A program killed by a signal reports 128 plus the signal number, as a shell does.
    EXPECT_EQ(status, 128 + SIGTERM);

    // Not searched on PATH.
    EXPECT_EQ(RunProgramAndWait("sh", {"-c", "exit 0"}, &status), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

// A data object of the test: bytes of a type.
class CTestDataObject final : public CComBase<IPrintAsyncNotifyDataObject> {
public:
    // Holds the bytes and type that AcquireData hands out.
    CTestDataObject(std::vector<std::uint8_t> bytes, const GUID& type) : bytes_(std::move(bytes)), type_(type) {}
    // The pointers point into this object, so they hold only while the object lives.
    HRESULT AcquireData(std::uint8_t** data, ULONG* size, GUID** type) override
    {
        *data = bytes_.data();
        *size = static_cast<ULONG>(bytes_.size());
        *type = &type_;
        // acquired counts AcquireData calls not yet matched by ReleaseData, so the test can see
        // every acquire released.
        ++acquired;
        return S_OK;
    }
    HRESULT ReleaseData() override
    {
        --acquired;
        return S_OK;
    }
    int acquired = 0;

private:
    std::vector<std::uint8_t> bytes_;
    GUID type_;
};

constexpr GUID kType = GuidLiteral("{11111111-2222-3333-4444-555555555555}");
constexpr GUID kOtherType = GuidLiteral("{11111111-2222-3333-4444-666666666666}");

// Little-endian UTF-16; the terminator is three zero code units, six bytes.
std::vector<std::uint8_t> Utf16Bytes(std::u16string_view text, bool terminated = true)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (terminated)
        bytes.insert(bytes.end(), 6, 0);
    return bytes;
}

// A manual-duplex request whose module and argument the caller picks, with the namespace and entry
// point fixed.
std::u16string Request(const std::string& dll, const std::string& argument)
{
    return Utf8ToUtf16(std::string("<?xml version=\"1.0\"?><asyncPrintUIRequest xmlns=\"") + kAsyncUiRequestNamespace +
                       "\"><v1><requestOpen><customUI dll=\"" + dll +
                       "\" entrypoint=\"StartManualDuplex\" bidi=\"false\">" + argument +
                       "</customUI></requestOpen></v1></asyncPrintUIRequest>");
}

TEST(UserDesktop, RequestsArriveOverTheJobsChannel)
{
    const ComPtr<CUserDesktop> desktop = CUserDesktop::Create();
    // Objects from the factory send their requests to this desktop.
    const ComPtr<CPrintClassFactory> factory = CPrintClassFactory::Create(desktop.Get());
    ComPtr<IPrintAsyncNotify> notify;
    ASSERT_EQ(factory->GetPrintClassObject("printer", IPrintAsyncNotify::kIid, notify.PutVoid()), S_OK);
    ComPtr<IUnknown> other;
    // Only IPrintAsyncNotify is handed out.
    EXPECT_EQ(factory->GetPrintClassObject("printer", IUnknown::kIid, other.PutVoid()), E_NOINTERFACE);
    ComPtr<IPrintAsyncNotifyChannel> channel;
    ASSERT_EQ(notify->CreatePrintAsyncNotifyChannel(7, kType, kPerUser, kBiDirectional, nullptr, channel.Put()), S_OK);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        GUID type;
        HRESULT result;
    } const cases[] = {
        {"a request", Utf16Bytes(Request("RIPFILTER.DLL", "4 dupx /tmp/vx1A.tmp")), kType, S_OK},
        {"another type", Utf16Bytes(Request("RIPFILTER.DLL", "4 dupx /tmp/l")), kOtherType, E_INVALIDARG},
        {"no terminator", Utf16Bytes(Request("RIPFILTER.DLL", "4 dupx /tmp/l"), false), kType, E_INVALIDARG},
        {"a module elsewhere", Utf16Bytes(Request("../RIPFILTER.DLL", "4 dupx /tmp/l")), kType, E_INVALIDARG},
        {"not a request", Utf16Bytes(u"<a/>"), kType, E_INVALIDARG},
        {"not XML", Utf16Bytes(u"<a"), kType, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        const ComPtr<CTestDataObject> data = MakeTestObject<CTestDataObject>(c.bytes, c.type);
        EXPECT_EQ(channel->SendNotification(data.Get()), c.result) << c.what;
        // Even a refused notification releases whatever data it acquired.
        EXPECT_EQ(data->acquired, 0) << c.what;
    }
    EXPECT_EQ(channel->SendNotification(nullptr), E_INVALIDARG);

    // Only the accepted request was recorded, with its module, entry point and argument.
    const std::vector<CustomUiRequest> requests = desktop->TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].module, "RIPFILTER.DLL");
    EXPECT_EQ(requests[0].entryPoint, "StartManualDuplex");
    EXPECT_EQ(requests[0].argument, u"4 dupx /tmp/vx1A.tmp");
    // TakeRequests empties the list.
    EXPECT_TRUE(desktop->TakeRequests().empty());

    EXPECT_EQ(channel->CloseChannel(nullptr), S_OK);
    const ComPtr<CTestDataObject> late = MakeTestObject<CTestDataObject>(cases[0].bytes, kType);
    // A closed channel refuses with E_FAIL and records nothing.
    EXPECT_EQ(channel->SendNotification(late.Get()), E_FAIL);
    EXPECT_TRUE(desktop->TakeRequests().empty());
}

TEST(UserDesktop, CarryingOutNamesWhatIsMissing)
{
    Scratch scratch;
    std::string error;
    // The scratch directory holds no such module, so carrying out fails and the error names the
    // module.
    EXPECT_FALSE(CUserDesktop::CarryOut({"RIPFILTER.DLL", "StartManualDuplex", u"4 dupx /tmp/l"}, scratch.path, &error));
    EXPECT_NE(error.find("RIPFILTER.DLL"), std::string::npos) << error;
}

} // namespace
