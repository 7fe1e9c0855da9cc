/*
 * Builds the small PrintTicket trees that option entries return: a root to hang pieces from,
 * option nodes copied from the printer's definitions, features nested along a path, and scored
 * properties replaced by name.
 */
#include "host/options/TicketFragments.h"

#include "platform/printticket/PrintTicketProvider.h"

namespace joboptions {

using printschema::PsKind;
using printschema::PsName;
using printschema::PsNode;

PsName Private(std::string_view local) { return {kPrivateKeywordNamespace, std::string(local)}; }

PsNode TicketRoot() { return PsNode::Make(PsKind::kRoot, printschema::Framework("PrintTicket")); }

PsNode OptionNode(const printschema::OptionDef& option)
{
    PsNode node = PsNode::Make(PsKind::kOption, option.name);
    for (const printschema::ScoredPropertyDef& scored : option.scored) {
        // A fixed value becomes the property's own value; otherwise the property holds a reference
        // to the parameter that supplies it.
        if (scored.value) {
            node.Add(PsNode::WithValue(PsKind::kScoredProperty, scored.name, *scored.value));
        } else {
            PsNode holder = PsNode::Make(PsKind::kScoredProperty, scored.name);
            holder.Add(PsNode::Make(PsKind::kParameterRef, scored.parameter));
            node.Add(std::move(holder));
        }
    }
    return node;
}

const printschema::FeatureDef* FindFeaturePath(const printschema::PrinterDescription& printer,
                                               const std::vector<PsName>& path)
{
    const std::vector<printschema::FeatureDef>* level = &printer.features;
    const printschema::FeatureDef* found = nullptr;
    // Each name descends one level into the sub-features of its match; an empty path returns null,
    // and among features of the same name the last is taken.
    for (const PsName& name : path) {
        found = nullptr;
        for (const printschema::FeatureDef& feature : *level)
            if (feature.name == name)
                found = &feature;
        if (!found)
            return nullptr;
        level = &found->subFeatures;
    }
    return found;
}

PsNode Nest(PsKind kind, const std::vector<PsName>& path, PsNode leaf)
{
    // Wraps from the innermost name outwards: path {a, b} wraps leaf in b, then that in a.
    for (auto name = path.rbegin(); name != path.rend(); ++name) {
        PsNode outer = PsNode::Make(kind, *name);
        outer.Add(std::move(leaf));
        leaf = std::move(outer);
    }
    return leaf;
}

void SetScored(PsNode* option, PsName name, printschema::PsValue value)
{
    // Every scored property of that name is removed first, so exactly one remains, last among the
    // children.
    std::erase_if(option->children,
                  [&](const PsNode& child) { return child.kind == PsKind::kScoredProperty && child.name == name; });
    option->Add(PsNode::WithValue(PsKind::kScoredProperty, std::move(name), std::move(value)));
}

} // namespace joboptions
