#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tv {

class Object;

/// Slot table behind every weak handle. A slot's generation changes when its object is
/// destroyed, so stale handles read as null instead of reaching freed memory.
///
/// The table itself is kept alive by the handles that point into it: when the registry
/// (its engine) goes, every slot reads as dead and the memory stays until the last handle
/// lets go, so a handle kept past its engine reads as null too. Handles count themselves
/// in without atomics: a handle belongs to its engine's thread.
class ObjectRegistry {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 never names a live object
    };

    class TableRef;

    /// The part of a registry its handles share.
    class Table {
    public:
        bool IsAlive(Id id) const {
            return id.generation != 0 && id.index < slots_.size() &&
                   slots_[id.index].generation == id.generation;
        }

    private:
        friend class ObjectRegistry;
        friend class TableRef;
        struct Slot {
            Object* object = nullptr;
            std::uint32_t generation = 0;
        };
        std::vector<Slot> slots_;
        std::uint32_t holders_ = 0;
    };

    /// A counted hold on a table (what a handle keeps); null holds nothing.
    class TableRef {
    public:
        TableRef() = default;
        /// A new, empty table, held once.
        static TableRef New() { return TableRef(std::make_unique<Table>().release()); }
        TableRef(const TableRef& o) : TableRef(o.t_) {}
        TableRef(TableRef&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
        TableRef& operator=(TableRef o) noexcept {
            std::swap(t_, o.t_);
            return *this;
        }
        ~TableRef() {
            // The last hold frees the table; the registry holds one while it lives.
            if (t_ && --t_->holders_ == 0) Free(t_);
        }
        const Table* get() const { return t_; }
        Table* operator->() const { return t_; }
        explicit operator bool() const { return t_ != nullptr; }

    private:
        static void Free(Table* t);
        explicit TableRef(Table* t) : t_(t) {
            if (t_) ++t_->holders_;
        }
        Table* t_ = nullptr;
    };

    ObjectRegistry();
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    Id Add(Object* object);
    void Remove(Id id);
    bool IsAlive(Id id) const { return table_->IsAlive(id); }
    Object* Get(Id id) const { return IsAlive(id) ? table_->slots_[id.index].object : nullptr; }
    std::size_t liveCount() const { return live_; }
    const TableRef& table() const { return table_; }

private:
    TableRef table_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

} // namespace tv
