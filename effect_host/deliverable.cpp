#include "effect_host/deliverable.h"

#include "effect_host/host_error.h"

namespace Brightloom::EffectHost {

namespace {

// The code entry key of 64-bit x86 Windows; the stand-in host reads the same entry on every platform.
constexpr const char* kCodeEntryKey = "8664";

}  // namespace

std::shared_ptr<Deliverable> Deliverable::load(const std::string& path) {
    auto deliverable = std::shared_ptr<Deliverable>(new Deliverable());
    deliverable->module_ = loadModule(path);
    deliverable->piplBytes_ = deliverable->module_->piplResource();
    try {
        deliverable->pipl_ = parsePipl(deliverable->piplBytes_);
    } catch (const HostError& error) {
        throw HostError(path + ": " + error.what());
    }
    const PiplProperty* entry = deliverable->pipl_.find(kCodeEntryKey);
    if (!entry)
        throw HostError(path + ": the property list names no code entry ('" + kCodeEntryKey + "')");
    void* symbol = deliverable->module_->findSymbol(entry->value.text.c_str());
    if (!symbol)
        throw HostError(path + ": no exported '" + entry->value.text + "' as its property list names");
    deliverable->entryPoint_ = reinterpret_cast<PF_EntryPointFunc>(symbol);
    return deliverable;
}

}  // namespace Brightloom::EffectHost
