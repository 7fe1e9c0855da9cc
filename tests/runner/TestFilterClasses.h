#pragma once
// The classes of the runner's test plug-in and how each behaves.
#include "platform/com/Guid.h"

enum class TestFilterBehaviour {
    kPassThrough,       // every part on, then the end
    kFailAtFirstPage,   // asks for a shutdown with E_INVALIDARG at the first page
    kQuitAtFirstPage,   // returns at the first page without a word, as if done
    kNeverClose,        // passes every part on but never closes its sender
    kHangUntilReleased, // waits, deaf to ShutdownOperation, until ReleaseHungTestFilters is called
    kWarnAtFirstPage,   // says a warning at the first page and passes the job on
    kExplainFailureAtFirstPage,  // says why it fails, then asks for a shutdown, at the first page
    kFailAtTheEnd,      // passes every part on, then asks for a shutdown with E_FAIL instead of closing
};

// Exported by the test plug-in: lets every filter that hangs go on.
inline constexpr char kReleaseHungTestFilters[] = "ReleaseHungTestFilters";
using ReleaseHungTestFiltersFunction = void (*)();

struct TestFilterClass {
    CLSID classId;
    TestFilterBehaviour behaviour;
};

inline constexpr TestFilterClass kTestFilterClasses[] = {
    {GuidLiteral("{0A000000-0000-4000-8000-000000000001}"), TestFilterBehaviour::kPassThrough},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000002}"), TestFilterBehaviour::kFailAtFirstPage},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000003}"), TestFilterBehaviour::kQuitAtFirstPage},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000004}"), TestFilterBehaviour::kNeverClose},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000005}"), TestFilterBehaviour::kHangUntilReleased},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000006}"), TestFilterBehaviour::kWarnAtFirstPage},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000007}"), TestFilterBehaviour::kExplainFailureAtFirstPage},
    {GuidLiteral("{0A000000-0000-4000-8000-000000000008}"), TestFilterBehaviour::kFailAtTheEnd},
};
