// One call of an exported function: holds the state lock for the call, counts it and tells whether an
// armed failure fires for it. Also the last-error helpers every function uses.
#pragma once

#include "state.h"

namespace win32_gl {

void setLastError(DWORD error);
DWORD lastError();

// Sets the thread's last error and returns `result`: the shape of every Win32 failure.
template <class T>
T failWith(DWORD error, T result) {
    setLastError(error);
    return result;
}

class ApiCall {
public:
    explicit ApiCall(ApiFunction function)
        : state_(win32_gl::state()),
          lock_(state_.mutex),
          function_(function),
          injectedFailure_(state_.controls.countCall(function)) {}
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;

    State& state() { return state_; }
    bool injectedFailure() const { return injectedFailure_; }
    // The armed failure: the function's own failure error, and `result`.
    template <class T>
    T injectedResult(T result) const {
        const DWORD error = apiFunctionInfo(function_).failureError;
        if (error != 0)
            setLastError(error);
        return result;
    }

private:
    State& state_;
    std::lock_guard<std::mutex> lock_;
    ApiFunction function_;
    bool injectedFailure_;
};

}  // namespace win32_gl
