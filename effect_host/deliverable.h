// A loaded deliverable: its module, its property list and the entry point that the list names.
#pragma once

#include "effect_host/module_loader.h"
#include "effect_host/pipl.h"

#include <host_api/effect_api.h>

#include <memory>
#include <string>

namespace Brightloom::EffectHost {

class Deliverable {
public:
    // Loads the module, reads and parses its property list and finds the entry point named by the list's
    // code entry (key "8664"). Throws HostError when any of these fails.
    static std::shared_ptr<Deliverable> load(const std::string& path);

    PF_EntryPointFunc entryPoint() const { return entryPoint_; }
    const PiplList& pipl() const { return pipl_; }
    const std::vector<std::uint8_t>& piplBytes() const { return piplBytes_; }
    const LoadedModule& module() const { return *module_; }
    const std::string& path() const { return module_->path(); }

private:
    std::unique_ptr<LoadedModule> module_;
    std::vector<std::uint8_t> piplBytes_;
    PiplList pipl_;
    PF_EntryPointFunc entryPoint_ = nullptr;
};

}  // namespace Brightloom::EffectHost
