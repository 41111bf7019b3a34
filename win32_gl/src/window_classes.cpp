// RegisterClassExA and UnregisterClassA. A class is registered once per process under a name (case
// ignored) and the instance that registered it; it cannot go while one of its windows exists.
#include "api_call.h"
#include "class_names.h"

#include <set>

using namespace win32_gl;

namespace {

// The lowest class atom not in use; Windows hands class atoms out of 0xC000..0xFFFF.
ATOM freeClassAtom(const State& state) {
    std::set<ATOM> used;
    for (const auto& entry : state.classes)
        used.insert(entry.second.atom);
    ATOM atom = 0xC000;
    while (used.count(atom) != 0)
        ++atom;
    return atom;
}

HINSTANCE moduleOrProcess(HINSTANCE instance) { return instance != nullptr ? instance : processModule(); }

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    ApiCall call(ApiFunction::RegisterClassExA);
    if (call.injectedFailure())
        return call.injectedResult<ATOM>(0);
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        return failWith<ATOM>(ERROR_INVALID_PARAMETER, 0);
    }
    std::string name;
    if (windowClass->lpszClassName == nullptr || !readClassName(windowClass->lpszClassName, name)) {
        return failWith<ATOM>(ERROR_INVALID_PARAMETER, 0);
    }
    State& state = call.state();
    const std::string key = classKey(name);
    if (state.classes.count(key) != 0)
        return failWith<ATOM>(ERROR_CLASS_ALREADY_EXISTS, 0);
    if (state.classes.size() >= maxWindowClasses)
        return failWith<ATOM>(ERROR_NOT_ENOUGH_MEMORY, 0);

    WindowClassRecord record;
    record.name = name;
    record.atom = freeClassAtom(state);
    record.instance = moduleOrProcess(windowClass->hInstance);
    state.classes.emplace(key, record);
    return record.atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    ApiCall call(ApiFunction::UnregisterClassA);
    if (call.injectedFailure())
        return call.injectedResult<BOOL>(FALSE);
    State& state = call.state();
    WindowClassRecord* record = findClass(state, className);
    if (record == nullptr || record->instance != moduleOrProcess(instance)) {
        return failWith<BOOL>(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    }
    if (record->windowCount > 0)
        return failWith<BOOL>(ERROR_CLASS_HAS_WINDOWS, FALSE);
    state.classes.erase(classKey(record->name));
    return TRUE;
}
