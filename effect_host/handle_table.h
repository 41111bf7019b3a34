// The host's memory handles ("PF Handle Suite"): allocation with a size limit, lock counts, and the records
// needed to catch leaks, double disposal, lock imbalance and handles the host never made. Disposed handles
// keep their record (without memory), so that an address is never handed out twice.
#pragma once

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

private:
    struct Block {
        void* data = nullptr;  // first member: a PF_Handle points here, so *handle is the memory
        A_HandleSize size = 0;
        int locks = 0;
        bool disposed = false;
        bool reported = false;
        std::unique_ptr<unsigned char[]> memory;
    };
    std::map<PF_Handle, std::unique_ptr<Block>> blocks_;

    Block* find(PF_Handle handle, const char* operation, std::vector<std::string>& problems) const;
};

}  // namespace Brightloom::EffectHost
