#pragma once
// The children of a PsNode by kind and name, for the merge's lookups of one ticket's elements in
// another: a walk along the children for each of them would make a merge quadratic in the
// ticket's size.
#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "platform/printticket/TicketNode.h"

namespace printschema {

class CTicketNodeIndex {
public:
    // Indexes node's children as they are; node must outlive the index.
    explicit CTicketNodeIndex(const PsNode& node);
    CTicketNodeIndex(const CTicketNodeIndex&) = delete;
    CTicketNodeIndex& operator=(const CTicketNodeIndex&) = delete;

    const PsNode& Node() const { return node_; }
    // The first child of that kind and name; null when absent.
    const PsNode* Find(PsKind kind, const PsName& name) const;
    // Takes the node's last child into the index, after it was appended.
    void NoteAppended();

private:
    struct Key {
        PsKind kind;
        std::string_view ns;
        std::string_view local;
    };
    // The index holds positions among the children, not names or pointers: nothing is copied,
    // and the children may move as the node grows. A position stands for its child's key.
    struct PositionHash {
        using is_transparent = void;
        const PsNode* node;
        std::size_t operator()(const Key& key) const;
        std::size_t operator()(std::size_t position) const;
    };
    struct PositionEqual {
        using is_transparent = void;
        const PsNode* node;
        bool operator()(std::size_t a, std::size_t b) const;
        bool operator()(const Key& a, std::size_t b) const;
        bool operator()(std::size_t a, const Key& b) const { return (*this)(b, a); }
    };
    static Key KeyOf(const PsNode& child) { return {child.kind, child.name.ns, child.name.local}; }

    const PsNode& node_;
    std::unordered_set<std::size_t, PositionHash, PositionEqual> positions_;
};

} // namespace printschema
