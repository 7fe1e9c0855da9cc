// Writing the job information back into an emitted page's ticket.
#include "tickets/WriteJobInfo.h"

#include "tickets/JobInfoRecord.h"
#include "tickets/RewriteAtRoot.h"

// Old containers are removed before the new ones are built, so each of the three names ends up
// once; a failed removal returns before anything is added.
HRESULT WriteJobInfo(CTicketDocument& document, const JobInfoRecord& record)
{
    return RewriteAtRoot(document, [&](XmlNode root) {
        for (const char* name : {"JobInfoData", "JobSettingData", "JobSecretFunctionData"}) {
            const HRESULT hr = document.RemovePrivateProperty(name);
            if (FAILED(hr))
                return hr;
        }
        const std::string& p = document.privatePrefix;
        // Each container is appended once all its members were made.
        auto container = [&](const char* name, auto members) {
            XmlNode property;
            HRESULT made = document.CreateProperty(p, name, &property);
            if (SUCCEEDED(made))
                made = members(property);
            if (SUCCEEDED(made))
                made = document.AppendChild(root, property);
            return made;
        };
        // Text members are typed string, while integers go through CreateIntegerPropertyValue;
        // either is appended to parent only when it was made.
        auto text = [&](XmlNode parent, const char* name, std::string_view value) {
            XmlNode member;
            HRESULT made = document.CreatePropertyValue(p, name, "string", value, &member);
            return SUCCEEDED(made) ? document.AppendChild(parent, member) : made;
        };
        auto integer = [&](XmlNode parent, const char* name, std::int32_t value) {
            XmlNode member;
            HRESULT made = document.CreateIntegerPropertyValue(p, name, value, &member);
            return SUCCEEDED(made) ? document.AppendChild(parent, member) : made;
        };
        // JobInfoData holds the user and computer names as text and the code page as an integer,
        // in that order.
        HRESULT hr = container("JobInfoData", [&](XmlNode property) {
            HRESULT made = text(property, "DefaultUserName", record.userName);
            if (SUCCEEDED(made))
                made = text(property, "ComputerName", record.computerName);
            if (SUCCEEDED(made))
                made = integer(property, "CodePage", record.codePage);
            return made;
        });
        // Containers are built in order, each only if the last succeeded; after a failure the
        // earlier ones stay appended while the later ones, already removed, are missing.
        if (SUCCEEDED(hr))
            hr = container("JobSettingData", [&](XmlNode property) {
                // Only a separateTrayMode of exactly 1 writes On; 0, 2 or any other value writes
                // Off.
                HRESULT made = text(property, "SeparateTrayMode", record.separateTrayMode == 1 ? "On" : "Off");
                if (SUCCEEDED(made))
                    made = text(property, "DivideCondition", record.divideCondition);
                if (SUCCEEDED(made))
                    made = integer(property, "BandingPortraitFlag", record.bandingPortraitFlag);
                if (SUCCEEDED(made))
                    made = integer(property, "BandingPortraitSize", record.bandingPortraitSize);
                if (SUCCEEDED(made))
                    made = integer(property, "BandingLandscapeFlag", record.bandingLandscapeFlag);
                if (SUCCEEDED(made))
                    made = integer(property, "BandingLandscapeSize", record.bandingLandscapeSize);
                return made;
            });
        if (SUCCEEDED(hr))
            hr = container("JobSecretFunctionData", [&](XmlNode property) {
                // The two flags are written as On or Off words rather than numbers.
                HRESULT made = text(property, "HalftoneReduction", record.halftoneReduction ? "On" : "Off");
                if (SUCCEEDED(made))
                    made = text(property, "DraftMode", record.draftMode ? "On" : "Off");
                return made;
            });
        return hr;
    });
}
