#pragma once
// Pieces of page tickets that ask for a watermark, private names under the prefix "drv".
#include <string>
#include <utility>
#include <vector>

inline std::string Member(const std::string& name, const std::string& type, const std::string& value)
{
    return "<psf:Property name=\"drv:" + name + "\"><psf:Value xsi:type=\"xsd:" + type + "\">" + value +
           "</psf:Value></psf:Property>";
}

inline std::string Container(const std::string& name, const std::string& members)
{
    return "<psf:Property name=\"drv:" + name + "\">" + members + "</psf:Property>";
}

// A watermark feature with its option and sub-features ({name, option}).
inline std::string WatermarkFeature(const std::string& option, std::vector<std::pair<std::string, std::string>> subFeatures = {})
{
    std::string text = "<psf:Feature name=\"psk:PageWatermark\"><psf:Option name=\"psk:" + option + "\"/>";
    for (const auto& [name, value] : subFeatures)
        text += "<psf:Feature name=\"drv:" + name + "\"><psf:Option name=\"drv:" + value + "\"/></psf:Feature>";
    return text + "</psf:Feature>";
}

// A settings container up to Text (the later members keep their defaults).
inline std::string TextSettings(const std::string& container, const std::string& text)
{
    return Container(container, Member("ID", "integer", "1") + Member("Type", "string", "Text") +
                                    Member("PostionX", "integer", "0") + Member("PostionY", "integer", "0") +
                                    Member("FontColor", "integer", "12632256") + Member("FontSize", "integer", "72") +
                                    Member("Text", "string", text));
}
