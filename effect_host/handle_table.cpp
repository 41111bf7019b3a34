/*
 * create() allocates zeroed memory, takes a slot that points at it and records the block under the
 * slot's address. Every other operation goes through find(), which appends a problem and returns
 * null for any handle not recorded, telling a disposed one from one never made by asking
 * HandleSlots. Misuse is reported into the caller's list, never thrown.
 */
#include "effect_host/handle_table.h"

#include <cstdio>
#include <new>

namespace Brightloom::EffectHost {

namespace {

std::string describe(PF_Handle handle) {
    char text[48];
    std::snprintf(text, sizeof text, "handle %p", static_cast<void*>(handle));
    return text;
}

}  // namespace

PF_Handle HandleTable::create(A_HandleSize size) {
    if (size > kMaxHandleBytes)
        return nullptr;
    auto block = std::make_unique<Block>();
    // At least one byte, so that even an empty handle has memory of its own to point at.
    block->memory.reset(new (std::nothrow) unsigned char[size > 0 ? size : 1]());
    if (!block->memory)
        return nullptr;
    block->size = size;
    // Memory comes before the slot: when no slot can be had, the block is freed as the unique_ptr
    // goes out of scope, and no slot is used up.
    PF_Handle handle = slots_.take();
    if (!handle)
        return nullptr;
    *handle = block->memory.get();
    blocks_.emplace(handle, std::move(block));
    return handle;
}

HandleTable::Block* HandleTable::find(PF_Handle handle, const char* operation,
                                      std::vector<std::string>& problems) const {
    const auto found = blocks_.find(handle);
    if (found != blocks_.end())
        return found->second.get();
    if (slots_.handedOut(handle))
        problems.push_back(std::string(operation) + " of " + describe(handle) + " after it was disposed");
    else
        problems.push_back(std::string(operation) + " of " + describe(handle) + ", which the host never made");
    return nullptr;
}

void* HandleTable::lock(PF_Handle handle, std::vector<std::string>& problems) {
    Block* block = find(handle, "lock", problems);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->memory.get();
}

void HandleTable::unlock(PF_Handle handle, std::vector<std::string>& problems) {
    Block* block = find(handle, "unlock", problems);
    if (!block)
        return;
    if (block->locks == 0) {
        problems.push_back("unlock of " + describe(handle) + ", which is not locked");
        return;
    }
    --block->locks;
}

void HandleTable::dispose(PF_Handle handle, std::vector<std::string>& problems) {
    Block* block = find(handle, "dispose", problems);
    if (!block)
        return;
    // Disposal still goes ahead, so a locked handle is both reported and freed.
    if (block->locks > 0)
        problems.push_back("dispose of " + describe(handle) + " while it is locked");
    // The slot is nulled and retired; its address stays known to handedOut(), so later use is
    // reported as after disposal.
    slots_.giveBack(handle);
    blocks_.erase(handle);
}

A_HandleSize HandleTable::size(PF_Handle handle, std::vector<std::string>& problems) const {
    const Block* block = find(handle, "size query", problems);
    return block ? block->size : 0;
}

void HandleTable::reportOutstanding(std::vector<std::string>& problems) {
    for (auto& [handle, block] : blocks_) {
        // Called after every command: a leaked handle is reported at the end of the first command
        // only, not again after each later one.
        if (block->reported)
            continue;
        block->reported = true;
        problems.push_back(describe(handle) + " of " + std::to_string(block->size) + " bytes not disposed" +
                           (block->locks > 0 ? " and still locked" : ""));
    }
}

int HandleTable::live() const { return static_cast<int>(blocks_.size()); }

}  // namespace Brightloom::EffectHost
