#pragma once
// Writing the job information into a ticket: what the layout filter leaves on every page it emits.
#include "tickets/JobInfoRecord.h"

// Replaces the private properties JobInfoData, JobSettingData and JobSecretFunctionData with the
// record's. A ticket without a root is left as it is; a failure stops at the container it hit.
HRESULT WriteJobInfo(CTicketDocument& document, const JobInfoRecord& record);
