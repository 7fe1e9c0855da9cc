// Reads printer description files (docs/printer-description.md) into a PrinterDescription.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>

#include "platform/printticket/PrinterDescription.h"
#include "platform/printticket/XmlTreeAccess.h"
#include "platform/xml/XmlTree.h"

namespace printschema {

namespace {

// A fault in the description; carries its line for the message.
struct DescriptionFault : std::runtime_error {
    DescriptionFault(const xmlNode* node, const std::string& reason)
        : std::runtime_error("line " + std::to_string(xmlGetLineNo(node)) + ": " + reason) {}
};

// Matches only element nodes in the printer-description namespace with the given local name. An
// element with no namespace or another namespace never matches, so Read and the other readers
// report it as unexpected.
bool IsElement(const xmlNode* node, const char* localName)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kPrinterDescriptionNs) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// Tests only whether the un-namespaced attribute is present, whatever its text. Integer relies on
// this so that a present but unparsable attribute faults instead of taking the fallback.
bool HasAttribute(const xmlNode* element, const char* name) { return xmlHasNsProp(element, BAD_CAST name, nullptr); }

// Collects element children in document order and skips text and comment nodes, so whitespace and
// comments between elements are never reported as unexpected.
std::vector<const xmlNode*> ChildElements(const xmlNode* element)
{
    std::vector<const xmlNode*> children;
    for (const xmlNode* child = element->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            children.push_back(child);
    return children;
}

// Reads one description. Across the walk it keeps the top-level feature names, all parameter names
// and every scored property's parameter reference. The references are checked only at the end,
// because a Parameter may follow the Feature that uses it.
class CPrinterDescriptionReader {
public:
    // Checks the root's namespace, its version and its name, in that order, then dispatches each
    // child by element. Any other child aborts the read. A repeated ImageableMargins or
    // WatermarkFolder overwrites the earlier one, so the last one wins.
    std::shared_ptr<const PrinterDescription> Read(const xmlNode* root)
    {
        if (!IsElement(root, "PrinterDescription"))
            throw DescriptionFault(root, "the root element must be PrinterDescription in namespace \"" +
                                             std::string(kPrinterDescriptionNs) + "\"");
        if (AttributeText(root, "version") != "1")
            throw DescriptionFault(root, "only version=\"1\" descriptions are known");
        auto printer = std::make_shared<PrinterDescription>();
        printer->name = AttributeText(root, "name");
        if (printer->name.empty())
            throw DescriptionFault(root, "the printer has no name");
        for (const xmlNode* child : ChildElements(root)) {
            if (IsElement(child, "ImageableMargins"))
                printer->margins = ReadMargins(child);
            else if (IsElement(child, "Feature"))
                printer->features.push_back(ReadFeature(child, &featureNames_));
            else if (IsElement(child, "Parameter"))
                printer->parameters.push_back(ReadParameter(child));
            else if (IsElement(child, "Property"))
                printer->ticketProperties.push_back(ReadProperty(child));
            else if (IsElement(child, "WatermarkFolder"))
                printer->watermarkFolder = ReadWatermarkFolder(child);
            else
                throw Unexpected(child);
        }
        // This must run after every child has been read. It both rejects dangling references and
        // marks the parameters that nothing references.
        CheckParameterReferences(*printer);
        return printer;
    }

private:
    // An absent path and an empty path are refused alike, because both give empty text.
    static std::string ReadWatermarkFolder(const xmlNode* element)
    {
        std::string path = AttributeText(element, "path");
        if (path.empty())
            throw DescriptionFault(element, "WatermarkFolder needs a path");
        return path;
    }

    // Returns the fault rather than throwing it, so callers write "throw Unexpected(child)" and
    // the control flow stays visible at the call site.
    static DescriptionFault Unexpected(const xmlNode* node)
    {
        return DescriptionFault(node, "unexpected element \"" + std::string(reinterpret_cast<const char*>(node->name)) + "\"");
    }

    // An empty or absent attribute gives an empty PsName when optional and faults when required.
    // Otherwise the prefixed text is resolved against the element's namespace declarations, and a
    // failed resolution or an empty local part faults.
    static PsName Name(const xmlNode* element, const char* attribute, bool required)
    {
        const std::string text = AttributeText(element, attribute);
        if (text.empty()) {
            if (required)
                throw DescriptionFault(element, std::string("the attribute \"") + attribute + "\" is missing");
            return {};
        }
        PsName name;
        if (!ResolveQName(element, text, &name.ns, &name.local) || name.local.empty())
            throw DescriptionFault(element, "\"" + text + "\" uses an undeclared prefix");
        return name;
    }

    // The fallback applies only when the attribute is absent. A present value goes through
    // PsValue's integer parsing, and text that does not parse faults rather than falling back.
    static std::int64_t Integer(const xmlNode* element, const char* attribute, std::int64_t fallback)
    {
        if (!HasAttribute(element, attribute))
            return fallback;
        const auto value = PsValue::String(AttributeText(element, attribute)).AsInteger();
        if (!value)
            throw DescriptionFault(element, std::string("the attribute \"") + attribute + "\" is not an integer");
        return *value;
    }

    // An absent attribute counts as 0. Any negative value faults, so every margin and length limit
    // is at least 0.
    static std::int64_t Length(const xmlNode* element, const char* attribute)
    {
        const std::int64_t value = Integer(element, attribute, 0);
        if (value < 0)
            throw DescriptionFault(element, std::string("the attribute \"") + attribute + "\" is negative");
        return value;
    }

    // The value an element gives with one of the attributes integer, string or qname.
    static std::optional<PsValue> ValueOf(const xmlNode* element)
    {
        // Each attribute that is given is parsed before the count is checked. So integer="x"
        // string="a" faults on the bad integer first, and integer="2" string="a" faults on "only
        // one". With none given, the result stays empty.
        std::optional<PsValue> value;
        int given = 0;
        if (HasAttribute(element, "integer")) {
            value = PsValue::Integer(Integer(element, "integer", 0));
            ++given;
        }
        if (HasAttribute(element, "string")) {
            value = PsValue::String(AttributeText(element, "string"));
            ++given;
        }
        if (HasAttribute(element, "qname")) {
            value = PsValue::QName(Name(element, "qname", true));
            ++given;
        }
        if (given > 1)
            throw DescriptionFault(element, "give only one of integer, string and qname");
        return value;
    }

    // The fields are filled in the order left, top, right, bottom, and each side is 0 when its
    // attribute is absent.
    static Margins ReadMargins(const xmlNode* element)
    {
        Margins margins{Length(element, "left"), Length(element, "top"), Length(element, "right"), Length(element, "bottom")};
        return margins;
    }

    // Recurses into nested Property elements, and nothing else is allowed below a Property.
    // Duplicates among siblings are found by resolved name, so "a:x" and "b:x" clash when both
    // prefixes map to the same namespace URI.
    PsNode ReadProperty(const xmlNode* element)
    {
        const auto value = ValueOf(element);
        PsNode property = value ? PsNode::WithValue(PsKind::kProperty, Name(element, "name", true), *value)
                                : PsNode::Make(PsKind::kProperty, Name(element, "name", true));
        std::set<PsName> names;
        for (const xmlNode* child : ChildElements(element)) {
            if (!IsElement(child, "Property"))
                throw Unexpected(child);
            property.Add(ReadProperty(child));
            if (!names.insert(property.children.back().name).second)
                throw DescriptionFault(child, "the property \"" + AttributeText(child, "name") + "\" appears twice");
        }
        return property;
    }

    ScoredPropertyDef ReadScoredProperty(const xmlNode* element)
    {
        // The parameter attribute is optional here; the next check decides whether a value or a
        // parameter is what the property carries.
        ScoredPropertyDef scored{Name(element, "name", true), ValueOf(element), Name(element, "parameter", false)};
        // Equality catches both bad cases. With neither given, false == false; with both given,
        // true == true. Only one of the two passes.
        if (scored.value.has_value() == !scored.parameter.Empty())
            throw DescriptionFault(element, "a scored property needs exactly one of integer, string, qname and parameter");
        // The element is kept with the reference so that CheckParameterReferences can report the
        // line of the scored property that names a missing parameter.
        if (!scored.parameter.Empty())
            references_.emplace_back(scored.parameter, element);
        return scored;
    }

    // The option's name may be empty. The default attribute must be "true", "false" or absent, and
    // its result is passed back through isDefault. Scored property names must be unique within the
    // option; properties are checked only among their own nested children.
    OptionDef ReadOption(const xmlNode* element, bool* isDefault)
    {
        OptionDef option{Name(element, "name", false), AttributeText(element, "displayName"), {}, {}, std::nullopt};
        const std::string defaultText = AttributeText(element, "default");
        if (!defaultText.empty() && defaultText != "true" && defaultText != "false")
            throw DescriptionFault(element, "default must be \"true\" or \"false\"");
        *isDefault = defaultText == "true";
        std::set<PsName> scoredNames;
        for (const xmlNode* child : ChildElements(element)) {
            if (IsElement(child, "ScoredProperty")) {
                option.scored.push_back(ReadScoredProperty(child));
                if (!scoredNames.insert(option.scored.back().name).second)
                    throw DescriptionFault(child, "the scored property \"" + AttributeText(child, "name") + "\" appears twice");
            } else if (IsElement(child, "Property")) {
                option.properties.push_back(ReadProperty(child));
            } else if (IsElement(child, "ImageableMargins")) {
                option.margins = ReadMargins(child);
            } else {
                throw Unexpected(child);
            }
        }
        // The merger's MatchOption tells unnamed options apart only by fixed scored values. An
        // unnamed option without any fixed scored value could never be matched.
        if (option.name.Empty() && std::none_of(option.scored.begin(), option.scored.end(),
                                                [](const ScoredPropertyDef& s) { return s.value.has_value(); }))
            throw DescriptionFault(element, "an unnamed option needs a scored property with a value to be told apart");
        return option;
    }

    // siblings holds the names already used under the same parent: featureNames_ at the top level,
    // or the parent's subNames. So one name may repeat at different depths but not twice under one
    // parent.
    FeatureDef ReadFeature(const xmlNode* element, std::set<PsName>* siblings)
    {
        FeatureDef feature;
        feature.name = Name(element, "name", true);
        feature.displayName = AttributeText(element, "displayName");
        if (!siblings->insert(feature.name).second)
            throw DescriptionFault(element, "the feature \"" + AttributeText(element, "name") + "\" appears twice");
        std::set<PsName> subNames;
        std::set<PsName> optionNames;
        int defaults = 0;
        for (const xmlNode* child : ChildElements(element)) {
            if (IsElement(child, "Option")) {
                bool isDefault = false;
                feature.options.push_back(ReadOption(child, &isDefault));
                const PsName& optionName = feature.options.back().name;
                // Unnamed options are exempt from the duplicate check; two of them may coexist and
                // differ only by their scored values.
                if (!optionName.Empty() && !optionNames.insert(optionName).second)
                    throw DescriptionFault(child, "the option \"" + AttributeText(child, "name") + "\" appears twice");
                if (isDefault) {
                    // The option was just pushed, so its index is size - 1; for the third option
                    // that is 2. A second default faults after the index was already moved.
                    feature.defaultOption = feature.options.size() - 1;
                    if (++defaults > 1)
                        throw DescriptionFault(child, "a feature has one default option");
                }
            } else if (IsElement(child, "Feature")) {
                feature.subFeatures.push_back(ReadFeature(child, &subNames));
            } else if (IsElement(child, "Property")) {
                feature.properties.push_back(ReadProperty(child));
            } else {
                throw Unexpected(child);
            }
        }
        // Every feature needs at least one option, so MergeFeature always has options to choose
        // from.
        if (feature.options.empty())
            throw DescriptionFault(element, "the feature \"" + AttributeText(element, "name") + "\" has no option");
        return feature;
    }

    // The type attribute decides which limits are read. An integer parameter defaults to min 0,
    // max INT32_MAX and multiple 1, and its default must parse and lie in [min, max]. A string
    // parameter's default must pass Validate and, when maxLength is above 0, come back from
    // Validate unchanged.
    ParameterDef ReadParameter(const xmlNode* element)
    {
        ParameterDef parameter;
        parameter.name = Name(element, "name", true);
        parameter.displayName = AttributeText(element, "displayName");
        parameter.unit = AttributeText(element, "unit");
        parameter.defaultValue = AttributeText(element, "default");
        const std::string type = AttributeText(element, "type");
        if (type == "integer") {
            parameter.type = ParameterType::kInteger;
            parameter.minValue = Integer(element, "min", 0);
            parameter.maxValue = Integer(element, "max", INT32_MAX);
            parameter.multiple = Integer(element, "multiple", 1);
            const auto value = PsValue::String(parameter.defaultValue).AsInteger();
            if (parameter.minValue > parameter.maxValue || parameter.multiple < 1)
                throw DescriptionFault(element, "min must not exceed max and multiple must be at least 1");
            if (!value || *value < parameter.minValue || *value > parameter.maxValue)
                throw DescriptionFault(element, "the default must be an integer between min and max");
        } else if (type == "string") {
            parameter.type = ParameterType::kString;
            parameter.minLength = Length(element, "minLength");
            parameter.maxLength = Length(element, "maxLength");
            if (!parameter.Validate(PsValue::String(parameter.defaultValue)) ||
                (parameter.maxLength > 0 && parameter.Validate(PsValue::String(parameter.defaultValue))->text != parameter.defaultValue))
                throw DescriptionFault(element, "the default does not fit minLength and maxLength");
        } else {
            throw DescriptionFault(element, "type must be \"integer\" or \"string\"");
        }
        // The name check runs after the type checks, so a duplicate that is also badly typed
        // reports the type fault. Parameter names are unique across the whole description.
        if (!parameterNames_.insert(parameter.name).second)
            throw DescriptionFault(element, "the parameter \"" + AttributeText(element, "name") + "\" appears twice");
        // A Parameter takes no child elements; the first one found is reported.
        if (!ChildElements(element).empty())
            throw Unexpected(ChildElements(element).front());
        return parameter;
    }

    // Every recorded reference must resolve through FindParameter. A parameter that no scored
    // property references is marked standalone; the merger writes an init for such a parameter
    // even when no ticket references it.
    void CheckParameterReferences(PrinterDescription& printer) const
    {
        for (const auto& [name, element] : references_)
            if (!printer.FindParameter(name))
                throw DescriptionFault(element, "the parameter \"" + AttributeText(element, "parameter") + "\" is not described");
        for (ParameterDef& parameter : printer.parameters)
            parameter.standalone = std::none_of(references_.begin(), references_.end(),
                                                [&](const auto& reference) { return reference.first == parameter.name; });
    }

    // Names of the top-level features only. Sub-feature names live in the set of their parent's
    // ReadFeature call.
    std::set<PsName> featureNames_;
    std::set<PsName> parameterNames_;
    // Each reference is kept as the parameter name with the ScoredProperty element that named it,
    // in reading order.
    std::vector<std::pair<PsName, const xmlNode*>> references_;
};

} // namespace

// A fresh reader is made for each call, so the name sets and references never carry over between
// documents. Description faults and allocation failure become null with error set; any other
// exception propagates.
std::shared_ptr<const PrinterDescription> ReadPrinterDescription(std::string_view text, std::string* error)
{
    XmlDocHolder doc = ParseXmlTree(text, error);
    if (!doc)
        return nullptr;
    try {
        return CPrinterDescriptionReader().Read(xmlDocGetRootElement(doc.get()));
    } catch (const DescriptionFault& fault) {
        *error = fault.what();
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
    }
    return nullptr;
}

} // namespace printschema
