#pragma once
// The accounts of a page's payee register, each with the fields kept of its line.

#include "framework/Controls.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace vlt {

// An open-addressed table of hashes over one array of entries, the accounts' texts end to end
// in one string: looking up an account that is not there reads one or two slots of a compact
// array, where a node-based map walks nodes spread over the heap, and adding one allocates
// nothing of its own. An import of a full batch looks every row's payee up.
class AccountMap {
public:
    // Where an account's text is kept: valid, erased or not, until the map is cleared.
    struct Key {
        size_t offset = 0;
        size_t size = 0;
    };
    struct Entry {
        Key account;
        ListModel::Row fields;
        size_t hash;
    };

    // Null when the account is not held.
    const ListModel::Row* Find(QStringView account) const;
    bool Contains(QStringView account) const { return Find(account) != nullptr; }
    // Adds the account with its fields unless it is held already (the first one stays). True
    // when added, with *key (when given) where its text is kept.
    bool Insert(QStringView account, ListModel::Row fields, Key* key = nullptr);
    QStringView Text(Key key) const {
        return QStringView(texts_.data() + key.offset, qsizetype(key.size));
    }
    void Erase(QStringView account);
    void Clear();
    // Room for `count` accounts without growing.
    void Reserve(size_t count);
    size_t Size() const { return entries_.size(); }
    // In no particular order.
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    static constexpr uint32_t kEmpty = 0;
    struct Slot {
        uint32_t hash;  // the low bits of the account's hash
        uint32_t entry; // its index in entries_ plus one; kEmpty for a free slot
    };
    size_t Hash(QStringView account) const;
    // The slot holding the account, or the free slot where it would go.
    size_t SlotOf(QStringView account, size_t hash) const;
    void Rebuild(size_t slotCount);

    std::vector<Slot> slots_; // a power of two, at most half full
    std::vector<Entry> entries_;
    std::vector<char16_t> texts_;
};

} // namespace vlt
