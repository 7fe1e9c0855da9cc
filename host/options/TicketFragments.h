#pragma once
// Small pieces of a job ticket, built the way the printer describes its features: a feature path
// down to one option, a property path down to one value, a parameter's value.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/printticket/PrinterDescription.h"

namespace joboptions {

printschema::PsName Private(std::string_view local);

// An empty ticket: the root that the pieces of one option hang from.
printschema::PsNode TicketRoot();

// The option as the printer describes it: its name and its fixed scored properties, a
// parameterised one as a reference to its parameter.
printschema::PsNode OptionNode(const printschema::OptionDef& option);

// The feature at path (a feature, its sub-feature…) of printer; null when absent.
const printschema::FeatureDef* FindFeaturePath(const printschema::PrinterDescription& printer,
                                               const std::vector<printschema::PsName>& path);

// leaf wrapped in elements of kind along path, outermost first: Feature a / Feature b / leaf.
printschema::PsNode Nest(printschema::PsKind kind, const std::vector<printschema::PsName>& path, printschema::PsNode leaf);

// A string or integer ScoredProperty on option.
void SetScored(printschema::PsNode* option, printschema::PsName name, printschema::PsValue value);

} // namespace joboptions
