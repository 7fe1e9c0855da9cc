#pragma once
// Ticket bodies the finisher tests share: paper with and without transverse feed, the mirror and
// reverse settings, and the poster features the layout filter leaves on the tiles it emits.
#include <string>

namespace finish_tickets {

inline std::string Letter(const std::string& orientation, bool transverse)
{
    const auto integer = [](const char* name, int value) {
        return std::string("<psf:ScoredProperty name=\"psk:") + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
               std::to_string(value) + "</psf:Value></psf:ScoredProperty>";
    };
    return "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaLetter\">" +
           integer("MediaSizeWidth", 215900) + integer("MediaSizeHeight", 279400) +
           "</psf:Option></psf:Feature><psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:" +
           orientation +
           "\"/></psf:Feature><psf:Property name=\"drv:PageMediaSizeData\"><psf:Property name=\"drv:TransverseMode\">"
           "<psf:Value xsi:type=\"xsd:string\">" +
           (transverse ? "On" : "Off") + "</psf:Value></psf:Property></psf:Property>";
}

// mirror: MirrorImageWidth, MirrorImageHeight or None; reverse: On or Off.
inline std::string Mirror(const std::string& mirror, const std::string& reverse)
{
    return "<psf:Feature name=\"psk:PageMirrorImage\"><psf:Option name=\"psk:" + mirror +
           "\"/></psf:Feature><psf:Feature name=\"drv:PageReverseImage\"><psf:Option name=\"drv:" + reverse +
           "\"/></psf:Feature>";
}

// The poster feature of a tile the layout filter emitted, with its cut-out line On or Off.
inline std::string PosterTile(const std::string& cutOutLine)
{
    return "<psf:Feature name=\"psk:PagePoster\"><psf:Option name=\"drv:Poster2x2\"><psf:ScoredProperty "
           "name=\"psk:SheetsPerPage\"><psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:ScoredProperty>"
           "</psf:Option><psf:Feature name=\"drv:PagePrintCutOutLine\"><psf:Option name=\"drv:" +
           cutOutLine + "\"/></psf:Feature></psf:Feature>";
}

} // namespace finish_tickets
