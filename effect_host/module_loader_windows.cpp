// Loads deliverables as the host does on Windows: the property list from the module's resources (type
// "PIPL", id 16000, US English), then the system loader by the module's full path and the exported entry
// point.
#include "effect_host/module_loader.h"

#include "effect_host/host_error.h"
#include "effect_host/shown_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>

namespace Brightloom::EffectHost {

namespace {

constexpr WORD kPiplResourceId = 16000;
constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// The system's text for an error code, without the trailing line break.
std::string systemMessage(DWORD error) {
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return "error " + std::to_string(error) + (text.empty() ? "" : " (" + text + ")");
}

class Win32Module final : public LoadedModule {
public:
    Win32Module(HMODULE module, std::string path) : module_(module), path_(std::move(path)) {}
    ~Win32Module() override { FreeLibrary(module_); }
    Win32Module(const Win32Module&) = delete;
    Win32Module& operator=(const Win32Module&) = delete;

    void* findSymbol(const char* name) const override { return reinterpret_cast<void*>(GetProcAddress(module_, name)); }

    const std::string& path() const override { return path_; }

private:
    HMODULE module_;
    std::string path_;
};

// Loads a module with the system's error boxes off: the caller reports a missing module or import.
HMODULE loadLibrary(const std::string& path, DWORD flags, DWORD& error) {
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, flags);
    error = GetLastError();
    SetErrorMode(previousMode);
    return module;
}

// The property list read from the module mapped as an image for its resources only (the system checks its
// headers as for loading, and runs none of its code); nullopt when the module carries none.
std::optional<std::vector<std::uint8_t>> readPipl(const std::string& path) {
    DWORD error = 0;
    HMODULE data = loadLibrary(path, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE, error);
    if (!data)
        throw HostError("cannot load " + shownText(path) + ": " + systemMessage(error));
    std::optional<std::vector<std::uint8_t>> bytes;
    HRSRC resource = FindResourceExA(data, "PIPL", MAKEINTRESOURCEA(kPiplResourceId), kUsEnglish);
    if (resource) {
        const DWORD size = SizeofResource(data, resource);
        HGLOBAL loaded = LoadResource(data, resource);
        const auto* first = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
        if (!first) {
            const DWORD lockError = GetLastError();
            FreeLibrary(data);
            throw HostError(shownText(path) + ": cannot load its property list: " + systemMessage(lockError));
        }
        bytes.emplace(first, first + size);
    }
    FreeLibrary(data);
    return bytes;
}

class Win32ModuleFile final : public ModuleFile {
public:
    explicit Win32ModuleFile(std::string path) : path_(std::move(path)), pipl_(readPipl(path_)) {}

    std::vector<std::uint8_t> piplResource() const override {
        if (!pipl_)
            throw HostError(shownText(path_) + ": no property list (no resource PIPL 16000 in US English)");
        return *pipl_;
    }

    // GetProcAddress finds only the module's own exports.
    void requireOwnFunction(const std::string&) const override {}

    std::unique_ptr<LoadedModule> load() const override {
        // The altered search path looks for the module's own imports next to it, not next to the host.
        DWORD error = 0;
        HMODULE module = loadLibrary(path_, LOAD_WITH_ALTERED_SEARCH_PATH, error);
        if (!module)
            throw HostError("cannot load " + shownText(path_) + ": " + systemMessage(error));
        return std::make_unique<Win32Module>(module, path_);
    }

private:
    std::string path_;  // full
    std::optional<std::vector<std::uint8_t>> pipl_;
};

// The full path of a file: the loader is never left to search the DLL search order for it.
std::string fullPath(const std::string& path) {
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    std::string full(needed, '\0');
    const DWORD written = needed ? GetFullPathNameA(path.c_str(), needed, full.data(), nullptr) : 0;
    if (written == 0 || written >= needed)
        throw HostError("cannot load " + shownText(path) + ": " + systemMessage(GetLastError()));
    full.resize(written);
    return full;
}

}  // namespace

std::unique_ptr<ModuleFile> openModule(const std::string& path) {
    return std::make_unique<Win32ModuleFile>(fullPath(path));
}

}  // namespace Brightloom::EffectHost
