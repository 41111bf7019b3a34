// Loading a deliverable: the only platform-specific part of the stand-in host. One implementation per
// platform (module_loader_posix.cpp: dlopen and the module file's ".pipl" ELF section; a Windows one would
// use LoadLibraryA, GetProcAddress and the PIPL resource 16000).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

class LoadedModule {
public:
    virtual ~LoadedModule() = default;
    // Address of an exported symbol, or null when the module does not export it.
    virtual void* findSymbol(const char* name) const = 0;
    // The bytes of the module's property list as the host would find them; throws HostError when the
    // module carries none.
    virtual std::vector<std::uint8_t> piplResource() const = 0;
    virtual const std::string& path() const = 0;
};

// Loads the module at `path` with every symbol resolved now and none made visible to other modules;
// throws HostError with the loader's message when it cannot.
std::unique_ptr<LoadedModule> loadModule(const std::string& path);

}  // namespace Brightloom::EffectHost
