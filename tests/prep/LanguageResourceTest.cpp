// The driver's language modules: found beside its configuration module, their names by string id.
#include <gtest/gtest.h>

#include "platform/module/StringResource.h"
#include "prep/resources/LanguageResource.h"
#include "tests/support/TestObject.h"
#include "tests/support/TestPropertyBag.h"

namespace {

// Registers a printer with the spooler, points its driver directory at the test driver's
// directory, and loads CLanguageResource from a property bag whose LangDllName64 string names the
// language module. Load must succeed before LoadName can look up a name by string id; after a
// failed Load, LoadName answers E_PENDING. The tests cover names from two language modules,
// falling back to the configuration module when the named module is missing or no module is named,
// unknown ids, overlong paths, and a driver directory with no module at all.
class LanguageResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        SpoolerAddPrinter("language test printer");
        SpoolerSetPrinterDriverDirectory(XPSCHAIN_DRIVER_DIR);
        ASSERT_EQ(S_OK, OpenPrinterW("language test printer", &printer));
    }
    void TearDown() override { ClosePrinter(printer); }

    // Leaves the property unset when module is null; if LoadName fails, the loaded module's path
    // is shown.
    std::string Name(const char* module, std::uint32_t id)
    {
        if (module)
            bag->SetString("LangDllName64", module);
        CLanguageResource language;
        EXPECT_EQ(S_OK, language.Load(printer, bag.Get()));
        std::string text;
        EXPECT_EQ(S_OK, language.LoadName(id, &text)) << language.Path();
        return text;
    }

    HPRINTER printer = nullptr;
    ComPtr<CTestPropertyBag> bag = MakeTestObject<CTestPropertyBag>();
};

TEST_F(LanguageResourceTest, NamesComeFromTheModuleTheDriverNames)
{
    // The same id gives each language's month name, and 114 is the long name of weekday 4.
    EXPECT_EQ("March", Name("XCLANG_EN.DLL", 122));
    EXPECT_EQ("März", Name("XCLANG_DE.DLL", 122));
    EXPECT_EQ("Donnerstag", Name("XCLANG_DE.DLL", 114));
    EXPECT_EQ("PM", Name("XCLANG_EN.DLL", 141));
}

TEST_F(LanguageResourceTest, TheConfigurationModuleStandsInForAMissingOne)
{
    // A named module that is absent, and no module name at all, both fall back to the
    // configuration module's English names.
    EXPECT_EQ("Thursday", Name("XCLANG_XX.DLL", 114));
    EXPECT_EQ("Thursday", Name(nullptr, 114));
}

TEST_F(LanguageResourceTest, AnIdTheModuleLacksIsNotFound)
{
    bag->SetString("LangDllName64", "XCLANG_EN.DLL");
    CLanguageResource language;
    ASSERT_EQ(S_OK, language.Load(printer, bag.Get()));
    std::string text = "kept";
    // Load succeeded, yet id 99 is not in the module, so text keeps its old value.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), language.LoadName(99, &text));
    EXPECT_EQ("kept", text);
}

TEST_F(LanguageResourceTest, APathTooLongIsRefusedNotCut)
{
    // Cut to the platform's length this would name XCLANG_EN.DLL's directory's other files.
    bag->SetString("LangDllName64", std::string(5000, 'a') + "/../XCLANG_EN.DLL");
    CLanguageResource language;
    // The whole path is checked against the length limit rather than truncated to fit.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), language.Load(printer, bag.Get()));
}

TEST_F(LanguageResourceTest, NoModuleAtAllFails)
{
    SpoolerSetPrinterDriverDirectory("/nonexistent-driver-directory");
    CLanguageResource language;
    // With no module in the driver directory, not even the configuration module, Load fails.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), language.Load(printer, bag.Get()));
    std::string text;
    // After that failed Load, LoadName answers E_PENDING rather than looking anything up.
    EXPECT_EQ(E_PENDING, language.LoadName(114, &text));
}

} // namespace
