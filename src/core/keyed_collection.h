#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {

// Error numbers the collections raise, as the classic collection object numbers them.
inline constexpr long kErrSubscript = 9;     // position outside 1..Count
inline constexpr long kErrInvalidKey = 5;    // no item under that key
inline constexpr long kErrDuplicateKey = 457;

// An ordered list of item records addressed by position from 1 or, when an item was added
// under one, by a key (keys compare without regard to case). Items are held by shared
// pointers so that two lists can share one record where the model shares it. Every
// operation is traced under the owner's module name; an unexpected error is reported and
// ends the program, as everywhere else.
template <class T>
class KeyedCollection {
public:
    using ItemPtr = std::shared_ptr<T>;

    // Creation and release of a list are traced like its operations.
    explicit KeyedCollection(const char* module) : module_(module) {
        TraceScope scope(Proc{module_, "Class_Initialize"});
    }
    ~KeyedCollection() { TraceScope scope(Proc{module_, "Class_Terminate"}); }
    KeyedCollection(const KeyedCollection&) = default;
    KeyedCollection& operator=(const KeyedCollection&) = default;
    KeyedCollection(KeyedCollection&&) = default;
    KeyedCollection& operator=(KeyedCollection&&) = default;

    // Creates a record with every field at its initial value and appends it.
    ItemPtr Add(std::string_view key = {}) { return Add(std::make_shared<T>(), key); }

    // Creates a record, lets init set its first fields and appends it without a key. When
    // init fails nothing is appended.
    template <class Init>
    ItemPtr AddWith(Init&& init) {
        return OnErrorEnd(Proc{module_, "Add"}, [&] {
            auto item = std::make_shared<T>();
            init(*item);
            entries_.push_back(Entry{std::string(), item});
            return item;
        });
    }

    // Appends an existing record (shared with whoever else holds it).
    ItemPtr Add(ItemPtr item, std::string_view key = {}) {
        return OnErrorEnd(Proc{module_, "Add"}, [&] {
            if (!key.empty() && FindKey(key) != entries_.end()) {
                throw VError(kErrDuplicateKey,
                             "This key is already associated with an element of this collection");
            }
            entries_.push_back(Entry{std::string(key), item});
            return item;
        });
    }

    T& Item(std::int64_t index) const { return *ItemPtrAt(index); }
    T& Item(std::string_view key) const { return *ItemPtrAt(key); }

    ItemPtr ItemPtrAt(std::int64_t index) const {
        return OnErrorEnd(Proc{module_, "Item"}, [&] {
            if (index < 1 || index > Count()) {
                throw VError(kErrSubscript, "Subscript out of range: item " +
                                                std::to_string(index) + " of " +
                                                std::to_string(Count()));
            }
            return entries_[static_cast<std::size_t>(index - 1)].item;
        });
    }

    ItemPtr ItemPtrAt(std::string_view key) const {
        return OnErrorEnd(Proc{module_, "Item"}, [&] {
            auto it = FindKey(key);
            if (it == entries_.end()) {
                throw VError(kErrInvalidKey, "Invalid procedure call or argument: no item \"" +
                                                 std::string(key) + "\"");
            }
            return it->item;
        });
    }

    // The record at a position, or nullptr when there is none (no report).
    ItemPtr Find(std::int64_t index) const {
        return index >= 1 && index <= Count() ? entries_[static_cast<std::size_t>(index - 1)].item
                                              : nullptr;
    }

    std::int64_t Count() const { return static_cast<std::int64_t>(entries_.size()); }

    void Remove(std::int64_t index) {
        OnErrorEnd(Proc{module_, "Remove"}, [&] {
            if (index < 1 || index > Count()) {
                throw VError(kErrSubscript, "Subscript out of range: item " + std::to_string(index));
            }
            entries_.erase(entries_.begin() + (index - 1));
        });
    }

    void Remove(std::string_view key) {
        OnErrorEnd(Proc{module_, "Remove"}, [&] {
            auto it = FindKey(key);
            if (it == entries_.end()) {
                throw VError(kErrInvalidKey, "Invalid procedure call or argument: no item \"" +
                                                 std::string(key) + "\"");
            }
            entries_.erase(it);
        });
    }

    void Clear() { entries_.clear(); }

    struct Entry {
        std::string key;
        ItemPtr item;
    };

    // Enumeration in insertion order, over the records themselves.
    class Iterator {
    public:
        using Base = typename std::vector<Entry>::const_iterator;
        explicit Iterator(Base it) : it_(it) {}
        T& operator*() const { return *it_->item; }
        T* operator->() const { return it_->item.get(); }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return it_ == o.it_; }

    private:
        Base it_;
    };
    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }

private:
    typename std::vector<Entry>::const_iterator FindKey(std::string_view key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return !e.key.empty() && platform::EqualsIgnoreCase(e.key, key);
        });
    }

    const char* module_;
    std::vector<Entry> entries_;
};

}  // namespace velundra
