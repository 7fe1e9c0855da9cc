/*
 * Indexes a node's children by kind and resolved name, holding positions in an unordered set with
 * transparent hashing and equality. A Key can therefore be looked up directly, while the stored
 * positions are rehashed from the current children. Inserting a key that is already held keeps the
 * earlier position, so the first child with that key is the one found.
 */
#include "platform/printticket/TicketNodeIndex.h"

#include <functional>

namespace printschema {

namespace {
bool SameKey(PsKind kind, std::string_view ns, std::string_view local, const PsNode& child)
{
    return kind == child.kind && local == child.name.local && ns == child.name.ns;
}
} // namespace

// Mixes local, ns and kind with the multiplier 31. A position is hashed through KeyOf to this same
// function, so a Key and a matching position always hash alike, as transparent lookup requires.
std::size_t CTicketNodeIndex::PositionHash::operator()(const Key& key) const
{
    const std::hash<std::string_view> text;
    std::size_t hash = text(key.local);
    hash = hash * 31 + text(key.ns);
    return hash * 31 + static_cast<std::size_t>(key.kind);
}

std::size_t CTicketNodeIndex::PositionHash::operator()(std::size_t position) const
{
    return (*this)(KeyOf(node->children[position]));
}

bool CTicketNodeIndex::PositionEqual::operator()(std::size_t a, std::size_t b) const
{
    const Key key = KeyOf(node->children[a]);
    return SameKey(key.kind, key.ns, key.local, node->children[b]);
}

bool CTicketNodeIndex::PositionEqual::operator()(const Key& a, std::size_t b) const
{
    return SameKey(a.kind, a.ns, a.local, node->children[b]);
}

// The buckets are sized to the current number of children.
CTicketNodeIndex::CTicketNodeIndex(const PsNode& node)
    : node_(node), positions_(node.children.size(), PositionHash{&node}, PositionEqual{&node})
{
    // The first of several children with one key is the one found.
    for (std::size_t i = 0; i < node.children.size(); ++i)
        positions_.insert(i);
}

const PsNode* CTicketNodeIndex::Find(PsKind kind, const PsName& name) const
{
    const auto found = positions_.find(Key{kind, name.ns, name.local});
    return found == positions_.end() ? nullptr : &node_.children[*found];
}

// Does nothing on an empty node. If the last child repeats a key that is already held, the insert
// is ignored and Find keeps returning the earlier child.
void CTicketNodeIndex::NoteAppended()
{
    if (!node_.children.empty())
        positions_.insert(node_.children.size() - 1);
}

} // namespace printschema
