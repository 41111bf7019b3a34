// Loading a deliverable: the only platform-specific part of the stand-in host. One implementation per
// platform: module_loader_posix.cpp (the file checked with the host's ELF reader, its ".pipl" section, then
// dlopen) and module_loader_windows.cpp (the PIPL resource 16000 read from the file as data, then
// LoadLibraryExA and GetProcAddress). Both load the file by its absolute path, never through a search path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

class LoadedModule {
public:
    virtual ~LoadedModule() = default;
    // Address of a symbol that the module itself exports, or null when it exports none of this name (a
    // name that only one of the module's imports defines gives null too).
    virtual void* findSymbol(const char* name) const = 0;
    virtual const std::string& path() const = 0;
};

// A module file as the host inspects it before the system loader runs any of its code.
class ModuleFile {
public:
    virtual ~ModuleFile() = default;
    // The bytes of the module's property list as the host would find them; throws HostError when the
    // module carries none.
    virtual std::vector<std::uint8_t> piplResource() const = 0;
    // Throws HostError unless the module itself exports a function of this name, where the platform lets
    // the host tell before loading (Windows' GetProcAddress answers with the module's own exports anyway).
    virtual void requireOwnFunction(const std::string& name) const = 0;
    // Hands the file to the system loader, with every symbol resolved now and none made visible to other
    // modules: the module's initialisation code runs here. Throws HostError with the loader's message.
    virtual std::unique_ptr<LoadedModule> load() const = 0;
};

// Reads and checks the module file at `path`; throws HostError ("cannot load <path>: ...") when it is
// missing or malformed.
std::unique_ptr<ModuleFile> openModule(const std::string& path);

}  // namespace Brightloom::EffectHost
