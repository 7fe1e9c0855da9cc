#pragma once
// The table of job options: for each name, the values a printer offers and the ticket pieces
// that each value stands for. JobOptions.cpp turns a job's options into one ticket with it.
#include <string>
#include <string_view>
#include <vector>

#include "host/options/JobOptions.h"

namespace joboptions {

// One value of a choice and the ticket pieces it sets (children of a PrintTicket root).
struct OptionChoice {
    std::string value;
    std::vector<std::string> aliases;  // other spellings taken for it (the ticket's own names)
    printschema::PsNode pieces;
};

struct OptionEntry {
    std::string_view name;
    std::string_view label;
    OptionKind kind;
    // kChoice: the values printer offers, in its order, and in *defaultValue the one its default
    // ticket holds; none when it lacks the feature.
    std::vector<OptionChoice> (*choices)(const printschema::PrinterDescription& printer, std::string* defaultValue);
    // The other kinds: whether printer offers the option, and its range and default for listings.
    // A choice may have it too (with apply) for values beside its choices: their range only.
    bool (*describe)(const printschema::PrinterDescription& printer, OptionListing* listing);
    // The other kinds: the ticket pieces for value; false with *reason (without the option's
    // name) when the value cannot be taken. A choice's: false without a reason for a value it
    // does not stand for.
    bool (*apply)(const printschema::PrinterDescription& printer, std::string_view value, printschema::PsNode* pieces,
                  std::string* reason);
};

// Every option, in listing order.
const std::vector<OptionEntry>& JobOptionTable();

} // namespace joboptions
