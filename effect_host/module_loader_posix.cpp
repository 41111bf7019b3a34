// Loads deliverables with the dynamic loader and reads their property list from the module file.
#include "effect_host/module_loader.h"

#include "effect_host/elf_file.h"
#include "effect_host/host_error.h"

#include <dlfcn.h>

namespace Brightloom::EffectHost {

namespace {

class PosixModule final : public LoadedModule {
public:
    PosixModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~PosixModule() override { dlclose(handle_); }
    PosixModule(const PosixModule&) = delete;
    PosixModule& operator=(const PosixModule&) = delete;

    void* findSymbol(const char* name) const override { return dlsym(handle_, name); }

    std::vector<std::uint8_t> piplResource() const override {
        auto section = ElfFile::read(path_).section(".pipl");
        if (!section)
            throw HostError(path_ + ": no property list (no .pipl section)");
        return *section;
    }

    const std::string& path() const override { return path_; }

private:
    void* handle_;
    std::string path_;
};

}  // namespace

std::unique_ptr<LoadedModule> loadModule(const std::string& path) {
    // A bare file name would send the loader through the library search path instead of this directory.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = dlerror();
        throw HostError("cannot load " + path + ": " + (message ? message : "unknown error"));
    }
    return std::make_unique<PosixModule>(handle, file);
}

}  // namespace Brightloom::EffectHost
