/*
 * Reads and edits a print ticket or PrintCapabilities document held in a CXmlDocument, in the
 * Print Schema's terms of Features, Options, Properties, ScoredProperties and Parameters. The
 * constructor finds the root named rootName in the framework namespace and records, each with a
 * trailing colon, the prefixes that root declares for the framework, keywords, xsi, xsd and
 * private namespaces. Every later query is built by CXPathBuilder from those prefixes and run
 * through SelectNode or SelectNodes, and reads report absence as S_FALSE or ResultNotFound. The
 * Create methods return new elements that are linked only to each other, and callers attach them
 * with AppendChild.
 */
#include "framework/TicketDocument.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/com/XDException.h"
#include "framework/XPathBuilder.h"
#include "platform/printticket/PrintSchemaNames.h"

namespace {

// The expression prefix under which the root is first found, whatever the document calls it.
constexpr char kSelectionPrefix[] = "psf";

std::string IntegerText(std::int32_t value)
{
    // The 16-byte buffer holds the longest 32-bit value, -2147483648, which takes 11 characters
    // plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

// Decimal reading as the C library's strtol does it for 32-bit longs.
std::int32_t ParseDecimal(std::string_view text)
{
    // Only space, tab, CR and LF are skipped before the optional sign. Text without digits, such
    // as "abc", reads as 0, and anything after the digits, as in "12mm", is ignored.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The 64-bit sum can hold 2147483648, the magnitude of INT32_MIN. Accumulation stops at the
    // first value beyond it, so a long run of digits cannot overflow: "99999999999" stops at
    // 9999999999 and is clamped to INT32_MAX below.
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t(INT32_MAX) + 1)
            break;
    }
    // "-2147483648" reaches 2147483648 without breaking and negates to exactly INT32_MIN.
    // "-3000000000" stops at 3000000000 and is clamped to INT32_MIN.
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// outer is node or one of its ancestors.
bool Contains(XmlNode outer, XmlNode node)
{
    // Walks from node up through its ancestors until Parent answers a null node, so any node
    // outside outer's subtree gives false.
    for (; node; node = node.Parent()) {
        if (node == outer)
            return true;
    }
    return false;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

} // namespace

CTicketDocument::CTicketDocument(std::string_view rootName, std::string_view privateNamespaceUri,
                                 CXmlDocument* document)
    : document_(document), rootName_(rootName), privateNamespace_(privateNamespaceUri)
{
    // The constructor reports failure by throwing CXDException. The methods below answer HRESULTs
    // instead.
    if (!document_)
        throw CXDException(E_PENDING);
    // Read by CreateOption, which adds a constrained attribute to options only in
    // PrintCapabilities documents.
    isCapabilities = rootName_ == "PrintCapabilities";
    // The fixed "psf" binding has to exist before FindPrefix runs, because FindPrefix finds the
    // root through SelectRoot's "//psf:<root>" query.
    ThrowIfFailed(document_->SetSelectionNamespaces({{kSelectionPrefix, printschema::kFrameworkNs}}));
    // Each lookup runs only while the one before succeeded. S_FALSE, for a namespace the root does
    // not declare, counts as success and leaves that prefix empty, so the chain continues. An
    // E_FAIL stops the chain and is thrown below.
    HRESULT hr = FindPrefix(printschema::kFrameworkNs, &psfPrefix);
    if (SUCCEEDED(hr))
        hr = FindPrefix(printschema::kKeywordsNs, &pskPrefix);
    if (SUCCEEDED(hr))
        hr = FindPrefix(printschema::kXsiNs, &xsiPrefix);
    if (SUCCEEDED(hr))
        hr = FindPrefix(printschema::kXsdNs, &xsdPrefix);
    if (SUCCEEDED(hr))
        hr = FindPrefix(privateNamespace_, &privatePrefix);
    ThrowIfFailed(hr);
    hasPrivatePrefix = !privatePrefix.empty();
    // No query can be built without a framework prefix. A root that declares the framework
    // namespace only as its default namespace leaves psfPrefix empty, and the constructor throws
    // E_FAIL. So does a document with no matching root, where every lookup answers S_FALSE.
    if (psfPrefix.empty())
        throw CXDException(E_FAIL);
    // The query templates use the document's own framework prefix. "psf" stays bound as well, so
    // that SelectRoot keeps working in documents that chose another prefix.
    ThrowIfFailed(document_->SetSelectionNamespaces({{kSelectionPrefix, printschema::kFrameworkNs},
                                                     {psfPrefix.substr(0, psfPrefix.size() - 1), printschema::kFrameworkNs}}));
}

HRESULT CTicketDocument::FindPrefix(std::string_view namespaceUri, std::string* prefix) const
{
    XmlNode root;
    // S_FALSE from SelectRoot, meaning no root was found, is passed on as is, and *prefix is left
    // untouched.
    HRESULT hr = SelectRoot(&root);
    if (hr != S_OK)
        return hr;
    return GuardResult([&]() -> HRESULT {
        // Only declarations on the root are seen, and the first attribute whose value is the URI
        // decides. A namespace declared only on an inner element counts as undeclared here.
        for (const XmlAttributeInfo& attribute : root.Attributes()) {
            if (attribute.value != namespaceUri)
                continue;
            // A default namespace is no prefix: the namespace counts as undeclared.
            if (attribute.qualifiedName == "xmlns")
                continue;
            // Any other attribute holding the URI as its value ends the search with E_FAIL. A
            // declaration loses its six characters of "xmlns:" and gains a colon, so "xmlns:psk"
            // gives "psk:", ready to be put before local names in queries.
            if (!StartsWith(attribute.qualifiedName, "xmlns:"))
                return E_FAIL;
            *prefix = attribute.qualifiedName.substr(6) + ":";
            return S_OK;
        }
        return S_FALSE;
    });
}

HRESULT CTicketDocument::SelectNode(std::string_view xpath, XmlNode* node) const
{
    if (!node)
        return E_POINTER;
    *node = XmlNode();
    // The caller's node was cleared above, so an empty path leaves it null rather than stale.
    if (xpath.empty())
        return E_INVALIDARG;
    return document_->SelectSingleNode(xpath, node);
}

HRESULT CTicketDocument::SelectNodes(std::string_view xpath, std::vector<XmlNode>* nodes) const
{
    if (!nodes)
        return E_POINTER;
    // The list is emptied first, so results never mix with those of an earlier selection.
    nodes->clear();
    if (xpath.empty())
        return E_INVALIDARG;
    return document_->SelectNodes(xpath, nodes);
}

HRESULT CTicketDocument::SelectRoot(XmlNode* root) const
{
    return GuardResult([&] {
        // The document element comes first in document order: when it is the root asked for, the
        // search of the whole tree would find it first.
        const XmlNode element = document_->DocumentElement();
        // The fast path needs a non-null root; with a null root, the fallback's SelectNode answers
        // E_POINTER. A document element with another name or namespace falls through to the
        // search, which takes the first element named rootName anywhere in the tree.
        if (root && element && element.LocalName() == rootName_ &&
            element.NamespaceUri() == printschema::kFrameworkNs) {
            *root = element;
            return S_OK;
        }
        // For rootName "PrintTicket" this gives "//psf:PrintTicket", through the "psf" binding the
        // constructor always keeps, whatever prefix the document uses.
        return SelectNode(std::string("//") + kSelectionPrefix + ":" + rootName_, root);
    });
}

HRESULT CTicketDocument::RemoveNode(XmlNode node)
{
    if (!node)
        return E_POINTER;
    return document_->RemoveNode(node);
}

HRESULT CTicketDocument::GetAttributeText(XmlNode node, std::string_view name, std::string* text) const
{
    if (!text)
        return E_POINTER;
    if (!node || name.empty())
        return E_INVALIDARG;
    // An absent attribute answers S_FALSE.
    return GuardResult([&] { return node.GetAttribute(name, text) ? S_OK : S_FALSE; });
}

HRESULT CTicketDocument::NodeExists(std::string_view xpath) const
{
    XmlNode node;
    const HRESULT hr = SelectNode(xpath, &node);
    if (FAILED(hr))
        return hr;
    // No match is answered as ResultNotFound rather than S_FALSE. Failures of the selection pass
    // through unchanged.
    return hr == S_OK ? S_OK : ResultNotFound;
}

HRESULT CTicketDocument::GetValueText(std::string_view xpath, std::string* text) const
{
    if (!text)
        return E_POINTER;
    return GuardResult([&]() -> HRESULT {
        XmlNode node;
        HRESULT hr = SelectNode(xpath, &node);
        // A missing node passes S_FALSE through, and a failure passes through the same way.
        if (hr != S_OK)
            return hr;
        XmlNode value;
        // The relative "Value" path finds the node's first Value child. When there is one, its
        // typed value is the answer and no ParameterRef is consulted.
        hr = document_->SelectSingleNode(node, psfPrefix + "Value", &value);
        if (FAILED(hr))
            return hr;
        if (hr == S_OK) {
            *text = value.TypedValueText();
            return S_OK;
        }
        XmlNode reference;
        hr = document_->SelectSingleNode(node, psfPrefix + "ParameterRef", &reference);
        std::string name;
        // A node with no ParameterRef child, or one without a name, answers S_FALSE. Failures of
        // that selection pass through.
        if (hr != S_OK || !reference.GetAttribute("name", &name))
            return FAILED(hr) ? hr : S_FALSE;
        std::vector<XmlNode> inits;
        // The search covers the whole document, not only node's subtree. When no ParameterInit
        // carries the referenced name, the answer is S_FALSE. With two inits of the same name, the
        // later one's text is returned.
        hr = SelectNodes("//" + psfPrefix + "ParameterInit", &inits);
        if (FAILED(hr))
            return hr;
        // The last initialisation of the parameter wins.
        for (auto init = inits.rbegin(); init != inits.rend(); ++init) {
            std::string initName;
            if (init->GetAttribute("name", &initName) && initName == name) {
                *text = init->Text();
                return S_OK;
            }
        }
        return S_FALSE;
    });
}

HRESULT CTicketDocument::GetValueInt(std::string_view xpath, std::int32_t* value) const
{
    if (!value)
        return E_POINTER;
    std::string text;
    const HRESULT hr = GetValueText(xpath, &text);
    // *value is written only on S_OK, so on S_FALSE or a failure it keeps what the caller put
    // there. "  42" gives 42.
    if (hr == S_OK)
        *value = ParseDecimal(text);
    return hr;
}

HRESULT CTicketDocument::FeatureExists(std::string_view name) const
{
    if (name.empty())
        return E_INVALIDARG;
    return GuardResult([&] {
        CXPathBuilder path(psfPrefix);
        // The path uses the keywords prefix, so only keyword features are found here, never
        // private ones.
        const HRESULT hr = path.AddFeature(pskPrefix, name);
        return FAILED(hr) ? hr : NodeExists(path.GetPath());
    });
}

std::string CTicketDocument::StripKnownPrefix(std::string_view name, bool* isPrivate) const
{
    // An undeclared prefix is empty and matches nothing: every name would begin with it.
    if (!privatePrefix.empty() && StartsWith(name, privatePrefix)) {
        if (isPrivate)
            *isPrivate = true;
        return std::string(name.substr(privatePrefix.size()));
    }
    if (isPrivate)
        *isPrivate = false;
    // Keyword names lose the keyword prefix and report not private, and any other name is returned
    // whole. With prefixes "pv:" and "psk:", "pv:Tray" gives "Tray" and true above, "psk:A4" gives
    // "A4" and false, and "x:A4" stays as it is.
    if (!pskPrefix.empty() && StartsWith(name, pskPrefix))
        return std::string(name.substr(pskPrefix.size()));
    return std::string(name);
}

HRESULT CTicketDocument::GetOptionName(std::string_view prefix, std::string_view feature, std::string* name,
                                       bool* isPrivate) const
{
    if (!name || !isPrivate)
        return E_POINTER;
    if (feature.empty())
        return E_INVALIDARG;
    return GuardResult([&]() -> HRESULT {
        CXPathBuilder path(psfPrefix);
        // The feature step takes the caller's prefix, while the option-or-value step always takes
        // the keywords prefix.
        HRESULT hr = path.AddFeature(prefix, feature);
        if (SUCCEEDED(hr))
            hr = path.AddOptionOrValue(pskPrefix);
        XmlNode option;
        if (SUCCEEDED(hr))
            hr = SelectNode(path.GetPath(), &option);
        // A path that matches nothing answers ResultNotFound.
        if (hr != S_OK)
            return FAILED(hr) ? hr : ResultNotFound;
        std::string text;
        // A matched node without a name attribute gives its typed value text instead. Either text
        // then loses a known prefix through StripKnownPrefix.
        if (!option.GetAttribute("name", &text))
            text = option.TypedValueText();
        *name = StripKnownPrefix(text, isPrivate);
        return S_OK;
    });
}

HRESULT CTicketDocument::GetSubFeatureOptionName(std::string_view prefix, std::string_view feature,
                                                 std::string_view subPrefix, std::string_view subFeature,
                                                 std::string* name, bool* isPrivate) const
{
    if (!name || !isPrivate)
        return E_POINTER;
    if (feature.empty() || subFeature.empty())
        return E_INVALIDARG;
    return GuardResult([&]() -> HRESULT {
        CXPathBuilder path(psfPrefix);
        HRESULT hr = path.AddFeature(prefix, feature);
        if (SUCCEEDED(hr))
            hr = path.AddFeature(subPrefix, subFeature);
        if (SUCCEEDED(hr))
            hr = path.AddOptionOrValue(pskPrefix);
        XmlNode option;
        if (SUCCEEDED(hr))
            hr = SelectNode(path.GetPath(), &option);
        std::string text;
        // Unlike GetOptionName, a matched node without a name attribute counts as not found here,
        // and no typed value is read.
        if (hr == S_OK && !option.GetAttribute("name", &text))
            hr = S_FALSE;
        if (hr != S_OK)
            return FAILED(hr) ? hr : ResultNotFound;
        *name = StripKnownPrefix(text, isPrivate);
        return S_OK;
    });
}

HRESULT CTicketDocument::GetScoredPropertyText(std::string_view feature, std::string_view property,
                                               std::string* text) const
{
    if (!text)
        return E_POINTER;
    if (feature.empty() || property.empty())
        return E_INVALIDARG;
    return GuardResult([&] {
        CXPathBuilder path(psfPrefix);
        HRESULT hr = path.AddFeature(pskPrefix, feature);
        if (SUCCEEDED(hr))
            hr = path.AddScoredProperty(pskPrefix, property);
        if (SUCCEEDED(hr))
            hr = GetValueText(path.GetPath(), text);
        // GetValueText's S_FALSE becomes ResultNotFound. That covers a missing feature or property
        // as well as a found one with neither a Value nor a resolvable ParameterRef.
        return hr == S_FALSE ? ResultNotFound : hr;
    });
}

HRESULT CTicketDocument::GetScoredPropertyInt(std::string_view feature, std::string_view property,
                                              std::int32_t* value) const
{
    if (!value)
        return E_POINTER;
    std::string text;
    const HRESULT hr = GetScoredPropertyText(feature, property, &text);
    if (hr == S_OK)
        *value = ParseDecimal(text);
    return hr;
}

HRESULT CTicketDocument::GetPrivatePropertyText(std::string_view name, std::string* text) const
{
    if (!text)
        return E_POINTER;
    if (name.empty())
        return E_INVALIDARG;
    return GuardResult([&] {
        CXPathBuilder path(psfPrefix);
        // The property is looked up under the private prefix only. Absence is reported as
        // ResultNotFound, as in GetScoredPropertyText.
        HRESULT hr = path.AddProperty(privatePrefix, name);
        if (SUCCEEDED(hr))
            hr = GetValueText(path.GetPath(), text);
        return hr == S_FALSE ? ResultNotFound : hr;
    });
}

HRESULT CTicketDocument::GetPrivatePropertyInt(std::string_view name, std::int32_t* value) const
{
    if (!value)
        return E_POINTER;
    std::string text;
    const HRESULT hr = GetPrivatePropertyText(name, &text);
    if (hr == S_OK)
        *value = ParseDecimal(text);
    return hr;
}

int CTicketDocument::WordIndex(std::string_view text, std::span<const std::string_view> words)
{
    // The first exact, case-sensitive match wins. "Landscape" in {"Portrait", "Landscape"} gives
    // 1, and a word not in the list gives -1.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

HRESULT CTicketDocument::RemoveFeature(std::string_view name) { return RemoveFeatureWithPrefix(pskPrefix, name); }

HRESULT CTicketDocument::RemovePrivateFeature(std::string_view name)
{
    return RemoveFeatureWithPrefix(privatePrefix, name);
}

HRESULT CTicketDocument::RemoveFeatureWithPrefix(std::string_view prefix, std::string_view name)
{
    if (name.empty())
        return E_INVALIDARG;
    return GuardResult([&]() -> HRESULT {
        CXPathBuilder builder(psfPrefix);
        HRESULT hr = builder.AddFeature(prefix, name);
        if (FAILED(hr))
            return hr;
        const std::string path = builder.GetPath();
        XmlNode feature;
        // Each pass removes one matching feature, so the next selection finds the following one;
        // two features of that name take two passes. The loop ends when SelectNode answers
        // S_FALSE, or on a failure.
        while ((hr = SelectNode(path, &feature)) == S_OK) {
            std::vector<XmlNode> inits;
            // The inits are collected again on each pass, because the pass before may have removed
            // some of them.
            hr = SelectNodes("//" + psfPrefix + "ParameterInit", &inits);
            if (FAILED(hr))
                return hr;
            // Names first: a ParameterInit removed below may hold nodes of the list.
            std::vector<std::string> referenced;
            // With no ParameterInit in the document there is nothing to match, so the references
            // are not searched.
            if (!inits.empty()) {
                std::vector<XmlNode> references;
                // The descendant step reaches ParameterRef elements at any depth inside the
                // feature, not only its direct children.
                hr = SelectNodes(path + "//" + psfPrefix + "ParameterRef", &references);
                if (FAILED(hr))
                    return hr;
                for (XmlNode reference : references) {
                    std::string referenceName;
                    if (reference.GetAttribute("name", &referenceName))
                        referenced.push_back(std::move(referenceName));
                }
            }
            // Reverse document order removes nested elements before those holding them, so that
            // no handle outlives its node.
            bool featureRemoved = false;
            for (auto init = inits.rbegin(); init != inits.rend(); ++init) {
                std::string initName;
                // Only inits named by a reference inside this feature are removed, wherever they
                // stand in the document. Unnamed inits and inits with other names are kept.
                if (!init->GetAttribute("name", &initName) ||
                    std::find(referenced.begin(), referenced.end(), initName) == referenced.end())
                    continue;
                // Once a removed ParameterInit is the feature or one of its ancestors, the feature
                // has gone with it, and the flag stops a second removal of a node no longer in the
                // document.
                featureRemoved = featureRemoved || Contains(*init, feature);
                hr = document_->RemoveNode(*init);
                if (FAILED(hr))
                    return hr;
            }
            if (!featureRemoved) {
                hr = document_->RemoveNode(feature);
                if (FAILED(hr))
                    return hr;
            }
        }
        // After the loop, hr is either S_FALSE, meaning every match was removed, which becomes
        // S_OK, or a failure of the selection.
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT CTicketDocument::RemoveFirst(std::string_view xpath)
{
    XmlNode node;
    const HRESULT hr = SelectNode(xpath, &node);
    // No match answers S_FALSE and removes nothing. Only the first match in document order is
    // removed.
    if (hr != S_OK)
        return hr;
    return document_->RemoveNode(node);
}

HRESULT CTicketDocument::RemovePrivateProperty(std::string_view name)
{
    if (name.empty())
        return E_INVALIDARG;
    return GuardResult([&] {
        CXPathBuilder path(psfPrefix);
        const HRESULT hr = path.AddProperty(privatePrefix, name);
        return FAILED(hr) ? hr : RemoveFirst(path.GetPath());
    });
}

HRESULT CTicketDocument::RemoveParameterInit(std::string_view name)
{
    if (name.empty())
        return E_INVALIDARG;
    return GuardResult([&] {
        CXPathBuilder path(psfPrefix);
        // Initialisations are looked up under the keywords prefix only.
        const HRESULT hr = path.AddParameterInit(pskPrefix, name);
        return FAILED(hr) ? hr : RemoveFirst(path.GetPath());
    });
}

HRESULT CTicketDocument::CreateElement(std::string_view qualifiedName, XmlNode* element)
{
    if (!element)
        return E_POINTER;
    if (qualifiedName.empty())
        return E_INVALIDARG;
    // Every element is created in the framework namespace. Callers pass a name that already
    // carries the framework prefix, as CreateNamed and CreateValue do with psfPrefix.
    return document_->CreateElement(qualifiedName, printschema::kFrameworkNs, element);
}

HRESULT CTicketDocument::SetAttribute(XmlNode element, std::string_view qualifiedName, std::string_view namespaceUri,
                                      std::string_view value)
{
    if (!element)
        return E_POINTER;
    if (qualifiedName.empty())
        return E_INVALIDARG;
    return document_->SetAttribute(element, qualifiedName, namespaceUri, value);
}

HRESULT CTicketDocument::AppendChild(XmlNode parent, XmlNode child)
{
    if (!parent || !child)
        return E_POINTER;
    return document_->AppendChild(parent, child);
}

HRESULT CTicketDocument::CreateNamed(std::string_view element, std::string_view prefix, std::string_view name,
                                     XmlNode* made)
{
    if (!made)
        return E_POINTER;
    *made = XmlNode();
    if (name.empty())
        return E_INVALIDARG;
    return GuardResult([&] {
        XmlNode node;
        HRESULT hr = CreateElement(psfPrefix + std::string(element), &node);
        // The name attribute has no namespace and holds the qualified keyword: prefix "psk:" with
        // name "PageMediaSize" gives name="psk:PageMediaSize". *made is set only when both steps
        // succeed, so a failure leaves it null.
        if (SUCCEEDED(hr))
            hr = SetAttribute(node, "name", "", std::string(prefix) + std::string(name));
        if (SUCCEEDED(hr))
            *made = node;
        return hr;
    });
}

HRESULT CTicketDocument::CreateValue(std::string_view type, std::string_view text, XmlNode* value)
{
    return GuardResult([&] {
        // Tickets that do not declare the schema namespaces on the root get them on the Value.
        const std::string xsi = xsiPrefix.empty() ? "xsi:" : xsiPrefix;
        const std::string xsd = xsdPrefix.empty() ? "xsd:" : xsdPrefix;
        XmlNode node;
        HRESULT hr = CreateElement(psfPrefix + "Value", &node);
        // xsd is declared on the Value only when the root lacks it. The xsi attribute is passed to
        // SetAttribute with its namespace URI. With xsd declared as "xs:", type "integer" gives
        // xsi:type="xs:integer" and no xmlns:xsd.
        if (SUCCEEDED(hr) && xsdPrefix.empty())
            hr = SetAttribute(node, "xmlns:xsd", "", printschema::kXsdNs);
        if (SUCCEEDED(hr))
            hr = SetAttribute(node, xsi + "type", printschema::kXsiNs, xsd + std::string(type));
        if (SUCCEEDED(hr))
            hr = document_->SetText(node, text);
        if (SUCCEEDED(hr))
            *value = node;
        return hr;
    });
}

HRESULT CTicketDocument::CreateNamedWithValue(std::string_view element, std::string_view prefix, std::string_view name,
                                              std::string_view type, std::string_view text, XmlNode* made)
{
    if (!made)
        return E_POINTER;
    XmlNode node, value;
    HRESULT hr = CreateNamed(element, prefix, name, &node);
    if (SUCCEEDED(hr))
        hr = CreateValue(type, text, &value);
    if (SUCCEEDED(hr))
        hr = document_->AppendChild(node, value);
    // The Value is appended to the new named element, and *made is set only when every step
    // succeeds.
    if (SUCCEEDED(hr))
        *made = node;
    return hr;
}

HRESULT CTicketDocument::CreateFeature(std::string_view prefix, std::string_view name, XmlNode* feature)
{
    return CreateNamed("Feature", prefix, name, feature);
}

HRESULT CTicketDocument::CreateOption(std::string_view prefix, std::string_view name, XmlNode* option)
{
    if (!option)
        return E_POINTER;
    *option = XmlNode();
    return GuardResult([&] {
        XmlNode node;
        // An empty name makes an unnamed psf:Option, as CreateFeatureOption asks for.
        HRESULT hr = name.empty() ? CreateElement(psfPrefix + "Option", &node) : CreateNamed("Option", prefix, name, &node);
        // In a PrintCapabilities document each option also gets constrained set to the keywords
        // prefix plus "None", such as constrained="psk:None".
        if (SUCCEEDED(hr) && isCapabilities)
            hr = SetAttribute(node, "constrained", "", pskPrefix + "None");
        if (SUCCEEDED(hr))
            *option = node;
        return hr;
    });
}

HRESULT CTicketDocument::CreateFeatureOption(bool isPrivate, std::string_view featureName, XmlNode* feature,
                                             XmlNode* option)
{
    // The option is unnamed, so the option's private flag passed here has no effect.
    return CreateFeatureWithOption(isPrivate, featureName, false, {}, feature, option);
}

HRESULT CTicketDocument::CreateFeatureWithOption(bool featureIsPrivate, std::string_view featureName,
                                                 bool optionIsPrivate, std::string_view optionName, XmlNode* feature,
                                                 XmlNode* option)
{
    if (!feature)
        return E_POINTER;
    XmlNode madeFeature, madeOption;
    HRESULT hr = CreateFeature(featureIsPrivate ? privatePrefix : pskPrefix, featureName, &madeFeature);
    if (SUCCEEDED(hr))
        hr = CreateOption(optionIsPrivate ? privatePrefix : pskPrefix, optionName, &madeOption);
    if (SUCCEEDED(hr))
        hr = document_->AppendChild(madeFeature, madeOption);
    // The outputs are set only when the feature, its option and the link between them all succeed.
    // option may be null, but feature may not.
    if (SUCCEEDED(hr)) {
        *feature = madeFeature;
        if (option)
            *option = madeOption;
    }
    return hr;
}

HRESULT CTicketDocument::CreateProperty(std::string_view prefix, std::string_view name, XmlNode* property)
{
    return CreateNamed("Property", prefix, name, property);
}

HRESULT CTicketDocument::CreateScoredProperty(std::string_view prefix, std::string_view name, XmlNode* property)
{
    return CreateNamed("ScoredProperty", prefix, name, property);
}

HRESULT CTicketDocument::CreatePropertyValue(std::string_view prefix, std::string_view name, std::string_view type,
                                             std::string_view text, XmlNode* property)
{
    return CreateNamedWithValue("Property", prefix, name, type, text, property);
}

HRESULT CTicketDocument::CreateScoredPropertyValue(std::string_view prefix, std::string_view name,
                                                   std::string_view type, std::string_view text, XmlNode* property)
{
    return CreateNamedWithValue("ScoredProperty", prefix, name, type, text, property);
}

HRESULT CTicketDocument::CreateIntegerPropertyValue(std::string_view prefix, std::string_view name, std::int32_t value,
                                                    XmlNode* property)
{
    // IntegerText gives the decimal text, so 42 becomes a Value "42" typed as integer under the
    // document's xsd prefix.
    return CreatePropertyValue(prefix, name, "integer", IntegerText(value), property);
}

HRESULT CTicketDocument::CreateIntegerScoredProperty(std::string_view prefix, std::string_view name,
                                                     std::int32_t value, XmlNode* property)
{
    return CreateScoredPropertyValue(prefix, name, "integer", IntegerText(value), property);
}

HRESULT CTicketDocument::CreateStringScoredProperty(std::string_view prefix, std::string_view name,
                                                    std::string_view text, XmlNode* property)
{
    return CreateScoredPropertyValue(prefix, name, "string", text, property);
}

HRESULT CTicketDocument::CreateScoredPropertyWithChild(std::string_view prefix, std::string_view name, XmlNode child,
                                                       XmlNode* property)
{
    if (!property)
        return E_POINTER;
    if (!child)
        return E_INVALIDARG;
    XmlNode node;
    HRESULT hr = CreateScoredProperty(prefix, name, &node);
    if (SUCCEEDED(hr))
        hr = document_->AppendChild(node, child);
    if (SUCCEEDED(hr))
        *property = node;
    return hr;
}

HRESULT CTicketDocument::CreateParameterPair(std::string_view prefix, std::string_view name, std::string_view type,
                                             std::string_view text, XmlNode* reference, XmlNode* init)
{
    if (!reference || !init)
        return E_POINTER;
    XmlNode madeReference, madeInit;
    // Both elements carry the same qualified name: the ParameterRef only names the parameter,
    // while the ParameterInit holds its Value. Neither is attached, and both outputs are set only
    // when both elements were made.
    HRESULT hr = CreateNamed("ParameterRef", prefix, name, &madeReference);
    if (SUCCEEDED(hr))
        hr = CreateNamedWithValue("ParameterInit", prefix, name, type, text, &madeInit);
    if (SUCCEEDED(hr)) {
        *reference = madeReference;
        *init = madeInit;
    }
    return hr;
}

HRESULT CTicketDocument::CreateIntegerParameter(std::string_view name, std::int32_t value, XmlNode* reference,
                                                XmlNode* init)
{
    // Both elements are named with the keywords prefix.
    return GuardResult([&] { return CreateParameterPair(pskPrefix, name, "integer", IntegerText(value), reference, init); });
}

HRESULT CTicketDocument::CreatePrivateIntegerParameter(std::string_view name, std::int32_t value, XmlNode* init)
{
    if (!init)
        return E_POINTER;
    // Only the initialisation is made, under the private prefix, and no ParameterRef goes with it.
    // An empty name fails in CreateNamed with E_INVALIDARG.
    return GuardResult(
        [&] { return CreateNamedWithValue("ParameterInit", privatePrefix, name, "integer", IntegerText(value), init); });
}
