/*
 * Builders of ticket bodies for the order filter's tests: a binding feature, a booklet split into
 * sets, a duplex option and a divide condition. The pieces are joined by plain concatenation and
 * passed to TicketText or MakeJob, so a test states only the settings that matter to it.
 */
#pragma once
// Ticket bodies the order filter's tests share: bindings, duplex settings, divide conditions.
#include <string>

inline std::string Binding(const std::string& option, const std::string& inside = "")
{
    // inside goes after the option but within the binding feature, which is where BookletInSets
    // puts its printing-method sub-feature.
    return "<psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Option name=\"" + option + "\"/>" + inside + "</psf:Feature>";
}

// Booklets printed in sets of sheets sheets.
inline std::string BookletInSets(int sheets)
{
    // The sheet count goes in a ParameterInit that sits after the binding feature, not inside it.
    return Binding("psk:Booklet", "<psf:Feature name=\"drv:BookletPrintingMethod\"><psf:Option name=\"drv:DivideIntoSets\"/>"
                                  "</psf:Feature>") +
           "<psf:ParameterInit name=\"drv:JobBindBookletDivideSheets\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_string(sheets) + "</psf:Value></psf:ParameterInit>";
}

// mode empty: no DuplexMode.
inline std::string Duplex(const std::string& option, const std::string& mode = "")
{
    std::string option_ = "<psf:Option name=\"psk:" + option + "\">";
    // A non-empty mode becomes a DuplexMode scored property inside the option, as in "Manual".
    if (!mode.empty())
        option_ += "<psf:ScoredProperty name=\"psk:DuplexMode\"><psf:Value xsi:type=\"xsd:string\">" + mode +
                   "</psf:Value></psf:ScoredProperty>";
    return "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\">" + option_ + "</psf:Option></psf:Feature>";
}

inline std::string DivideCondition(const std::string& text)
{
    // The condition's text sits in a DivideCondition property nested inside JobSettingData.
    return "<psf:Property name=\"drv:JobSettingData\"><psf:Property name=\"drv:DivideCondition\">"
           "<psf:Value xsi:type=\"xsd:string\">" + text + "</psf:Value></psf:Property></psf:Property>";
}
