// The host's memory handles ("PF Handle Suite"): allocation with a size limit, lock counts, and the records
// needed to catch leaks, double disposal, lock imbalance and handles the host never made. A handle is the
// address of a slot holding its memory's address. Disposing frees the memory and the record; the slot's
// address is never handed out again (HandleSlots), so that a disposed handle is always told apart from a
// newer one while the table's memory stays bounded by the handles alive.
#pragma once

#include "effect_host/handle_slots.h"

#include <host_api/effect_api.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

class HandleTable {
public:
    // Requests above this size get a null handle, as a host out of memory would answer.
    static constexpr A_HandleSize kMaxHandleBytes = A_HandleSize(1) << 30;

    // Null when the size is too large or allocation fails.
    PF_Handle create(A_HandleSize size);
    void* lock(PF_Handle handle, std::vector<std::string>& problems);
    void unlock(PF_Handle handle, std::vector<std::string>& problems);
    void dispose(PF_Handle handle, std::vector<std::string>& problems);
    A_HandleSize size(PF_Handle handle, std::vector<std::string>& problems) const;

    // At the end of a command: handles still alive or still locked, each reported once.
    void reportOutstanding(std::vector<std::string>& problems);
    int live() const;
    // Memory held for the handles' slots (not their contents).
    std::size_t slotBytes() const { return slots_.residentBytes(); }

private:
    struct Block {
        A_HandleSize size = 0;
        int locks = 0;
        bool reported = false;
        std::unique_ptr<unsigned char[]> memory;
    };
    HandleSlots slots_;
    std::map<PF_Handle, std::unique_ptr<Block>> blocks_;  // live handles only

    Block* find(PF_Handle handle, const char* operation, std::vector<std::string>& problems) const;
};

}  // namespace Brightloom::EffectHost
