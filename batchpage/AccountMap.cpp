#include "batchpage/AccountMap.h"

#include <QHash>
#include <bit>

namespace vlt {

size_t AccountMap::Hash(QStringView account) const {
    // The process's random seed: a register file cannot be made to collide on purpose.
    static const size_t seed = QHashSeed::globalSeed();
    return qHash(account, seed);
}

size_t AccountMap::SlotOf(QStringView account, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == kEmpty ||
            (slot.hash == uint32_t(hash) && Text(entries_[slot.entry - 1].account) == account))
            return i;
    }
}

const ListModel::Row* AccountMap::Find(QStringView account) const {
    if (entries_.empty())
        return nullptr;
    const Slot& slot = slots_[SlotOf(account, Hash(account))];
    return slot.entry == kEmpty ? nullptr : &entries_[slot.entry - 1].fields;
}

bool AccountMap::Insert(QStringView account, ListModel::Row fields, Key* key) {
    const size_t hash = Hash(account);
    if (2 * (entries_.size() + 1) > slots_.size())
        Rebuild(std::bit_ceil(std::max<size_t>(16, 4 * (entries_.size() + 1))));
    Slot& slot = slots_[SlotOf(account, hash)];
    if (slot.entry != kEmpty)
        return false;
    const Key kept{texts_.size(), size_t(account.size())};
    texts_.insert(texts_.end(), account.utf16(), account.utf16() + account.size());
    entries_.push_back({kept, std::move(fields), hash});
    slot = {uint32_t(hash), uint32_t(entries_.size())};
    if (key)
        *key = kept;
    return true;
}

void AccountMap::Erase(QStringView account) {
    if (entries_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t hole = SlotOf(account, Hash(account));
    if (slots_[hole].entry == kEmpty)
        return;
    const size_t gone = slots_[hole].entry - 1;
    // The slots after the hole up to the next free one move back into it where their own
    // place is not between the hole and where they are, so that no probe stops short of them.
    for (size_t j = (hole + 1) & mask; slots_[j].entry != kEmpty; j = (j + 1) & mask) {
        const size_t home = entries_[slots_[j].entry - 1].hash & mask;
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!stays) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = {0, kEmpty};
    // The last entry takes the place of the one gone, and its slot follows it.
    const size_t last = entries_.size() - 1;
    if (gone != last) {
        entries_[gone] = std::move(entries_[last]);
        for (size_t i = entries_[gone].hash & mask;; i = (i + 1) & mask) {
            if (slots_[i].entry == last + 1) {
                slots_[i].entry = uint32_t(gone + 1);
                break;
            }
        }
    }
    entries_.pop_back();
}

void AccountMap::Clear() {
    entries_.clear();
    texts_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{0, kEmpty});
}

void AccountMap::Reserve(size_t count) {
    entries_.reserve(count);
    // Room for accounts of up to twenty characters, which holds most.
    texts_.reserve(std::max(texts_.size(), 20 * count));
    if (2 * count > slots_.size())
        Rebuild(std::bit_ceil(2 * count));
}

void AccountMap::Rebuild(size_t slotCount) {
    slots_.assign(slotCount, Slot{0, kEmpty});
    const size_t mask = slotCount - 1;
    for (size_t e = 0; e < entries_.size(); ++e) {
        size_t i = entries_[e].hash & mask;
        while (slots_[i].entry != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = {uint32_t(entries_[e].hash), uint32_t(e + 1)};
    }
}

} // namespace vlt
