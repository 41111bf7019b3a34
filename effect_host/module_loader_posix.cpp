// Loads deliverables with the dynamic loader, after reading the module file with the host's ELF reader: a
// file the reader refuses never reaches dlopen, and the property list and the exported functions are taken
// from the very bytes that were checked.
#include "effect_host/module_loader.h"

#include "effect_host/elf_file.h"
#include "effect_host/host_error.h"
#include "effect_host/shown_text.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string_view>

namespace Brightloom::EffectHost {

namespace {

class PosixModule final : public LoadedModule {
public:
    PosixModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~PosixModule() override { dlclose(handle_); }
    PosixModule(const PosixModule&) = delete;
    PosixModule& operator=(const PosixModule&) = delete;

    void* findSymbol(const char* name) const override {
        void* symbol = dlsym(handle_, name);
        return symbol && inThisModule(symbol) ? symbol : nullptr;
    }

    const std::string& path() const override { return path_; }

private:
    void* handle_;
    std::string path_;

    // dlsym also searches the module's dependencies: the object holding the address tells whose it is.
    bool inThisModule(void* address) const {
        Dl_info info;
        link_map* owner = nullptr;
        link_map* own = nullptr;
        return dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) != 0 &&
               dlinfo(handle_, RTLD_DI_LINKMAP, &own) == 0 && owner == own;
    }
};

class PosixModuleFile final : public ModuleFile {
public:
    PosixModuleFile(std::string path, ElfFile elf) : path_(std::move(path)), elf_(std::move(elf)) {}

    std::vector<std::uint8_t> piplResource() const override {
        auto section = elf_.section(".pipl");
        if (!section)
            throw HostError(shownText(path_) + ": no property list (no .pipl section)");
        return *section;
    }

    void requireOwnFunction(const std::string& name) const override {
        if (!elf_.exportsOwnFunction(name))
            throw HostError(shownText(path_) + ": exports no function '" + name +
                            "' of its own (the entry point its property list names)");
    }

    std::unique_ptr<LoadedModule> load() const override {
        dlerror();
        void* handle = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            // The loader starts with the name of the file it speaks of: this one's is said once already.
            std::string_view message = error ? error : "unknown error";
            if (message.substr(0, path_.size() + 2) == path_ + ": ")
                message.remove_prefix(path_.size() + 2);
            throw HostError("cannot load " + shownText(path_) + ": " + shownText(message));
        }
        return std::make_unique<PosixModule>(handle, path_);
    }

private:
    std::string path_;  // absolute
    ElfFile elf_;
};

}  // namespace

std::unique_ptr<ModuleFile> openModule(const std::string& path) {
    // By its absolute path, so that a bare file name never sends the loader through the library search path
    // and the file checked here is the one loaded (unless it is replaced in between).
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    if (error)
        throw HostError("cannot load " + shownText(path) + ": " + error.message());
    try {
        return std::make_unique<PosixModuleFile>(absolute, ElfFile::read(absolute));
    } catch (const HostError& problem) {
        throw HostError(std::string("cannot load ") + problem.what());
    }
}

}  // namespace Brightloom::EffectHost
