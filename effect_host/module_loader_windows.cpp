// Loads deliverables as the host does on Windows: the system loader, the exported entry point, and the
// property list from the module's resources (type "PIPL", id 16000, US English).
#include "effect_host/module_loader.h"

#include "effect_host/host_error.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace Brightloom::EffectHost {

namespace {

constexpr WORD kPiplResourceId = 16000;
constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// The system's text for an error code, without the trailing line break.
std::string systemMessage(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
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

    void* findSymbol(const char* name) const override {
        return reinterpret_cast<void*>(GetProcAddress(module_, name));
    }

    std::vector<std::uint8_t> piplResource() const override {
        HRSRC resource = FindResourceExA(module_, "PIPL", MAKEINTRESOURCEA(kPiplResourceId), kUsEnglish);
        if (!resource)
            throw HostError(path_ + ": no property list (no resource PIPL 16000 in US English)");
        const DWORD size = SizeofResource(module_, resource);
        HGLOBAL loaded = LoadResource(module_, resource);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes)
            throw HostError(path_ + ": cannot load its property list: " + systemMessage(GetLastError()));
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        return std::vector<std::uint8_t>(first, first + size);
    }

    const std::string& path() const override { return path_; }

private:
    HMODULE module_;
    std::string path_;
};

}  // namespace

std::unique_ptr<LoadedModule> loadModule(const std::string& path) {
    // No error boxes from the system when a module or one of its imports is missing: the caller reports.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (!module)
        throw HostError("cannot load " + path + ": " + systemMessage(error));
    return std::make_unique<Win32Module>(module, path);
}

}  // namespace Brightloom::EffectHost
