/*
 * Builds a new root ticket from a base and a delta, steered by the printer description. For each
 * described feature in scope, properties and the option are taken from the delta first, then the
 * base, then the description. Options are matched by name or by their fixed scored values.
 * Afterwards come elements the printer does not describe, parameter inits for what is standalone
 * or referenced, and root properties. Each growing result is paired with a CTicketNodeIndex, which
 * must be told of every append so that base entries already supplied by the delta are skipped.
 */
#include "platform/printticket/TicketMerger.h"

#include <algorithm>
#include <functional>
#include <set>

namespace printschema {

namespace {

// For text shorter than the prefix the comparison covers the whole text and is nonzero, so "Jo"
// does not start with "Job".
bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The value a ScoredProperty, Property or ParameterInit gives: its own, or through a ParameterRef
// the Value of that ParameterInit among root's elements.
const PsValue* GivenValue(const CTicketNodeIndex& root, const PsNode& holder)
{
    // A holder's own value comes first. Otherwise only its first ParameterRef counts, and a ref
    // with no matching root-level ParameterInit gives null.
    if (const PsValue* value = holder.Value())
        return value;
    if (const PsNode* ref = holder.First(PsKind::kParameterRef))
        if (const PsNode* init = root.Find(PsKind::kParameterInit, ref->name))
            return init->Value();
    return nullptr;
}

// Appends source's children of the given kinds that result (indexed by held) does not hold yet,
// by kind and name.
void AppendMissing(PsNode* result, CTicketNodeIndex* held, const PsNode* source, std::initializer_list<PsKind> kinds,
                   const std::function<bool(const PsNode&)>& wanted = {})
{
    // A null source means that side lacks the element, so nothing is appended.
    if (!source)
        return;
    for (const PsNode& child : source->children) {
        // A child is skipped when its kind was not asked for, when result already holds that kind
        // and name, or when the filter rejects it.
        if (std::find(kinds.begin(), kinds.end(), child.kind) == kinds.end() || held->Find(child.kind, child.name) ||
            (wanted && !wanted(child)))
            continue;
        result->Add(child);
        // Registering each append is what lets a later call with the base skip names the delta
        // already supplied.
        held->NoteAppended();
    }
}

// Walks the whole subtree and records the name of every ParameterRef at any depth.
void CollectReferences(const PsNode& node, std::set<PsName>* names)
{
    if (node.kind == PsKind::kParameterRef)
        names->insert(node.name);
    for (const PsNode& child : node.children)
        CollectReferences(child, names);
}

} // namespace

bool CTicketMerger::InScope(const PsName& name) const
{
    // Print Schema names tell their scope: Job... settings exist only in a job ticket,
    // Document... ones in document and job tickets, all others (Page...) everywhere.
    if (StartsWith(name.local, "Job"))
        return scope_ == kPTJobScope;
    // In page scope "DocumentCollate" is out of scope, while in job or document scope it is in
    // scope.
    if (StartsWith(name.local, "Document"))
        return scope_ != kPTPageScope;
    return true;
}

// A name match wins. Otherwise the first printer option is chosen whose fixed scored values all
// appear with equal values, either directly or through a ParameterInit. A candidate with no fixed
// values is never matched this way, because compared stays false.
const OptionDef* CTicketMerger::MatchOption(const FeatureDef& feature, Side option) const
{
    if (!option.node)
        return nullptr;
    if (const OptionDef* named = feature.FindOption(option.node->name))
        return named;
    // An unnamed option, or one named by another producer, is the printer's option whose fixed
    // scored properties it carries with the same values (N-up by PagesPerSheet, 600 x 600 dpi...).
    for (const OptionDef& candidate : feature.options) {
        bool compared = false;
        bool same = true;
        for (const ScoredPropertyDef& scored : candidate.scored) {
            if (!scored.value)
                continue;
            const PsNode* given = option.node->Find(PsKind::kScoredProperty, scored.name);
            const PsValue* value = given ? GivenValue(option.root, *given) : nullptr;
            compared = true;
            // A missing property or a different value clears same for good. The loop still runs to
            // the end, but the candidate is rejected.
            same = same && value && value->SameAs(*scored.value);
        }
        if (compared && same)
            return &candidate;
    }
    return nullptr;
}

// Fixed scored values always come from the description, overriding what was given. A parameterised
// one keeps the given literal only if the parameter's Validate accepts it; otherwise it becomes a
// ParameterRef. A given property replaces the described one, and the given node's other properties
// are appended afterwards.
PsNode CTicketMerger::BuildOption(const OptionDef& option, Side given) const
{
    PsNode result = PsNode::Make(PsKind::kOption, option.name);
    for (const ScoredPropertyDef& scored : option.scored) {
        if (scored.value) {
            result.Add(PsNode::WithValue(PsKind::kScoredProperty, scored.name, *scored.value));
            continue;
        }
        // A parameterised property given as a plain value keeps it, held to the parameter's range.
        const PsNode* mine = given.node ? given.node->Find(PsKind::kScoredProperty, scored.name) : nullptr;
        const PsValue* literal = mine ? mine->Value() : nullptr;
        // FindParameter is dereferenced unchecked here. The reader's CheckParameterReferences
        // refuses any description whose scored property names an undescribed parameter.
        const auto held = literal ? printer_.FindParameter(scored.parameter)->Validate(*literal) : std::nullopt;
        if (held) {
            result.Add(PsNode::WithValue(PsKind::kScoredProperty, scored.name, *held));
        } else {
            PsNode property = PsNode::Make(PsKind::kScoredProperty, scored.name);
            property.Add(PsNode::Make(PsKind::kParameterRef, scored.parameter));
            result.Add(std::move(property));
        }
    }
    for (const PsNode& property : option.properties) {
        const PsNode* mine = given.node ? given.node->Find(PsKind::kProperty, property.name) : nullptr;
        result.Add(mine ? *mine : property);
    }
    CTicketNodeIndex held(result);
    AppendMissing(&result, &held, given.node, {PsKind::kScoredProperty, PsKind::kProperty});
    return result;
}

// Feature properties are taken from the delta, then the base, then the description. The option is
// the delta's if the printer matches it, else the base's, else the default with nothing given.
// Sub-features merge recursively, and the undescribed sub-features are then added from the delta,
// then the base.
PsNode CTicketMerger::MergeFeature(const FeatureDef& feature, Side base, Side delta) const
{
    PsNode result = PsNode::Make(PsKind::kFeature, feature.name);
    for (const PsNode& property : feature.properties) {
        const PsNode* mine = delta.node ? delta.node->Find(PsKind::kProperty, property.name) : nullptr;
        if (!mine && base.node)
            mine = base.node->Find(PsKind::kProperty, property.name);
        result.Add(mine ? *mine : property);
    }
    CTicketNodeIndex properties(result);
    AppendMissing(&result, &properties, delta.node, {PsKind::kProperty, PsKind::kScoredProperty});
    AppendMissing(&result, &properties, base.node, {PsKind::kProperty, PsKind::kScoredProperty});

    // Only the first Option of each side is considered.
    const Side deltaOption{delta.root, delta.node ? delta.node->First(PsKind::kOption) : nullptr};
    const Side baseOption{base.root, base.node ? base.node->First(PsKind::kOption) : nullptr};
    if (const OptionDef* option = MatchOption(feature, deltaOption))
        result.Add(BuildOption(*option, deltaOption));
    else if (const OptionDef* fallback = MatchOption(feature, baseOption))
        result.Add(BuildOption(*fallback, baseOption));
    else
        result.Add(BuildOption(feature.options[feature.defaultOption], {delta.root, nullptr}));

    for (const FeatureDef& sub : feature.subFeatures)
        result.Add(MergeFeature(sub, base.Child(PsKind::kFeature, sub.name), delta.Child(PsKind::kFeature, sub.name)));
    // A fresh index is built here because the option and the sub-features were added without
    // NoteAppended, so the earlier index no longer reflects result.
    CTicketNodeIndex held(result);
    AppendMissing(&result, &held, delta.node, {PsKind::kFeature});
    AppendMissing(&result, &held, base.node, {PsKind::kFeature});
    return result;
}

// References are collected from result, so the features must already be merged. Each parameter
// takes the first value that passes Validate, looking at the delta and then the base, else its
// default. For example, a delta value of 0 below min 1 falls through to a base value of 3.
// Undescribed inits are then copied over.
void CTicketMerger::AddParameterInits(PsNode* result, CTicketNodeIndex* held, const CTicketNodeIndex& base,
                                     const CTicketNodeIndex& delta) const
{
    std::set<PsName> referenced;
    CollectReferences(*result, &referenced);
    for (const ParameterDef& parameter : printer_.parameters) {
        if (!InScope(parameter.name) || !(parameter.standalone || referenced.count(parameter.name)))
            continue;
        std::optional<PsValue> value;
        for (const CTicketNodeIndex* ticket : {&delta, &base}) {
            const PsNode* init = ticket->Find(PsKind::kParameterInit, parameter.name);
            const PsValue* given = init ? init->Value() : nullptr;
            if (given && (value = parameter.Validate(*given)))
                break;
        }
        result->Add(PsNode::WithValue(PsKind::kParameterInit, parameter.name, value ? *value : parameter.Default()));
        held->NoteAppended();
    }
    const auto unknown = [this](const PsNode& init) { return InScope(init.name) && !printer_.FindParameter(init.name); };
    AppendMissing(result, held, &delta.Node(), {PsKind::kParameterInit}, unknown);
    AppendMissing(result, held, &base.Node(), {PsKind::kParameterInit}, unknown);
}

// The order matters: described features in the printer's order, then undescribed ones, then
// parameter inits, which need the features' ParameterRefs, then root properties. At each stage the
// delta goes before the base.
PsNode CTicketMerger::Merge(const PsNode& base, const PsNode& delta) const
{
    const CTicketNodeIndex baseIndex(base);
    const CTicketNodeIndex deltaIndex(delta);
    PsNode result = PsNode::Make(PsKind::kRoot, Framework("PrintTicket"));
    for (const FeatureDef& feature : printer_.features)
        if (InScope(feature.name))
            result.Add(MergeFeature(feature, Side{baseIndex, baseIndex.Find(PsKind::kFeature, feature.name)},
                                    Side{deltaIndex, deltaIndex.Find(PsKind::kFeature, feature.name)}));
    const auto unknownFeature = [this](const PsNode& feature) {
        return InScope(feature.name) && !printer_.FindFeature(feature.name);
    };
    CTicketNodeIndex held(result);
    AppendMissing(&result, &held, &delta, {PsKind::kFeature}, unknownFeature);
    AppendMissing(&result, &held, &base, {PsKind::kFeature}, unknownFeature);
    AddParameterInits(&result, &held, baseIndex, deltaIndex);
    const auto inScope = [this](const PsNode& property) { return InScope(property.name); };
    AppendMissing(&result, &held, &delta, {PsKind::kProperty}, inScope);
    AppendMissing(&result, &held, &base, {PsKind::kProperty}, inScope);
    return result;
}

// The printer's ticket properties serve as the base and the delta is empty. No option node is
// given, so every feature gets its default option and every parameter its default.
PsNode CTicketMerger::DefaultTicket() const
{
    PsNode defaults = PsNode::Make(PsKind::kRoot, Framework("PrintTicket"));
    for (const PsNode& property : printer_.ticketProperties)
        defaults.Add(property);
    return Merge(defaults, PsNode::Make(PsKind::kRoot, Framework("PrintTicket")));
}

} // namespace printschema
