/*
 * A gtest listener that snapshots the BSTR, XML document and platform object counts as each test
 * starts and, when it ends, expects them back at those values and the module's COM object count at
 * zero.
 */
#include "tests/support/LiveObjectCheck.h"

#include "platform/com/ComBase.h"
#include "platform/com/Bstr.h"
#include "platform/xml/XmlDocument.h"

void CLiveObjectListener::OnTestStart(const testing::TestInfo&)
{
    stringsAtStart = SysLiveStringCount();
    documentsAtStart = CXmlDocument::LiveCount();
    platformObjectsAtStart = PlatformLiveObjectCount();
}

void CLiveObjectListener::OnTestEnd(const testing::TestInfo& test)
{
    EXPECT_EQ(ModuleLiveObjectCount(), 0) << test.name() << " left COM objects alive";
    EXPECT_EQ(PlatformLiveObjectCount(), platformObjectsAtStart) << test.name() << " left stream adapters alive";
    EXPECT_EQ(SysLiveStringCount(), stringsAtStart) << test.name() << " leaked BSTRs";
    EXPECT_EQ(CXmlDocument::LiveCount(), documentsAtStart) << test.name() << " left XML documents alive";
}
