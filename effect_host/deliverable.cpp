#include "effect_host/deliverable.h"

#include "effect_host/host_error.h"
#include "effect_host/shown_text.h"

#include <cstdio>

namespace Brightloom::EffectHost {

namespace {

// The code entry key of 64-bit x86 Windows; the stand-in host reads the same entry on every platform.
constexpr const char* kCodeEntryKey = "8664";

}  // namespace

std::shared_ptr<Deliverable> Deliverable::load(const std::string& path) {
    // The system calls would only answer "invalid argument".
    if (path.empty())
        throw HostError("cannot load a deliverable from an empty path: give the path of its file");
    // Everything the host can check is checked before the module's own code first runs, at load().
    const std::unique_ptr<ModuleFile> file = openModule(path);
    auto deliverable = std::shared_ptr<Deliverable>(new Deliverable());
    deliverable->piplBytes_ = file->piplResource();
    try {
        deliverable->pipl_ = parsePipl(deliverable->piplBytes_);
    } catch (const HostError& error) {
        throw HostError(shownText(path) + ": " + error.what());
    }
    const PiplProperty* entry = deliverable->pipl_.find(kCodeEntryKey);
    if (!entry)
        throw HostError(shownText(path) + ": the property list names no code entry ('" + kCodeEntryKey + "')");
    const std::string& entryName = entry->value.text;
    file->requireOwnFunction(entryName);

    std::fflush(stdout);  // what the host printed stays ahead of the module's output, even if it crashes
    deliverable->module_ = file->load();
    void* symbol = deliverable->module_->findSymbol(entryName.c_str());
    if (!symbol)
        throw HostError(shownText(path) + ": no exported '" + entryName + "' as its property list names");
    deliverable->entryPoint_ = reinterpret_cast<PF_EntryPointFunc>(symbol);
    return deliverable;
}

}  // namespace Brightloom::EffectHost
